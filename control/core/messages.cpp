#include "control/core/messages.h"

#include <cwchar>

#include "control/core/library_module.h"
#include "control/core/wide_text.h"

namespace halvik::control {
namespace {

// Every box: the product title as caption and application name while it is open,
// task-modal with no owner so that all top-level windows of this thread are disabled.
// Text and caption go to the box as UTF-16, so they read whole whatever the code page.
int ShowBox(const std::wstring& text, UINT flags) {
  const std::wstring previous = ApplicationName();
  const std::wstring title = LoadLibraryText(kMsgTitle);
  SetApplicationName(title);
  const int result = MessageBoxW(nullptr, text.c_str(), title.c_str(), flags | MB_TASKMODAL);
  SetApplicationName(previous);
  return result;
}

// The argument comes in the system code page: paths and names as the library keeps them.
std::wstring Argument(const char* argument) { return FromCodePage(argument ? argument : ""); }

// The message, a line break and the error code line.
std::wstring WithErrorCode(const std::wstring& message, unsigned errorCode) {
  wchar_t codeLine[64] = {};
  std::swprintf(codeLine, 64, LoadLibraryText(kMsgErrorCodeLine).c_str(), errorCode);
  return message + L"\n" + codeLine;
}

}  // namespace

std::wstring FormatLibraryMessageW(UINT messageId, const char* argument) {
  const std::wstring format = LoadLibraryText(messageId);
  return argument ? FormatText(format, Argument(argument)) : format;
}

std::wstring ErrorBoxTextW(UINT messageId, const char* argument, unsigned errorCode) {
  return WithErrorCode(FormatLibraryMessageW(messageId, argument), errorCode);
}

std::wstring ErrorBoxTextW(UINT messageId, const std::wstring& argument, unsigned errorCode) {
  return WithErrorCode(FormatText(LoadLibraryText(messageId), argument), errorCode);
}

std::string FormatLibraryMessage(UINT messageId, const char* argument) {
  return ToCodePage(FormatLibraryMessageW(messageId, argument));
}

std::string ErrorBoxText(UINT messageId, const char* argument, unsigned errorCode) {
  return ToCodePage(ErrorBoxTextW(messageId, argument, errorCode));
}

int ShowMessageBox(UINT messageId, UINT flags) { return ShowBox(LoadLibraryText(messageId), flags); }

int ShowFormattedMessageBox(UINT messageId, const char* argument, UINT flags) {
  return ShowBox(FormatText(LoadLibraryText(messageId), Argument(argument)), flags);
}

int ShowFormattedMessageBox(UINT messageId, const std::wstring& argument, UINT flags) {
  return ShowBox(FormatText(LoadLibraryText(messageId), argument), flags);
}

void ShowErrorBox(UINT messageId, const char* argument, unsigned errorCode) {
  ShowBox(ErrorBoxTextW(messageId, argument, errorCode), MB_ICONEXCLAMATION | MB_TASKMODAL);
}

void ShowErrorBox(UINT messageId, const std::wstring& argument, unsigned errorCode) {
  ShowBox(ErrorBoxTextW(messageId, argument, errorCode), MB_ICONEXCLAMATION | MB_TASKMODAL);
}

}  // namespace halvik::control
