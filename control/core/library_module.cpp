#include "control/core/library_module.h"

#include "control/core/path_join.h"
#include "control/core/system_code_page.h"

namespace halvik::control {
namespace {

HINSTANCE g_instance = nullptr;
std::string g_applicationName;

}  // namespace

void SetLibraryInstance(HINSTANCE instance) { g_instance = instance; }

HINSTANCE LibraryInstance() { return g_instance ? g_instance : GetModuleHandleA(nullptr); }

std::string LoadLibraryString(UINT id) {
  // LoadStringA cuts at the buffer; no text of the table comes near this size.
  char text[2048];
  const int length = LoadStringA(LibraryInstance(), id, text, sizeof text);
  return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

const std::string& ModuleDir() {
  static const std::string dir = [] {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(LibraryInstance(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::string();
    return FolderOf(std::string(path, length), SystemLeadByte);
  }();
  return dir;
}

const std::string& ApplicationName() { return g_applicationName; }

void SetApplicationName(const std::string& name) { g_applicationName = name; }

}  // namespace halvik::control
