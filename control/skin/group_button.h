// Skinned choice buttons: a group of buttons of which at most one is selected, each drawn
// from seven faces. A button becomes selected when the left button is released inside it
// after a press in it; selecting one clears and repaints all the others.
#pragma once

#include <windows.h>

#include <vector>

#include "control/skin/bmp_button.h"

namespace halvik::ui {

class QS_CGroupCtrl;

// Seven face ids (0 = none), in face order.
using GroupFaceIds = std::array<UINT, 7>;

class QS_CGroupButton : public QS_CBmpButton {
 public:
  enum GroupState {
    kGroupNormal = 0,
    kGroupSelected = 1,
    kGroupFocused = 2,
    kGroupDisabled = 3,
    kGroupDisabledSelected = 4,
    kGroupHover = 5,
    kGroupHoverSelected = 6,
  };

  QS_CGroupButton() : QS_CBmpButton(7) {}

  bool SetGroupFaces(const GroupFaceIds& ids);
  // The usual call: disabled faces = normal, hover while selected = selected.
  bool SetGroupFaces(UINT normal, UINT selected, UINT hover);

  bool IsSelected() const { return selected_; }
  // Sets the flag and repaints; the group keeps the rule of one.
  void SetSelected(bool selected);

 protected:
  int ChooseState() const override;
  int FallbackState() const override { return selected_ ? kGroupSelected : kGroupNormal; }
  void OnClicked() override;

 private:
  friend class QS_CGroupCtrl;
  QS_CGroupCtrl* group_ = nullptr;
  bool selected_ = false;
};

class QS_CGroupCtrl {
 public:
  // Appends a button (not owned); its index is the order of adding.
  void Add(QS_CGroupButton* button);
  // Selects the button at `index` and clears all others; -1 clears all. Every button
  // of the group is repainted.
  void Select(int index);
  // The selected index, or -1 when none is selected.
  int Selected() const;
  int IndexOf(const QS_CGroupButton* button) const;
  int Count() const { return static_cast<int>(buttons_.size()); }
  QS_CGroupButton* Button(int index) const;

 private:
  std::vector<QS_CGroupButton*> buttons_;
};

}  // namespace halvik::ui
