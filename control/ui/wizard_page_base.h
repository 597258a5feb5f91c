// What every page of the setup wizard shares: the background and the red-brown heading
// (the text of static 3056), the wizard's font, the picture box of the choice pages, and
// the working copy of the capture data every page writes its choice into.
#pragma once

#include <windows.h>

#include <string>

#include "control/core/quenby_main.h"
#include "control/profile/cap_data.h"
#include "control/ui/wizard_frame.h"

namespace halvik::control {

inline constexpr int kHeadingStatic = 3056;

// A text in the wizard's face, drawn transparently and without prefix processing.
void DrawWizardText(HDC dc, const std::string& text, RECT area, int height, int weight, COLORREF colour,
                    UINT format);
std::string DialogItemText(HWND dialog, int id);

class CWizardTabBaseDlg : public ui::QS_CWizardTabBaseDlg {
 public:
  CWizardTabBaseDlg(UINT pageId, UINT backgroundId) : QS_CWizardTabBaseDlg(pageId), backgroundId_(backgroundId) {}

 protected:
  void OnDraw(HDC dc, const RECT& client) override;

 private:
  UINT backgroundId_;
};

class CWizardTabCapBaseDlg : public CWizardTabBaseDlg {
 public:
  CWizardTabCapBaseDlg(UINT pageId, UINT backgroundId, CQuenbyCapData* capData, CQuenbyMain& main)
      : CWizardTabBaseDlg(pageId, backgroundId), capData_(capData), main_(main) {}

 protected:
  // The picture box: its frame, `pictureId` (0: none) and the caption string `captionId`.
  void DrawPictureBox(HDC dc, UINT pictureId, UINT captionId) const;
  void InvalidatePictureBox() const;

  CQuenbyCapData* capData_;
  CQuenbyMain& main_;
};

}  // namespace halvik::control
