// The one base of the setup wizard's pages, and what the pages share. Every page gets the
// wizard's context: the working copy of the capture data it writes its choice into, the
// engine wrapper, and the mode chosen on the first page. A page answers the frame's
// questions (may Next or Back leave it, where do they lead), paints the background and
// the red-brown heading (the text of static 3056), and passes a press on its background
// to the wizard window, which is then dragged. The rest of the pages' drawing is free
// functions; all of it draws with the wizard's skin, loaded once.
#pragma once

#include <windows.h>

#include <string>

#include "control/core/quenby_main.h"
#include "control/profile/cap_data.h"
#include "control/skin/tab_pages.h"
#include "control/ui/wizard_skin.h"

namespace halvik::control {

inline constexpr int kHeadingStatic = 3056;

// Where Next or Back leads besides a page id: nowhere (the page stays), or the end of the
// wizard with OK.
inline constexpr UINT kStayOnPage = 0;
inline constexpr UINT kFinishWizard = 0xFFFFFFFFu;

// Modes of the first page.
inline constexpr int kModeDesktop = 1;
inline constexpr int kModeMovie = 2;

// What every page of one wizard shares.
struct WizardContext {
  CQuenbyCapData* capData;  // the caller's working copy; null makes every page fail
  CQuenbyMain& main;
  CWizardSkin& skin;        // loaded by the wizard window before its pages start
  int mode = kModeDesktop;  // the first page's choice; it decides where Next and Back lead
};

// The text of control `id` as UTF-16, whole whatever the code page (a path typed or chosen).
std::wstring DialogItemText(HWND dialog, int id);
// The picture box of the choice pages: its frame, `pictureId` (0: none; a bitmap the
// skin holds) and the caption string `captionId` (0: none).
void DrawPictureBox(HDC dc, const CWizardSkin& skin, UINT pictureId, UINT captionId);
void InvalidatePictureBox(HWND page);

class CWizardPage : public ui::QS_CTabItemUpdateDlg {
 public:
  CWizardPage(UINT pageId, UINT backgroundId, WizardContext& context)
      : QS_CTabItemUpdateDlg(pageId), context_(context), backgroundId_(backgroundId) {}

  // Next: may the page be left? A page that refuses says why.
  virtual bool ValidateNext() { return true; }
  // Where Next leads once the page accepted: a page id or kFinishWizard. By default the
  // wizard's rules for this page and the mode.
  virtual UINT NextPage() const;
  // Back: may the page be left, and where to (a page id or kStayOnPage).
  virtual bool PrepareBack() { return true; }
  virtual UINT BackPage() const;
  // Close, and a system suspend query.
  virtual bool AllowCancel() { return true; }
  virtual bool AllowSuspend() { return true; }

 protected:
  void OnDraw(HDC dc, const RECT& client) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

  CQuenbyCapData* CapData() const { return context_.capData; }
  CQuenbyMain& Main() const { return context_.main; }
  const CWizardSkin& Skin() const { return context_.skin; }

  WizardContext& context_;

 private:
  // The choice column takes the commands of its buttons.
  template <size_t N>
  friend class WizardChoiceColumn;

  UINT backgroundId_;
};

}  // namespace halvik::control
