/*
 * Converts text between UTF-16 and byte code pages and fills in a text's argument. Input that is
 * empty or cannot be converted gives an empty string.
 */
#include "control/core/wide_text.h"

#include <windows.h>

namespace halvik::control {

namespace {

constexpr UINT kShiftJis = 932;

std::wstring FromBytes(UINT codePage, const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures. Passing the size explicitly keeps a terminator out of the count,
  // so the string gets exactly the converted length.
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::wstring FromCodePage(const std::string& text) { return FromBytes(CP_ACP, text); }

std::wstring FromShiftJis(const std::string& text) {
  if (!IsValidCodePage(kShiftJis)) return FromCodePage(text);
  return FromBytes(kShiftJis, text);
}

std::string ToCodePage(const std::wstring& text) {
  // The Windows call fails for a length of 0, so empty text returns early.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::wstring FormatText(const std::wstring& format, const std::wstring& argument) {
  std::wstring text;
  text.reserve(format.size() + argument.size());
  // One pass from left to right, without rescanning the argument: "%%s" gives "%s", and a "%"
  // inside the argument stays as it is.
  for (std::size_t i = 0; i < format.size(); ++i) {
    const wchar_t next = i + 1 < format.size() ? format[i + 1] : L'\0';
    if (format[i] == L'%' && next == L's') {
      text += argument;
      ++i;
    } else if (format[i] == L'%' && next == L'%') {
      text += L'%';
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

}  // namespace halvik::control
