#include "control/core/wide_text.h"

#include <windows.h>

namespace halvik::control {

std::wstring FromCodePage(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return wide;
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

std::wstring FormatText(const std::wstring& format, const std::wstring& argument) {
  std::wstring text;
  text.reserve(format.size() + argument.size());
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
