/*
 * Converts between UTF-16 and byte strings, calling the system's conversion functions once to
 * measure and once to fill a buffer of that size. Both readers share one helper that takes the
 * code page. The exact writer converts strictly, then reads its own bytes back through that helper
 * and compares. The plain conversions answer a failed measurement with an empty string, while the
 * exact one returns false.
 */
#include "control/core/wide_text.h"

#include <windows.h>

#include <utility>

#include "control/core/shift_jis.h"

namespace halvik::control {

namespace {

constexpr UINT kShiftJis = 932;

std::wstring FromBytes(UINT codePage, const std::string& text) {
  // MultiByteToWideChar fails on a source length of 0, so empty text is answered before the call.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

// `text` in the system code page with the used-default flag asked for and best-fit
// look-alikes refused; false if a character had no exact byte form. UTF-8 and the other
// code pages that take neither the flag nor the option get a plain conversion, and the
// caller's round trip decides for them.
bool ConvertExactly(const std::wstring& text, std::string& bytes) {
  const int size = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  BOOL* used = &usedDefault;
  int length = WideCharToMultiByte(CP_ACP, flags, text.data(), size, nullptr, 0, nullptr, used);
  // Read at once, since a later system call may overwrite the error; it means something only after
  // a failure.
  const DWORD error = length <= 0 ? GetLastError() : ERROR_SUCCESS;
  // After this retry usedDefault stays FALSE, so the checks below rest on the lengths alone.
  if (error == ERROR_INVALID_FLAGS || error == ERROR_INVALID_PARAMETER) {
    flags = 0;
    used = nullptr;
    length = WideCharToMultiByte(CP_ACP, flags, text.data(), size, nullptr, 0, nullptr, used);
  }
  if (length <= 0 || usedDefault) return false;
  bytes.assign(static_cast<std::size_t>(length), '\0');
  return WideCharToMultiByte(CP_ACP, flags, text.data(), size, bytes.data(), length, nullptr, used) == length &&
         !usedDefault;
}

}  // namespace

std::wstring FromCodePage(const std::string& text) { return FromBytes(CP_ACP, text); }

std::wstring FromShiftJis(const std::string& text) {
  if (IsValidCodePage(kShiftJis)) return FromBytes(kShiftJis, text);
  const std::u16string decoded = sjis::Decode(text);
  // Copied unit by unit: wchar_t is 16 bits on Windows, so no value is narrowed.
  return std::wstring(decoded.begin(), decoded.end());
}

std::string ToCodePage(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

bool ToCodePageExactly(const std::wstring& text, std::string& bytes) {
  if (text.empty()) {
    bytes.clear();
    return true;
  }
  std::string converted;
  // `bytes` is assigned only after both checks, so a refusal leaves the caller's string as it was.
  if (!ConvertExactly(text, converted) || FromCodePage(converted) != text) return false;
  bytes = std::move(converted);
  return true;
}

std::wstring FormatText(const std::wstring& format, const std::wstring& argument) {
  std::wstring text;
  text.reserve(format.size() + argument.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A '%' at the very end sees L'\0' here and is copied as it stands.
    const wchar_t next = i + 1 < format.size() ? format[i + 1] : L'\0';
    if (format[i] == L'%' && next == L's') {
      text += argument;
      ++i;
    } else if (format[i] == L'%' && next == L'%') {
      text += L'%';
      // Skipping the second '%' keeps "%%s" as a literal "%s" instead of inserting the argument.
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

}  // namespace halvik::control
