/*
 * Shows a name and comment for editing and writes them back to the caller's request only when the
 * name passes the rule in ProfileNameRefusal. A refusal keeps the dialog open with the typed text.
 */
#include "control/ui/prof_param_dlg.h"

#include "control/core/error_codes.h"
#include "control/core/messages.h"
#include "control/skin/dialog_sp.h"
#include "control/ui/profile_dlg_common.h"

namespace halvik::ui {
namespace {

constexpr UINT kTemplate = 2017;

class CProfParamDlg : public QS_CDialogSP {
 public:
  explicit CProfParamDlg(ProfileNameRequest& request) : QS_CDialogSP(kTemplate), request_(request) {}

 protected:
  BOOL OnInitDialog() override {
    // Without a collection a taken name could not be detected, so the dialog ends at once and
    // leaves the request unchanged.
    if (!request_.collection) {
      control::ShowErrorBox(control::kMsgInitFailed, nullptr, control::kErrProfParamNoCollection);
      EndDialog(IDCANCEL);
      return TRUE;
    }
    SetWindowTextA(Item(kProfileNameEdit), request_.name.c_str());
    SetWindowTextA(Item(kProfileCommentEdit), request_.comment.c_str());
    return TRUE;
  }

  void OnOK() override {
    std::string name, comment;
    if (!ProfileText(Item(kProfileNameEdit), name) || !ProfileText(Item(kProfileCommentEdit), comment)) return;
    // Must run before the assignments below: the rename rule compares with the previous name still
    // held in the request.
    if (!AcceptProfileName(name, request_)) return;
    request_.name = name;
    request_.comment = comment;
    EndDialog(IDOK);
  }

 private:
  ProfileNameRequest& request_;
};

}  // namespace

UINT ProfileNameRefusal(const std::string& name, const ProfileNameRequest& request) {
  if (name.empty()) return kMsgProfileNameEmpty;
  // The previous name is compared byte for byte: only the profile's own name passes.
  if (request.rename && name == request.name) return 0;
  // Example: renaming "A" to "A" has already passed above; otherwise this lookup would find the
  // profile itself and refuse it.
  if (request.collection && request.collection->FindByName(name.c_str()) >= 0) return kMsgProfileNameTaken;
  return 0;
}

INT_PTR ShowProfParamDialog(HWND owner, ProfileNameRequest& request) {
  CProfParamDlg dialog(request);
  // Any other result, such as -1 for a dialog that could not be made, becomes IDCANCEL.
  return dialog.DoModal(owner) == IDOK ? IDOK : IDCANCEL;
}

}  // namespace halvik::ui
