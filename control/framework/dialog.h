// Dialogs built from resource templates of the library, modal or modeless, with command
// routing through tables (one handler per command id), idle-time command-state refresh,
// menu-state refresh when a popup opens, and message pre-translation that gives modeless
// dialogs their keyboard navigation and tooltips their mouse messages.
//
// A modal dialog runs a message loop of our own: it disables its owner's top-level window
// while open, sends WM_KICKIDLE to itself whenever the queue goes empty (which refreshes
// the controls), and passes every message through PreTranslateMessage first.
#pragma once

#include <windows.h>

#include <functional>
#include <map>

#include "control/framework/cmd_ui.h"

namespace halvik::ui {

// Sent by the modal loop when the queue goes empty (the value the system reserves for it).
inline constexpr UINT kWmKickIdle = 0x036A;

class Dialog {
 public:
  explicit Dialog(UINT templateId) : templateId_(templateId) {}
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Modeless: creates the dialog from its template; false when the template or the
  // window could not be made.
  bool Create(HWND parent);
  // Modal: creates, shows and runs the loop until EndDialog; the end code, or -1 when the
  // dialog could not be created.
  INT_PTR DoModal(HWND owner);
  // Ends a modal dialog with `code`; destroys a modeless one.
  void EndDialog(INT_PTR code);
  bool IsModal() const { return modal_; }

  HWND Hwnd() const { return hwnd_; }
  UINT TemplateId() const { return templateId_; }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }

  // Runs every child control with an id through the update handlers; with
  // disableIfNoHandler, push buttons that have neither an update nor a command handler
  // are disabled.
  void UpdateDialogControls(bool disableIfNoHandler);

  // The dialog of a window handle, if it is one of ours.
  static Dialog* FromHandle(HWND window);

 protected:
  using CommandHandler = std::function<void()>;
  using UpdateHandler = std::function<void(CmdUI&)>;

  // Command routing tables; register in the constructor or in OnInitDialog.
  void OnCommandId(UINT id, CommandHandler handler) { commands_[id] = std::move(handler); }
  void OnUpdateId(UINT id, UpdateHandler handler) { updates_[id] = std::move(handler); }
  virtual bool HasCommandHandler(UINT id) const;

  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // Idle time in a modal loop (and whenever a modeless dialog asks for it).
  virtual void OnKickIdle() { UpdateDialogControls(true); }
  virtual void OnDestroy() {}
  // A WM_COMMAND that no table entry handled (notifications of edits, lists...).
  virtual bool OnCommand(UINT id, UINT code, HWND control);
  // Any other message. Return true when handled and set `result` to what the dialog
  // procedure returns; messages that need a value of their own use SetMessageResult.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);
  // Called for every queued message before it is dispatched while this dialog lives;
  // true when consumed. The default relays mouse messages to the dialog's tooltip and
  // gives the dialog its keyboard navigation.
  virtual bool PreTranslate(MSG& message);

  void SetMessageResult(LRESULT value) { SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, value); }
  void SetTooltip(HWND tooltip) { tooltip_ = tooltip; }
  HWND Tooltip() const { return tooltip_; }

 private:
  friend bool PreTranslateMessage(MSG* message);
  static INT_PTR CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Route(UINT message, WPARAM wParam, LPARAM lParam);
  void RouteCommand(UINT id, UINT code, HWND control);
  void RefreshMenu(HMENU menu);
  void RunModalLoop();
  void Register();
  void Unregister();

  UINT templateId_;
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  bool modal_ = false;
  bool ended_ = false;
  INT_PTR result_ = 0;
  std::map<UINT, CommandHandler> commands_;
  std::map<UINT, UpdateHandler> updates_;
};

// Gives the thread's live dialogs (innermost first) the chance to consume a queued
// message; nonzero when one did. Message loops of the host call this before dispatching.
bool PreTranslateMessage(MSG* message);

}  // namespace halvik::ui
