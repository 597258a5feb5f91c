#include "control/core/library_module.h"

#include "common/win/ui_language.h"
#include "control/core/path_join.h"
#include "control/core/system_code_page.h"
#include "control/core/wide_text.h"

namespace halvik::control {
namespace {

HINSTANCE g_instance = nullptr;
std::wstring g_applicationName;

}  // namespace

void SetLibraryInstance(HINSTANCE instance) { g_instance = instance; }

HINSTANCE LibraryInstance() { return g_instance ? g_instance : GetModuleHandleA(nullptr); }

std::wstring LoadLibraryText(UINT id) { return win::LoadUiString(LibraryInstance(), id); }

std::string LoadLibraryString(UINT id) { return ToCodePage(LoadLibraryText(id)); }

const std::string& ModuleDir() {
  static const std::string dir = [] {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(LibraryInstance(), path, MAX_PATH);
    // A result of MAX_PATH means the path was cut off; the folder is then empty, and JoinPath on
    // it yields the bare file name.
    if (length == 0 || length >= MAX_PATH) return std::string();
    return FolderOf(std::string(path, length), SystemLeadByte);
  }();
  return dir;
}

const std::wstring& ApplicationName() { return g_applicationName; }

void SetApplicationName(const std::wstring& name) { g_applicationName = name; }

}  // namespace halvik::control
