#include "camera/core/video_data.h"

#include <cstdio>
#include <cstring>

#include "camera/core/logo_resource.h"

namespace halvik::camera {
namespace {

HINSTANCE g_resourceModule = nullptr;

constexpr DWORD kPollMs = 10;
constexpr DWORD kNoSignalAfterMs = 3000;
// Under Wine a WM_COPYDATA payload is placed on the receiving thread's stack, so a
// frame larger than the stack kills the client application. Reserve room for every
// payload we accept (address space only; pages are committed as they are touched).
constexpr SIZE_T kReceiverStackBytes = kMaxFramePayload + (8u << 20);

}  // namespace

void SetResourceModule(HINSTANCE module) { g_resourceModule = module; }

HINSTANCE ResourceModule() { return g_resourceModule ? g_resourceModule : GetModuleHandleA("Pellam.ax"); }

CVideoData::CVideoData() = default;

CVideoData::~CVideoData() {
  EndThread(1000);
  // After a forced end the thread could not free the slots itself.
  CriticalSectionLock lock(lock_);
  buffers_.Free();
}

void CVideoData::LoadLogo() {
  if (!logo_.rows) logo_ = LoadLogoTile(ResourceModule());
}

void CVideoData::Init() {
  LoadLogo();
  if (Started()) return;
  // One receiver thread at a time: a thread still creating its window is waited for on
  // the next sample, never doubled.
  if (m_hThread) {
    if (WaitForSingleObject(m_hThread.Get(), 0) == WAIT_TIMEOUT) return;
    m_hThread.Reset();
  }
  m_ThreadState = 1;
  m_hThread.Reset(CreateThread(nullptr, kReceiverStackBytes, &CVideoData::ReceiverThreadProc, this,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!m_hThread) {
    m_ThreadState = 0;
    return;
  }
  for (int i = 0; i < 10 && !Started(); ++i) Sleep(kPollMs);
}

DWORD WINAPI CVideoData::ReceiverThreadProc(void* self) {
  static_cast<CVideoData*>(self)->ReceiverLoop();
  return 0;
}

void CVideoData::ReceiverLoop() {
  {
    ComInit com(COINIT_APARTMENTTHREADED);
    {
      CriticalSectionLock lock(lock_);
      buffers_.Init();  // without slots every frame is dropped
    }
    HWND window = CreateReceiverWindow();
    if (window) {
      m_hWnd = window;
      while (m_ThreadState.load() > 0) {
        MSG message;
        bool quit = false;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
          if (message.message == WM_QUIT) {
            quit = true;
            break;
          }
          TranslateMessage(&message);
          DispatchMessageA(&message);
        }
        // A window gone by any other way ends the thread, and the next sample starts a
        // new receiver.
        if (quit || m_ThreadState.load() <= 0 || !IsWindow(window)) break;
        // Wakes at once for a message sent by another process (a frame), else looks at
        // the stop request every 10 ms.
        MsgWaitForMultipleObjectsEx(0, nullptr, kPollMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      }
      m_hWnd = nullptr;
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      RemovePropA(window, kSectionReaderProperty);
      DestroyWindow(window);
      // The class's window procedure lives in this module: drop the class with its last
      // window so a later load of the module never meets a stale registration.
      UnregisterClassA(kReceiverWindowClass, module_);
    }
    CriticalSectionLock lock(lock_);
    buffers_.Free();
  }
  m_ThreadState = 0;
}

HWND CVideoData::CreateReceiverWindow() {
  module_ = GetModuleHandleA(nullptr);
  if (!module_) return nullptr;
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &CVideoData::ReceiverWndProc;
  windowClass.hInstance = module_;
  windowClass.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));  // IDI_APPLICATION
  windowClass.hIconSm = windowClass.hIcon;
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kReceiverWindowClass;
  RegisterClassExA(&windowClass);  // fails harmlessly when another pin registered it

  char title[16];
  std::snprintf(title, sizeof title, "%lu", static_cast<unsigned long>(GetTickCount()));
  HWND window = CreateWindowExA(0, kReceiverWindowClass, title, WS_OVERLAPPEDWINDOW, 32, 32, 256, 256, nullptr,
                                nullptr, module_, nullptr);
  if (!window) return nullptr;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ShowWindow(window, SW_HIDE);
  return window;
}

LRESULT CALLBACK CVideoData::ReceiverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Any process can post these to a top-level window; closing ours would switch the
  // client's camera off. Only the receiver thread itself destroys the window.
  if (message == WM_CLOSE) return 0;
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) return 0;
  if (message != WM_COPYDATA) return DefWindowProcA(window, message, wParam, lParam);
  const LRESULT fallback = DefWindowProcA(window, message, wParam, lParam);
  auto* self = reinterpret_cast<CVideoData*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  return self ? self->OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)) : fallback;
}

LRESULT CVideoData::OnCopyData(const COPYDATASTRUCT* copy) {
  if (!copy) return 0;
  switch (copy->dwData) {
    case SENDDATATYPE_FRAME: {
      const DWORD now = GetTickCount();
      // A frame refused unstored still shows that a sender is there: black, not the tile.
      if (copy->cbData > kMaxFramePayload) {
        m_dwLastRecv = now;
        return 1;
      }
      CriticalSectionLock lock(lock_);
      buffers_.Add(copy->lpData, copy->cbData, m_infoSrc, now);
      m_dwLastRecv = now;
      return 1;
    }
    case SENDDATATYPE_SETINFO: {
      CriticalSectionLock lock(lock_);
      if (!copy->lpData || copy->cbData != sizeof(CamVideoInfo)) return 0;
      std::memcpy(&m_infoSrc, copy->lpData, sizeof m_infoSrc);
      buffers_.EmptyAll();
      return 1;
    }
    case SENDDATATYPE_GETWIDTH: return m_infoDst.width;
    case SENDDATATYPE_GETHEIGHT: return m_infoDst.height;
    case SENDDATATYPE_GETFPS: return m_infoDst.fps;
    case SENDDATATYPE_GETBIT: return m_infoDst.bit;
    default: return 0;
  }
}

void CVideoData::MarkReader(bool reader) {
  // A new receiver window carries no mark until a sample finds the section.
  const HWND window = m_hWnd.load();
  if (!window || reader == (markedWindow_ == window)) return;
  // Tells senders that this receiver reads the shared section: no frames by message.
  if (reader)
    SetPropA(window, kSectionReaderProperty, reinterpret_cast<HANDLE>(1));
  else
    RemovePropA(window, kSectionReaderProperty);
  markedWindow_ = reader ? window : nullptr;
}

void CVideoData::CloseSection() {
  section_.Close();
  MarkReader(false);
}

int CVideoData::FillSample(BYTE* data, std::size_t length, std::int32_t width, std::int32_t height,
                           std::int32_t bit, ReadResult* shown) {
  {
    CriticalSectionLock lock(lock_);
    m_infoDst.width = width;
    m_infoDst.height = height;
    m_infoDst.bit = bit;
  }
  // The section is read without the lock: only this thread touches it.
  CSampleSink sink(data, length, width, height, bit);
  const ReadResult read = section_.Read(sink, GetTickCount());
  MarkReader(section_.IsOpen() && section_.ProducerAlive());
  if (shown) *shown = read.status == ReadStatus::kCopied ? read : ReadResult{};
  if (read.status == ReadStatus::kCopied) return 1;
  CriticalSectionLock lock(lock_);
  const CVBufItem* slot = buffers_.Slot(buffers_.SelectSlot(CVBufList::Mode::kRead, GetTickCount()));
  if (!slot || !slot->buffer()) return 0;
  return CopyVideoBuf(data, length, width, height, bit, slot->buffer(), slot->size(), slot->format().width,
                      slot->format().height, slot->format().bit);
}

bool CVideoData::SenderAlive(DWORD now) const {
  const DWORD last = m_dwLastRecv.load();
  if (last != 0 && now - last <= kNoSignalAfterMs) return true;
  return section_.ProducerAlive();
}

CamVideoInfo CVideoData::OutputFormat() {
  CriticalSectionLock lock(lock_);
  return m_infoDst;
}

CamVideoInfo CVideoData::SourceInfo() {
  CriticalSectionLock lock(lock_);
  return m_infoSrc;
}

int CVideoData::UpdateRegInfo() {
  UniqueRegKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kCameraSettingsKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return 0;
  // Four raw bytes of whatever type; a longer value counts as missing.
  const auto read = [&key](const char* name) -> std::optional<std::uint32_t> {
    DWORD value = 0, size = sizeof value;
    if (RegQueryValueExA(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
        ERROR_SUCCESS)
      return std::nullopt;
    return value;
  };
  StoredCameraSettings stored;
  stored.keyOpened = true;
  stored.width = read(kValueWidth);
  stored.height = read(kValueHeight);
  stored.bit = read(kValueBit);
  stored.fps = read(kValueFps);
  const CamVideoInfo decided = DecideCameraFormat(stored);
  CriticalSectionLock lock(lock_);
  m_infoDst = decided;
  return 1;
}

void CVideoData::EndThread(DWORD timeoutMs) {
  if (m_hThread) {
    m_hWnd = nullptr;  // the thread destroys the window as it ends
    LONG running = 1;
    m_ThreadState.compare_exchange_strong(running, -1);  // never over the thread's own 0
    // Waiting on the thread itself, even one whose state word already says it ended,
    // guarantees it has left this module's code before the object, and perhaps the
    // module, goes away.
    if (WaitForSingleObject(m_hThread.Get(), timeoutMs) == WAIT_TIMEOUT) {
      TerminateThread(m_hThread.Get(), 0);
      WaitForSingleObject(m_hThread.Get(), 1000);
      m_ThreadState = 0;
    }
  }
  m_hThread.Reset();
  m_hWnd = nullptr;
}

}  // namespace halvik::camera
