#include "control/core/messages.h"

#include <cstdio>
#include <vector>

#include "control/core/library_module.h"

namespace halvik::control {
namespace {

// printf-style with one text argument; the texts come from our own string table.
std::string FormatWithText(const std::string& format, const char* argument) {
  const int needed = std::snprintf(nullptr, 0, format.c_str(), argument ? argument : "");
  if (needed < 0) return format;
  std::vector<char> text(static_cast<std::size_t>(needed) + 1);
  std::snprintf(text.data(), text.size(), format.c_str(), argument ? argument : "");
  return std::string(text.data(), static_cast<std::size_t>(needed));
}

// Every box: the product title as caption and application name while it is open,
// task-modal with no owner so that all top-level windows of this thread are disabled.
int ShowBox(const std::string& text, UINT flags) {
  const std::string previous = ApplicationName();
  const std::string title = LoadLibraryString(kMsgTitle);
  SetApplicationName(title);
  const int result = MessageBoxA(nullptr, text.c_str(), title.c_str(), flags | MB_TASKMODAL);
  SetApplicationName(previous);
  return result;
}

}  // namespace

std::string FormatLibraryMessage(UINT messageId, const char* argument) {
  const std::string format = LoadLibraryString(messageId);
  return argument ? FormatWithText(format, argument) : format;
}

std::string ErrorBoxText(UINT messageId, const char* argument, unsigned errorCode) {
  char codeLine[64] = {};
  std::snprintf(codeLine, sizeof codeLine, LoadLibraryString(kMsgErrorCodeLine).c_str(), errorCode);
  return FormatLibraryMessage(messageId, argument) + "\n" + codeLine;
}

int ShowMessageBox(UINT messageId, UINT flags) { return ShowBox(LoadLibraryString(messageId), flags); }

int ShowFormattedMessageBox(UINT messageId, const char* argument, UINT flags) {
  return ShowBox(FormatWithText(LoadLibraryString(messageId), argument), flags);
}

void ShowErrorBox(UINT messageId, const char* argument, unsigned errorCode) {
  ShowBox(ErrorBoxText(messageId, argument, errorCode), MB_ICONEXCLAMATION | MB_TASKMODAL);
}

}  // namespace halvik::control
