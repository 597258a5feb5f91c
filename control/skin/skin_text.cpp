/*
 * Reads and sets window texts through the wide Win32 calls and draws them with the context's
 * settings restored afterwards.
 */
#include "control/skin/skin_text.h"

#include "control/skin/skin_bitmap.h"

namespace halvik::ui {

std::wstring WideText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // The reported length may exceed the real one, so the text is cut to the count actually copied;
  // that also removes the extra place for the terminator.
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

std::wstring ItemText(HWND dialog, int id) { return WideText(GetDlgItem(dialog, id)); }

void SetItemText(HWND dialog, int id, const std::wstring& text) { SetDlgItemTextW(dialog, id, text.c_str()); }

void DrawSkinText(HDC dc, HFONT font, const std::wstring& text, RECT area, COLORREF colour, UINT format) {
  SelectedObject selected(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, colour);
  // The length is passed explicitly, so DrawTextW does not look for a terminator.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format | DT_NOPREFIX);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

}  // namespace halvik::ui
