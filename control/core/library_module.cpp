/*
 * Keeps the module instance and the current application name, and takes the string lookups and the
 * library folder from that instance. SetLibraryInstance must run before the first ModuleDir call,
 * because the folder found then is kept and a later instance does not change it.
 */
#include "control/core/library_module.h"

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

std::wstring LoadLibraryText(UINT id) {
  // With no buffer LoadStringW hands out the table's own text, which is not terminated.
  const wchar_t* text = nullptr;
  const int length = LoadStringW(LibraryInstance(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 && text ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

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
