/*
 * Keeps one choice among buttons that share a QS_CGroupCtrl. A click runs OnClicked, which has the
 * group call SetSelected on its buttons in turn and only then sends the command, so the new
 * selection is already set when it goes out. The group holds plain pointers, so a button must
 * outlive its use there.
 */
#include "control/skin/group_button.h"

#include <algorithm>

#include "control/core/library_module.h"

namespace halvik::ui {

bool QS_CGroupButton::SetGroupFaces(const GroupFaceIds& ids) {
  FaceIds first{};
  std::copy_n(ids.begin(), first.size(), first.begin());
  const bool complete = SetFaces(first);
  // The seventh face does not fit the push button's six: load it on its own.
  GdiBitmap last = LoadSkinBitmap(instance_ ? instance_ : control::LibraryInstance(), ids[6]);
  const bool lastLoaded = ids[6] == 0 || last;
  faces_[6] = std::move(last);
  return complete && lastLoaded;
}

bool QS_CGroupButton::SetGroupFaces(UINT normal, UINT selected, UINT hover) {
  // The focused face stays 0, so a focused button is drawn with FallbackState's face, selected or
  // normal.
  return SetGroupFaces(GroupFaceIds{normal, selected, 0, normal, normal, hover, selected});
}

void QS_CGroupButton::SetSelected(bool selected) {
  selected_ = selected;
  if (!Hwnd()) return;
  UpdateState();
  // Needed even when the state stays kGroupFocused, since selected_ still changes the fallback
  // face.
  InvalidateRect(Hwnd(), nullptr, FALSE);
}

// The order of the tests is the precedence: focus outranks selection, and hover outranks both.
int QS_CGroupButton::ChooseState() const {
  if (!Enabled()) return selected_ ? kGroupDisabledSelected : kGroupDisabled;
  if ((Held() && Inside()) || Hovering()) return selected_ ? kGroupHoverSelected : kGroupHover;
  if (HasFocus()) return kGroupFocused;
  return selected_ ? kGroupSelected : kGroupNormal;
}

void QS_CGroupButton::OnClicked() {
  if (group_) {
    group_->Select(group_->IndexOf(this));
  } else {
    SetSelected(true);
  }
  SendCommand();
}

void QS_CGroupCtrl::Add(QS_CGroupButton* button) {
  if (!button) return;
  button->group_ = this;
  buttons_.push_back(button);
}

void QS_CGroupCtrl::Select(int index) {
  // An index outside the group matches no button and so clears them all.
  for (int i = 0; i < Count(); ++i) buttons_[static_cast<size_t>(i)]->SetSelected(i == index);
}

int QS_CGroupCtrl::Selected() const {
  for (int i = 0; i < Count(); ++i) {
    if (buttons_[static_cast<size_t>(i)]->IsSelected()) return i;
  }
  return -1;
}

int QS_CGroupCtrl::IndexOf(const QS_CGroupButton* button) const {
  for (int i = 0; i < Count(); ++i) {
    if (buttons_[static_cast<size_t>(i)] == button) return i;
  }
  return -1;
}

QS_CGroupButton* QS_CGroupCtrl::Button(int index) const {
  return index >= 0 && index < Count() ? buttons_[static_cast<size_t>(index)] : nullptr;
}

}  // namespace halvik::ui
