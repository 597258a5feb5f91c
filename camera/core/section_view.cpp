#include "camera/core/section_view.h"

namespace halvik::camera {
namespace {
constexpr DWORD kRetryMs = 1000;

// Milliseconds on the performance counter: the tick count may advance in steps of
// 15 ms, longer than the whole wait.
double CounterMs() {
  LARGE_INTEGER frequency{}, counter{};
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) return static_cast<double>(GetTickCount64());
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}
}  // namespace

bool CSectionView::Open(DWORD now) {
  if (IsOpen()) return true;
  if (tried_ && now - lastTry_ < kRetryMs) return false;
  tried_ = true;
  lastTry_ = now;
  UniqueHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, section::SectionName().c_str()));
  if (!mapping) return false;
  UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
  if (!view) return false;
  // The size the system mapped, not the size the section claims: every check uses it.
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(view.Get(), &region, sizeof region) != sizeof region) return false;
  mapped_ = region.RegionSize;
  mapping_ = std::move(mapping);
  view_ = std::move(view);
  return true;
}

void CSectionView::Close() {
  view_.Reset();
  mapping_.Reset();
  mapped_ = 0;
  alive_ = false;
  delivered_ = 0;
}

DWORD CSectionView::WaitForNextFrame(DWORD now, DWORD waitMs) {
  if (waitMs == 0 || !NextFrameDue(view_.Get(), mapped_, now, delivered_)) return now;
  const double deadline = CounterMs() + waitMs;
  do {
    Sleep(1);
  } while (NextFrameDue(view_.Get(), mapped_, GetTickCount(), delivered_) && CounterMs() < deadline);
  // The frame that came meanwhile is stamped later than `now`: judged against that, it
  // would count as older than any limit.
  return GetTickCount();
}

ReadResult CSectionView::Read(std::uint8_t* dst, std::size_t dstLen, std::int32_t width, std::int32_t height,
                              std::int32_t bit, DWORD now, DWORD waitMs) {
  if (!Open(now)) return ReadResult{};
  alive_ = section::ProducerAlive(view_.Get(), mapped_, now);
  // A dead or foreign section is let go at once, so that the name is free again for a
  // producer of ours once every client has done the same.
  if (!alive_) {
    Close();
    lastTry_ = now;
    return ReadResult{};
  }
  const DWORD readAt = WaitForNextFrame(now, waitMs);
  const ReadResult result = ReadNewest(view_.Get(), mapped_, readAt, dst, dstLen, width, height, bit);
  if (result.status == ReadStatus::kCopied) delivered_ = result.frameNumber;
  return result;
}

}  // namespace halvik::camera
