#include "transport/section_producer.h"

#include <sddl.h>

#include "common/trace.h"
#include "common/win/clock.h"
#include "transport/frame_section.h"
#include "transport/section_view.h"

namespace halvik::section {
namespace {

constexpr DWORD kRetryMs = 1000;
// Access masks of a section: everything, and query plus map-for-reading.
constexpr DWORD kSectionAllAccess = 0xF001F;
constexpr DWORD kSectionReadOnly = SECTION_QUERY | SECTION_MAP_READ;

std::string UserSidText() {
  UniqueHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put())) return {};
  alignas(8) BYTE buffer[256];
  DWORD length = 0;
  if (!GetTokenInformation(token.Get(), TokenUser, buffer, sizeof buffer, &length)) return {};
  char* text = nullptr;
  if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) return {};
  std::string sid = text;
  LocalFree(text);
  return sid;
}

// Whether a producer's process still runs. One we may not open runs as someone else.
bool ProcessRuns(std::uint32_t pid) {
  if (pid == 0) return false;
  UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  return WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

// A section left by a producer that is gone, still held open by its clients: ours to
// take over when it has our layout, every page there, and we may write it.
bool TakeOver(void* view) {
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(view, &region, sizeof region) != sizeof region || region.State != MEM_COMMIT) return false;
  return section::ClaimSection(view, region.RegionSize, GetCurrentProcessId(), GetTickCount(), &ProcessRuns);
}

}  // namespace

std::string SectionSecurityText() {
  const std::string user = UserSidText();
  if (user.empty()) return {};
  char text[512];
  wsprintfA(text, "D:P(A;;0x%lX;;;%s)(A;;0x%lX;;;SY)(A;;0x%lX;;;WD)(A;;0x%lX;;;S-1-15-2-1)",
            kSectionAllAccess, user.c_str(), kSectionAllAccess, kSectionReadOnly, kSectionReadOnly);
  return text;
}

bool CSectionProducer::Ensure() {
  if (IsOpen()) return true;
  const DWORD now = GetTickCount();
  if (tried_ && now - lastTry_ < kRetryMs) return false;
  tried_ = true;
  lastTry_ = now;
  return Create();
}

bool CSectionProducer::Create() {
  if (reach_ == Reach::kJoinGlobal) return Join();
  const std::string name = section::SectionName();
  bool existed = false;
  UniqueHandle mapping = section::CreateSectionMapping(name, SectionSecurityText(), &existed);
  if (!mapping) {
    Trace("ERROR Section (CreateFileMapping -> NULL, %lu)", GetLastError());
    return false;
  }
  UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 0));
  if (existed && !(view && TakeOver(view.Get()))) {
    // Someone else's, or a live producer's: not a byte goes in.
    if (!refusalTraced_) Trace("ERROR Section (ERROR_ALREADY_EXISTS): %s was not created here, not written", name.c_str());
    refusalTraced_ = true;
    return false;
  }
  if (!view) {
    Trace("ERROR Section (MapViewOfFile -> NULL)");
    return false;
  }
  if (existed)
    Trace("Section: %s taken over from a producer that is gone", name.c_str());
  else
    section::InitSection(view.Get(), section::kSectionSize, GetCurrentProcessId(), GetTickCount());
  return Start(std::move(mapping), std::move(view));
}

bool CSectionProducer::Join() {
  const std::string name = section::GlobalSectionName();
  UniqueHandle mapping(OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name.c_str()));
  if (!mapping) return false;  // no camera made it (yet): looked for again in a second
  UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 0));
  // Checked as a reader checks it, and claimed only from a producer that is gone.
  if (!view || !TakeOver(view.Get())) {
    if (!refusalTraced_) Trace("Section: %s is not ours or another producer lives there, left alone", name.c_str());
    refusalTraced_ = true;
    return false;
  }
  Trace("Section: %s joined", name.c_str());
  return Start(std::move(mapping), std::move(view));
}

bool CSectionProducer::Start(UniqueHandle mapping, UniqueMappedView view) {
  UniqueHandle stop(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!stop) {
    Trace("ERROR Section (CreateEvent -> NULL)");
    return false;
  }
  frameNumber_ = 0;
  section::Beat(view.Get(), state_.load(), GetTickCount());
  mapping_ = std::move(mapping);
  view_ = std::move(view);
  stop_ = std::move(stop);
  beater_.Reset(CreateThread(nullptr, 64 * 1024, &CSectionProducer::BeatThread, this,
                             STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!beater_) {
    Close();
    Trace("ERROR Section (CreateThread -> NULL)");
    return false;
  }
  refusalTraced_ = false;
  return true;
}

DWORD WINAPI CSectionProducer::BeatThread(void* self) {
  auto* producer = static_cast<CSectionProducer*>(self);
  // Touches only the view, which outlives this thread.
  while (WaitForSingleObject(producer->stop_.Get(), section::kHeartbeatMs) == WAIT_TIMEOUT)
    section::Beat(producer->view_.Get(), producer->state_.load(), GetTickCount());
  return 0;
}

void CSectionProducer::Close() {
  if (beater_) {
    SetEvent(stop_.Get());
    WaitForSingleObject(beater_.Get(), INFINITE);
    beater_.Reset();
  }
  if (view_) section::Beat(view_.Get(), section::kStopped, GetTickCount());
  view_.Reset();
  mapping_.Reset();
  stop_.Reset();
}

void CSectionProducer::SetState(std::uint32_t state) {
  state_.store(state);
  // At once, not at the next beat: a camera deciding whether to wait looks now.
  if (view_) section::Beat(view_.Get(), state, GetTickCount());
}

bool CSectionProducer::Publish(const void* data, std::uint64_t size, const CamVideoInfo& info) {
  if (!Ensure()) return false;
  if (++frameNumber_ == 0) frameNumber_ = 1;  // 0 marks a slot never written
  return section::Publish(view_.Get(), frameNumber_, GetTickCount(), info, data, size,
                          static_cast<std::uint64_t>(CounterNow()));
}

}  // namespace halvik::section
