// A small module a test hooks into the tray application's thread (a sent-message hook):
// a menu handle means nothing outside the process that made it, so the menu's texts are
// read here, inside the application, and handed back through a shared section the test
// created. No other code of the application is touched.
#include <windows.h>

namespace {

constexpr wchar_t kSectionName[] = L"Local\\HalvikTollanMenuProbe";
constexpr DWORD kSectionUnits = 4096;

// Appends each row as a line; a submenu's rows follow it, prefixed by its text and " > ".
void AppendRows(HMENU menu, const wchar_t* prefix, wchar_t* out, DWORD& used) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, i, text, 128, MF_BYPOSITION);
    wchar_t line[300] = {};
    lstrcpynW(line, prefix, 300);
    lstrcatW(line, text);
    const DWORD length = static_cast<DWORD>(lstrlenW(line));
    if (used + length + 2 >= kSectionUnits) return;
    lstrcpyW(out + used, line);
    used += length;
    out[used++] = L'\n';
    if (HMENU sub = GetSubMenu(menu, i)) {
      lstrcatW(line, L" > ");
      AppendRows(sub, line, out, used);
    }
  }
}

}  // namespace

// The message "HalvikTollanMenuProbe" sent to a popup menu's window asks for its rows.
extern "C" __declspec(dllexport) LRESULT CALLBACK TollanMenuProbeHook(int code, WPARAM wParam, LPARAM lParam) {
  static const UINT ask = RegisterWindowMessageW(L"HalvikTollanMenuProbe");
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent && sent->message == ask) {
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(sent->hwnd, MN_GETHMENU, 0, 0));
    HANDLE section = OpenFileMappingW(FILE_MAP_WRITE, FALSE, kSectionName);
    if (section) {
      if (auto* out = static_cast<wchar_t*>(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0))) {
        DWORD used = 0;
        if (menu) AppendRows(menu, L"", out, used);
        out[used] = L'\0';
        UnmapViewOfFile(out);
      }
      CloseHandle(section);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
