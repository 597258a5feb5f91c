// Another process that talks nonsense to the camera's receiver window: announcements of
// the wrong length, frames of any length, unknown codes. The client application must
// survive all of it; and one that tries to close every receiver window. Or one that
// creates the shared frame section's name first and fills it with nonsense of a kind,
// sets "<tag>-ready", waits for "<tag>-go" and ends with 1 if anyone wrote into it.
//   camera_hostile refused|frames|close
//   camera_hostile section <garbage|small|hugewidth|zeroslots|oddseq|reserved> <tag>
// The kinds with our layout (hugewidth, oddseq) keep beating, as a live producer would;
// "reserved" has its pages reserved and none committed.
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "camera/core/video_data.h"
#include "camera/tests/frames.h"
#include "common/win/owners.h"
#include "transport/camera_transport.h"
#include "transport/frame_section.h"

namespace {

constexpr DWORD kBeyondStack = 96u << 20;

LRESULT Send(HWND window, ULONG_PTR code, const void* data, DWORD length, bool* answered) {
  COPYDATASTRUCT copy{code, length, const_cast<void*>(data)};
  DWORD_PTR reply = 0;
  *answered = SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG,
                                  10000, &reply) != 0;
  return static_cast<LRESULT>(reply);
}

// Writes a section of the given kind; false for an unknown kind.
bool Spoil(const std::string& kind, std::uint8_t* bytes, std::uint64_t size) {
  using namespace halvik::section;
  if (kind == "garbage") {
    std::memset(bytes, 0xA5, size);
    return true;
  }
  if (kind == "small") {  // a header that claims more than was mapped
    Header h{kMagic, kVersion, kHeaderSize, kSlotCount, kSectionSize, kSlotBytes, kHeaderSize, kSlotHeaderSize,
             kPixelsOffset, 1, kSending, GetTickCount(), {}};
    std::memcpy(bytes, &h, sizeof h);
    return true;
  }
  InitSection(bytes, size, GetCurrentProcessId(), GetTickCount());
  const std::vector<std::uint8_t> frame = halvik::test::NumberedFrame(640, 480, 9);
  for (std::uint32_t n = 1; n <= 3; ++n) Publish(bytes, n, GetTickCount(), {640, 480, 24, 30}, frame.data(), frame.size());
  auto* header = reinterpret_cast<Header*>(bytes);
  auto* slots = reinterpret_cast<Slot*>(bytes + kHeaderSize);
  if (kind == "zeroslots") {
    header->slotCount = 0;
  } else if (kind == "hugewidth") {
    for (std::uint32_t i = 0; i < kSlotCount; ++i) slots[i].width = 0x7FFFFFFF;
  } else if (kind == "oddseq") {
    for (std::uint32_t i = 0; i < kSlotCount; ++i) slots[i].sequence |= 1;
  } else {
    return false;
  }
  return true;
}

bool StillReserved(const void* view) {
  MEMORY_BASIC_INFORMATION region{};
  return VirtualQuery(view, &region, sizeof region) == sizeof region && region.State == MEM_RESERVE;
}

int HoldSection(const std::string& kind, const std::string& tag) {
  using halvik::section::Header;
  const bool reserved = kind == "reserved";
  const std::uint64_t size = kind == "small" ? 4096 : halvik::section::kSectionSize;
  halvik::UniqueHandle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr,
                                                  PAGE_READWRITE | (reserved ? SEC_RESERVE : 0), 0,
                                                  static_cast<DWORD>(size), halvik::section::SectionName().c_str()));
  if (!mapping || GetLastError() == ERROR_ALREADY_EXISTS) return 3;
  halvik::UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 0));
  if (!view) return 3;
  auto* bytes = static_cast<std::uint8_t*>(view.Get());
  if (!reserved && !Spoil(kind, bytes, size)) return 2;
  const bool beats = kind == "hugewidth" || kind == "oddseq";
  std::vector<std::uint8_t> before;
  if (!reserved) before.assign(bytes, bytes + size);
  halvik::UniqueHandle ready(CreateEventA(nullptr, TRUE, FALSE, (tag + "-ready").c_str()));
  halvik::UniqueHandle go(CreateEventA(nullptr, TRUE, FALSE, (tag + "-go").c_str()));
  SetEvent(ready.Get());
  for (DWORD waited = 0; waited < 120000; waited += 50) {
    if (WaitForSingleObject(go.Get(), 50) == WAIT_OBJECT_0) break;
    if (beats) halvik::section::Beat(bytes, halvik::section::kSending, GetTickCount());
  }
  if (reserved) return StillReserved(bytes) ? 0 : 1;
  // The beat is ours; every other byte must be as it was.
  std::memcpy(before.data() + offsetof(Header, heartbeat), bytes + offsetof(Header, heartbeat), sizeof(std::uint32_t));
  return std::memcmp(before.data(), bytes, size) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "section") return HoldSection(argv[2], argv[3]);
  if (argc != 2) return 2;
  const std::string mode = argv[1];
  HWND window = FindWindowExA(nullptr, nullptr, halvik::kReceiverWindowClass, nullptr);
  if (!window) return 3;
  if (mode == "close") {
    for (HWND each = window; each; each = FindWindowExA(nullptr, each, halvik::kReceiverWindowClass, nullptr)) {
      PostMessageA(each, WM_CLOSE, 0, 0);
      PostMessageA(each, WM_SYSCOMMAND, SC_CLOSE, 0);
      DWORD_PTR ignored = 0;
      SendMessageTimeoutA(each, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    }
    return 0;
  }

  struct Message {
    ULONG_PTR code;
    DWORD length;
    bool nullData;
    bool mustAnswer = true;
  };
  // Input the receiver refuses: nothing may change.
  const std::vector<Message> refused = {
      {halvik::SENDDATATYPE_SETINFO, 15, false}, {halvik::SENDDATATYPE_SETINFO, 17, false},
      {halvik::SENDDATATYPE_SETINFO, 0, true},   {halvik::SENDDATATYPE_SETINFO, 16, true},
      {2, 16, false},                            {9, 100, false},
      {14, 1, false},                            {0xFFFFFFFF, 16, false},
      {halvik::SENDDATATYPE_GETWIDTH, 0, true},  {halvik::SENDDATATYPE_FRAME, halvik::camera::kMaxFramePayload + 1, false},
  };
  // Frames of lengths no announced format implies: stored as they came, never overrun.
  const std::vector<Message> frames = {
      {halvik::SENDDATATYPE_FRAME, 0, true},     {halvik::SENDDATATYPE_FRAME, 1, false},
      {halvik::SENDDATATYPE_FRAME, 7, false},    {halvik::SENDDATATYPE_FRAME, 921599, false},
      {halvik::SENDDATATYPE_FRAME, 921601, false}, {halvik::SENDDATATYPE_FRAME, 24000000, false},
      {halvik::SENDDATATYPE_FRAME, halvik::camera::kMaxFramePayload, false},
      // Beyond what the receiver's stack can hold: the system may not deliver it at all.
      {halvik::SENDDATATYPE_FRAME, kBeyondStack, false, false},
  };
  const std::vector<Message>& messages = mode == "refused" ? refused : frames;
  std::vector<unsigned char> bytes(kBeyondStack, 0xA5);
  int failures = 0;
  for (const Message& m : messages) {
    bool answered = false;
    const LRESULT reply = Send(window, m.code, m.nullData ? nullptr : bytes.data(), m.length, &answered);
    std::printf("code=%lu len=%lu answered=%d reply=%ld\n", static_cast<unsigned long>(m.code),
                static_cast<unsigned long>(m.length), answered ? 1 : 0, static_cast<long>(reply));
    if ((m.mustAnswer && !answered) || !IsWindow(window)) ++failures;
  }
  std::fflush(stdout);
  return failures ? 1 : 0;
}
