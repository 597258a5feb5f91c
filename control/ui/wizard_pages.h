// The five pages of the setup wizard: mode (2002), quality (2003), capture method
// (2004), client application (2005) and movie file (2006). Each derives from CWizardPage
// alone; each validates its choice when the user presses Next and writes it into the
// wizard's working copy. The three choice pages own a column of choice buttons.
#pragma once

#include <windows.h>

#include <array>
#include <functional>

#include "control/skin/bmp_button.h"
#include "control/skin/group_button.h"
#include "control/skin/list_ctrl.h"
#include "control/ui/select_transparent_dlg.h"
#include "control/ui/wizard_page_base.h"
#include "control/ui/wizard_rules.h"

namespace halvik::control {

inline constexpr UINT kPageMode = wizard::kPageMode;
inline constexpr UINT kPageQuality = wizard::kPageQuality;
inline constexpr UINT kPageMethod = wizard::kPageMethod;
inline constexpr UINT kPageApp = wizard::kPageApp;
inline constexpr UINT kPageFile = wizard::kPageFile;

// One skinned choice button of a page: its id, row and faces, picture and caption.
struct WizardChoice {
  int id;
  int y;
  UINT normal, selected, hover;
  UINT picture;
  UINT caption;
};

// A column of group buttons beside the picture box, one per choice, owned by its page.
// A press on a button selects its choice: the page hears of it, then the picture box
// shows the choice's picture and caption.
template <size_t N>
class WizardChoiceColumn {
 public:
  using OnChoice = std::function<void(int index)>;

  explicit WizardChoiceColumn(const std::array<WizardChoice, N>& choices) : choices_(choices) {}
  WizardChoiceColumn(const WizardChoiceColumn&) = delete;
  WizardChoiceColumn& operator=(const WizardChoiceColumn&) = delete;

  // Skins and places the buttons of `page`, takes their commands and adds the choices'
  // pictures to the wizard's skin; false when a face is missing.
  bool Attach(CWizardPage& page, OnChoice onChoice);
  int Selected() const { return group_.Selected(); }
  // Selects as a press would; Mark only moves the selection.
  void Select(int index);
  void Mark(int index) { group_.Select(index); }
  // The picture box for the selection; its frame alone without one.
  void DrawPicture(HDC dc, const CWizardSkin& skin) const;

 private:
  static constexpr int kButtonLeft = 17;

  std::array<WizardChoice, N> choices_;
  std::array<ui::QS_CGroupButton, N> buttons_;
  ui::QS_CGroupCtrl group_;
  HWND page_ = nullptr;
  OnChoice onChoice_;
};

class CWizardTabModeDlg : public CWizardPage {
 public:
  explicit CWizardTabModeDlg(WizardContext& context);
  bool ValidateNext() override;

 protected:
  BOOL OnInitDialog() override;
  void OnDraw(HDC dc, const RECT& client) override;

 private:
  WizardChoiceColumn<2> choices_;
};

class CWizardTabCapTargetDlg : public CWizardPage {
 public:
  explicit CWizardTabCapTargetDlg(WizardContext& context);
  bool ValidateNext() override;
  HWND Animation() const;

 protected:
  BOOL OnInitDialog() override;
  void OnDraw(HDC dc, const RECT& client) override;

 private:
  void OnChoice(int index);

  WizardChoiceColumn<3> choices_;
};

class CWizardTabCapMethodDlg : public CWizardPage {
 public:
  explicit CWizardTabCapMethodDlg(WizardContext& context);
  bool ValidateNext() override;
  bool PrepareBack() override;
  void OnActivated() override;

 protected:
  BOOL OnInitDialog() override;
  void OnDraw(HDC dc, const RECT& client) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  void OnChoice(int index);
  bool WriteChoice(CQuenbyCapData* record);
  void Preview();
  void StopPreview();
  void PickWindow();
  void ShowCaption();

  WizardChoiceColumn<3> choices_;
  int method_ = 0;  // 1 whole screen, 2 region, 3 window
  RECT region_{100, 100, 400, 400};
  HWND window_ = nullptr;
  ui::CSelectTransparentDlg overlay_;
};

class CProfCapAppListCtrl : public ui::QS_ListCtrlWithData2 {
 public:
  // Fills the list from the preset files of `folder`; the number of rows.
  int Fill(const std::string& folder);
};

class CWizardTabUsesAppDlg : public CWizardPage {
 public:
  explicit CWizardTabUsesAppDlg(WizardContext& context) : CWizardPage(kPageApp, kPlainPageBackground, context) {}
  bool ValidateNext() override;
  // The last page: Next ends the wizard.
  UINT NextPage() const override { return kFinishWizard; }

 protected:
  BOOL OnInitDialog() override;

 private:
  CProfCapAppListCtrl list_;
};

class CWizardTabFileDlg : public CWizardPage {
 public:
  explicit CWizardTabFileDlg(WizardContext& context) : CWizardPage(kPageFile, kPlainPageBackground, context) {}
  bool ValidateNext() override;

 protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  void Browse();

  ui::QS_CBmpButton browse_;
};

template <size_t N>
bool WizardChoiceColumn<N>::Attach(CWizardPage& page, OnChoice onChoice) {
  page_ = page.Hwnd();
  onChoice_ = std::move(onChoice);
  for (size_t i = 0; i < N; ++i) {
    const WizardChoice& choice = choices_[i];
    const HWND button = page.Item(choice.id);
    if (!buttons_[i].Attach(button)) return false;
    if (!buttons_[i].SetGroupFaces(choice.normal, choice.selected, choice.hover)) return false;
    SetWindowPos(button, nullptr, kButtonLeft, choice.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    group_.Add(&buttons_[i]);
    const int index = static_cast<int>(i);
    page.OnCommandId(static_cast<UINT>(choice.id), [this, index] { Select(index); });
    page.context_.skin.AddBitmap(choice.picture);
  }
  return true;
}

template <size_t N>
void WizardChoiceColumn<N>::Select(int index) {
  group_.Select(index);
  if (onChoice_) onChoice_(index);
  InvalidatePictureBox(page_);
}

template <size_t N>
void WizardChoiceColumn<N>::DrawPicture(HDC dc, const CWizardSkin& skin) const {
  const int index = group_.Selected();
  if (index < 0) return DrawPictureBox(dc, skin, 0, 0);
  const WizardChoice& choice = choices_[static_cast<size_t>(index)];
  DrawPictureBox(dc, skin, choice.picture, choice.caption);
}

}  // namespace halvik::control
