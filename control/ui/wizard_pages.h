// The five pages of the setup wizard: mode (2002), quality (2003), capture method
// (2004), client application (2005) and movie file (2006). Each validates its choice
// when the user presses Next and writes it into the wizard's working copy.
#pragma once

#include <windows.h>

#include <array>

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

// A page whose choices are a column of group buttons beside the picture box.
template <size_t N>
class CWizardChoicePage : public CWizardTabCapBaseDlg {
 public:
  CWizardChoicePage(UINT pageId, CQuenbyCapData* capData, CQuenbyMain& main, const std::array<WizardChoice, N>& choices)
      : CWizardTabCapBaseDlg(pageId, 2071, capData, main), choices_(choices) {}

  int Selected() const { return group_.Selected(); }

 protected:
  // Skins and places the buttons; false when a face is missing.
  bool SkinChoices();
  void Select(int index);
  virtual void OnChoice(int index) { (void)index; }
  void OnDraw(HDC dc, const RECT& client) override;

  std::array<WizardChoice, N> choices_;
  std::array<ui::QS_CGroupButton, N> buttons_;
  ui::QS_CGroupCtrl group_;
};

class CWizardTabModeDlg : public CWizardChoicePage<2> {
 public:
  CWizardTabModeDlg(CQuenbyCapData* capData, CQuenbyMain& main);
  // 1 desktop, 2 movie file.
  int Mode() const { return mode_; }
  bool ValidateNext() override;

 protected:
  BOOL OnInitDialog() override;
  void OnDraw(HDC dc, const RECT& client) override;

 private:
  int mode_ = 1;
};

class CWizardTabCapTargetDlg : public CWizardChoicePage<3> {
 public:
  CWizardTabCapTargetDlg(CQuenbyCapData* capData, CQuenbyMain& main);
  bool ValidateNext() override;
  HWND Animation() const { return Item(3061); }

 protected:
  BOOL OnInitDialog() override;
  void OnChoice(int index) override;
};

class CWizardTabCapMethodDlg : public CWizardChoicePage<3> {
 public:
  CWizardTabCapMethodDlg(CQuenbyCapData* capData, CQuenbyMain& main);
  bool ValidateNext() override;
  bool PrepareBack() override;
  void OnActivated() override;

 protected:
  BOOL OnInitDialog() override;
  void OnChoice(int index) override;
  void OnDraw(HDC dc, const RECT& client) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  bool WriteChoice(CQuenbyCapData* record);
  void Preview();
  void StopPreview();
  void PickWindow();
  void ShowCaption();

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

class CWizardTabUsesAppDlg : public CWizardTabCapBaseDlg {
 public:
  CWizardTabUsesAppDlg(CQuenbyCapData* capData, CQuenbyMain& main) : CWizardTabCapBaseDlg(kPageApp, 2121, capData, main) {}
  bool ValidateNext() override;

 protected:
  BOOL OnInitDialog() override;

 private:
  CProfCapAppListCtrl list_;
};

class CWizardTabFileDlg : public CWizardTabCapBaseDlg {
 public:
  CWizardTabFileDlg(CQuenbyCapData* capData, CQuenbyMain& main) : CWizardTabCapBaseDlg(kPageFile, 2121, capData, main) {}
  bool ValidateNext() override;

 protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  void Browse();

  ui::QS_CBmpButton browse_;
};

// Choice pages' shared code.
template <size_t N>
bool CWizardChoicePage<N>::SkinChoices() {
  for (size_t i = 0; i < N; ++i) {
    const WizardChoice& choice = choices_[i];
    if (!buttons_[i].Attach(Item(choice.id))) return false;
    if (!buttons_[i].SetGroupFaces(choice.normal, choice.selected, choice.hover)) return false;
    SetWindowPos(Item(choice.id), nullptr, 17, choice.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    group_.Add(&buttons_[i]);
    const int index = static_cast<int>(i);
    OnCommandId(static_cast<UINT>(choice.id), [this, index] {
      Select(index);
    });
  }
  return true;
}

template <size_t N>
void CWizardChoicePage<N>::Select(int index) {
  group_.Select(index);
  OnChoice(index);
  InvalidatePictureBox();
}

template <size_t N>
void CWizardChoicePage<N>::OnDraw(HDC dc, const RECT& client) {
  CWizardTabCapBaseDlg::OnDraw(dc, client);
  const int index = group_.Selected();
  if (index < 0) return DrawPictureBox(dc, 0, 0);
  DrawPictureBox(dc, choices_[static_cast<size_t>(index)].picture, choices_[static_cast<size_t>(index)].caption);
}

}  // namespace halvik::control
