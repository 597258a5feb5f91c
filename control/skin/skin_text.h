// How the skinned toolkit reads, sets and draws texts: always as UTF-16. The resources are
// UTF-16, and a trip through the ANSI functions would turn whatever the system code page
// lacks (Japanese on an English system) into question marks.
#pragma once

#include <windows.h>

#include <string>

namespace halvik::ui {

// The text a window holds (a control's caption, a dialog's title).
std::wstring WideText(HWND window);
// The text of control `id` of `dialog`.
std::wstring ItemText(HWND dialog, int id);
// Sets the text of control `id` of `dialog`.
void SetItemText(HWND dialog, int id, const std::wstring& text);

// `text` in `font` and `colour`, drawn transparently in `area` with DrawText `format` and
// without prefix processing (an ampersand is shown as it is).
void DrawSkinText(HDC dc, HFONT font, const std::wstring& text, RECT area, COLORREF colour, UINT format);

}  // namespace halvik::ui
