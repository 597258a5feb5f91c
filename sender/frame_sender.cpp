#include "sender/frame_sender.h"

#include <atomic>
#include <cstring>

#include "common/trace.h"

namespace halvik {
namespace {

// A live receiver answers within about 10 ms plus one frame copy; one that takes longer
// than this is treated as gone so the engine's thread never hangs on a frozen client.
constexpr UINT kReplyTimeoutMs = 1000;

bool SameFrameShape(const CamVideoInfo& a, const CamVideoInfo& b) {
  return a.width == b.width && a.height == b.height && a.bit == b.bit;
}

void WriteDword(const char* name, std::int32_t value) {
  UniqueRegKey key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kCameraSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      key.Put(), nullptr) != ERROR_SUCCESS)
    return;
  const DWORD raw = static_cast<DWORD>(value);
  RegSetValueExA(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&raw), sizeof raw);
}

}  // namespace

bool CheckFilterRegist() {
  char name[256] = {};
  UniqueRegKey key;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kCameraCategoryInstanceKey, 0, KEY_READ, key.Put()) ==
      ERROR_SUCCESS) {
    DWORD size = 255;  // the last byte stays zero whatever the value holds
    if (RegQueryValueExA(key.Get(), "FriendlyName", nullptr, nullptr,
                         reinterpret_cast<BYTE*>(name), &size) != ERROR_SUCCESS)
      name[0] = '\0';
  }
  return _stricmp(name, kCameraFriendlyName) == 0;
}

HWND FindReceiverWindow() {
  HWND window = FindWindowExA(nullptr, nullptr, kReceiverWindowClass, nullptr);
  return (window && IsWindow(window)) ? window : nullptr;
}

LRESULT SendToReceiver(HWND window, SendDataType code, const void* payload, DWORD length) {
  COPYDATASTRUCT copy{};
  copy.dwData = code;
  copy.cbData = length;
  copy.lpData = const_cast<void*>(payload);
  DWORD_PTR reply = 0;
  if (!SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy),
                           SMTO_ABORTIFHUNG | SMTO_BLOCK, kReplyTimeoutMs, &reply))
    return 0;
  return static_cast<LRESULT>(reply);
}

bool CFrameSender::Initialize() {
  if (!CheckFilterRegist()) {
    Trace("ERROR Init (CheckFilterRegist -> FALSE)");
    return false;
  }
  UniqueHandle mutex(CreateMutexA(nullptr, TRUE, kSenderMutexName));
  if (!mutex) {
    Trace("ERROR Init (CreateMutex -> NULL)");
    return false;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    Trace("ERROR Init (ERROR_ALREADY_EXISTS)");
    return false;  // the owner closes the handle we just obtained
  }
  mutex_ = std::move(mutex);
  isInit_ = true;
  section_.Ensure();  // without it, every receiver is served by WM_COPYDATA
  global_.Ensure();
  return true;
}

void CFrameSender::UnInitialize() {
  isInit_ = false;
  section_.Close();
  global_.Close();
  mutex_.Reset();  // the mutex disappears with its last handle, so a new sender can start
}

void CFrameSender::SetFormat(const CamVideoInfo& info) {
  WriteDword(kValueWidth, info.width);
  WriteDword(kValueHeight, info.height);
  WriteDword(kValueBit, info.bit);
  WriteDword(kValueFps, info.fps);
}

void CFrameSender::ChooseTargets() {
  directory_.Refresh(GetTickCount(), lostTarget_);
  lostTarget_ = false;
  std::vector<Target> chosen;
  const auto keep = [this, &chosen](HWND window) {
    CamVideoInfo announced{};
    for (const Target& t : targets_)
      if (t.window == window) announced = t.announced;
    chosen.push_back(Target{window, announced});
  };
  if (section_.IsOpen()) {
    // Readers take every frame from the section; older cameras get them the old way.
    if (directory_.FirstPlain()) keep(directory_.FirstPlain());
  } else {
    // The name is taken by a section not ours: no camera can read it, so every one is
    // served by message instead, or all but one would freeze.
    for (HWND window : directory_.All()) keep(window);
  }
  targets_ = std::move(chosen);
  receiver_.store(targets_.empty() ? nullptr : targets_.front().window);
}

int CFrameSender::SendTo(Target& target, const void* data, unsigned int size, const CamVideoInfo& info) {
  if (!SameFrameShape(info, target.announced)) {
    target.announced = info;
    if (SendToReceiver(target.window, SENDDATATYPE_SETINFO, &target.announced, sizeof target.announced) == 0) {
      target.announced = CamVideoInfo{};
      if (!IsWindow(target.window)) lostTarget_ = true;
      return 0;
    }
  }
  const int reply = static_cast<int>(SendToReceiver(target.window, SENDDATATYPE_FRAME, data, size));
  if (!reply && !IsWindow(target.window)) lostTarget_ = true;  // looked for again at the next frame
  return reply;
}

int CFrameSender::SetData(const void* data, unsigned int size, const CamVideoInfo& info) {
  const bool published = section_.Publish(data, size, info);
  global_.Publish(data, size, info);
  int delivered = 0;
  if (FitsCopyData(info)) {
    ChooseTargets();
    for (Target& target : targets_)
      if (SendTo(target, data, size, info)) delivered = 1;
  } else {
    directory_.Refresh(GetTickCount());
  }
  if (delivered) return delivered;
  // Delivered when a reader of the section is there to take it.
  return published && directory_.AnyReader() ? 1 : 0;
}

bool CFrameSender::GetExecuteInfo(CamVideoInfo* out) {
  const HWND known = receiver_.load();
  const HWND window = (known && IsWindow(known)) ? known : FindReceiverWindow();
  if (!window) {
    Trace("ERROR GetExecuteInfo");
    return false;
  }
  const BYTE ignored = 0;
  const auto ask = [window, &ignored](SendDataType code) {
    return static_cast<std::int32_t>(SendToReceiver(window, code, &ignored, sizeof ignored));
  };
  CamVideoInfo info{};
  info.width = ask(SENDDATATYPE_GETWIDTH);
  info.height = ask(SENDDATATYPE_GETHEIGHT);
  info.fps = ask(SENDDATATYPE_GETFPS);
  info.bit = ask(SENDDATATYPE_GETBIT);
  *out = info;
  Trace("width = %d", info.width);
  return true;
}

}  // namespace halvik
