// Command state: what an update handler says about one command (enabled, checked, a new
// text), collected before it is applied to a button or a menu item. Dialogs refresh their
// controls with it when their message loop goes idle, and menus when they open.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace halvik::ui {

class CmdUI {
 public:
  explicit CmdUI(UINT id) : id_(id) {}
  virtual ~CmdUI() = default;

  UINT Id() const { return id_; }
  void Enable(bool enabled = true) { enabled_ = enabled; }
  void SetCheck(int check = 1) { check_ = check; }
  void SetText(std::string text) { text_ = std::move(text); }

  const std::optional<bool>& Enabled() const { return enabled_; }
  const std::optional<int>& Check() const { return check_; }
  const std::optional<std::string>& Text() const { return text_; }

 private:
  UINT id_;
  std::optional<bool> enabled_;
  std::optional<int> check_;
  std::optional<std::string> text_;
};

// The state of one item of an opening popup menu: applied with EnableMenuItem (greyed when
// disabled), CheckMenuItem and, when a handler set a text, ModifyMenu.
class QS_MenuCheckCmdUI : public CmdUI {
 public:
  QS_MenuCheckCmdUI(HMENU menu, UINT index, UINT id) : CmdUI(id), menu_(menu), index_(index) {}
  void Apply() const;

 private:
  HMENU menu_;
  UINT index_;
};

// Applies collected state to a dialog control: enable, check (buttons), text.
void ApplyToControl(const CmdUI& ui, HWND control);

}  // namespace halvik::ui
