#include "control/app/help.h"

#include <windows.h>

#include <string>

#include "control/core/folders.h"
#include "control/core/library_module.h"
#include "control/core/path_join.h"
#include "control/core/system_code_page.h"

namespace halvik::control {
namespace {

constexpr UINT kHelpDisplayContents = 0x0001;  // the viewer's "display table of contents"
using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

// The viewer lives in a system module loaded on first use; it stays loaded, as the viewer
// window it opens belongs to it.
HtmlHelpProc Viewer() {
  static const HtmlHelpProc proc = [] {
    HMODULE module = LoadLibraryA("hhctrl.ocx");
    return module ? reinterpret_cast<HtmlHelpProc>(reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpA")))
                  : nullptr;
  }();
  return proc;
}

}  // namespace

const char* HelpFileFor(win::UiLanguage language, bool englishDelivered) {
  return language == win::UiLanguage::English && englishDelivered ? kEnglishHelpFile : kHelpFile;
}

int OpenHelpContents() {
  const std::string english = JoinPath(ModuleDir(), kEnglishHelpFile, SystemLeadByte);
  const bool englishDelivered = GetFileAttributesA(english.c_str()) != INVALID_FILE_ATTRIBUTES;
  std::string path;
  if (HelpFileFor(win::ChosenUiLanguage(), englishDelivered) == kEnglishHelpFile) {
    path = english;
  } else if (!HelpFile(path)) {
    return 0;
  }
  if (HtmlHelpProc viewer = Viewer()) viewer(nullptr, path.c_str(), kHelpDisplayContents, 0);
  return 1;
}

}  // namespace halvik::control
