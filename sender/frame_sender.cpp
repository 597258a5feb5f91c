#include "sender/frame_sender.h"

#include <atomic>
#include <cstring>

#include "common/trace.h"

namespace halvik {
namespace {

// A live receiver answers within about 10 ms plus one frame copy; one that takes longer
// than this is treated as gone so the engine's thread never hangs on a frozen client.
constexpr UINT kReplyTimeoutMs = 1000;
constexpr DWORD kSearchIntervalMs = 1000;

// Tick of the last search that found a window, shared by every handle of the process.
// A lost update only costs one extra search.
std::atomic<DWORD> g_lastSearchTick{0};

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

HWND FindReceiverWindow(bool skipReaders) {
  HWND window = FindWindowExA(nullptr, nullptr, kReceiverWindowClass, nullptr);
  while (skipReaders && window && GetPropA(window, kSectionReaderProperty))
    window = FindWindowExA(nullptr, window, kReceiverWindowClass, nullptr);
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

bool ReaderPresent() {
  for (HWND window = FindWindowExA(nullptr, nullptr, kReceiverWindowClass, nullptr); window;
       window = FindWindowExA(nullptr, window, kReceiverWindowClass, nullptr))
    if (GetPropA(window, kSectionReaderProperty)) return true;
  return false;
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
  return true;
}

void CFrameSender::UnInitialize() {
  isInit_ = false;
  section_.Close();
  mutex_.Reset();  // the mutex disappears with its last handle, so a new sender can start
}

void CFrameSender::SetFormat(const CamVideoInfo& info) {
  WriteDword(kValueWidth, info.width);
  WriteDword(kValueHeight, info.height);
  WriteDword(kValueBit, info.bit);
  WriteDword(kValueFps, info.fps);
}

bool CFrameSender::RefreshReceiverWindow() {
  const HWND old = receiver_.load();
  const DWORD now = GetTickCount();
  if (old && IsWindow(old) && !(now - g_lastSearchTick.load(std::memory_order_relaxed) > kSearchIntervalMs))
    return false;
  // Readers of our section get every frame from it; one that cannot (no section of
  // ours) is served the old way. While readers are there, finding no older receiver is
  // the usual case: that search, a walk over every receiver window, is then repeated
  // only about once a second, so the sender's cost per frame does not grow with the
  // clients. Without readers it runs on every frame as it always did.
  const bool sectionOpen = section_.IsOpen();
  if (!old && sectionOpen && searchedEmpty_ && !(now - emptySearchTick_ > kSearchIntervalMs) && ReaderKnown())
    return false;
  const HWND found = FindReceiverWindow(sectionOpen);
  receiver_.store(found);
  if (found) g_lastSearchTick.store(now, std::memory_order_relaxed);
  searchedEmpty_ = !found && sectionOpen;
  emptySearchTick_ = now;
  return found != old;
}

bool CFrameSender::ReaderKnown() {
  const DWORD now = GetTickCount();
  if (!readerChecked_ || now - readerTick_ > kSearchIntervalMs) {
    readerPresent_ = ReaderPresent();
    readerChecked_ = true;
    readerTick_ = now;
  }
  return readerPresent_;
}

int CFrameSender::SetData(const void* data, unsigned int size, const CamVideoInfo& info) {
  const bool published = section_.Publish(data, size, info);
  const int sent = FitsCopyData(info) ? SendByCopyData(data, size, info) : 0;
  if (sent) return sent;
  // Delivered when a reader of the section is there to take it.
  return published && ReaderKnown() ? 1 : 0;
}

int CFrameSender::SendByCopyData(const void* data, unsigned int size, const CamVideoInfo& info) {
  const bool changed = RefreshReceiverWindow();
  const HWND window = receiver_.load();
  if (changed || !SameFrameShape(info, announced_)) {
    announced_ = info;
    if (!window || SendToReceiver(window, SENDDATATYPE_SETINFO, &announced_, sizeof announced_) == 0) {
      announced_ = CamVideoInfo{};
      return 0;
    }
  }
  if (!window) return 0;
  return static_cast<int>(SendToReceiver(window, SENDDATATYPE_FRAME, data, size));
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
