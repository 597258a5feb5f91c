#include "transport/section_view.h"

#include <sddl.h>

#include "transport/frame_section.h"

namespace halvik::section {
namespace {

constexpr DWORD kRetryMs = 1000;

// Tests stand in for a client whose namespace does not hold the section (an
// application container sees only its own): the name is then never found. Looked up at
// each try, which costs about as little as the try itself.
bool SectionUnreachable() {
  char value[4];
  return GetEnvironmentVariableA("HALVIK_TEST_SECTION_UNREACHABLE", value, sizeof value) != 0;
}

}  // namespace

bool CommittedView(const void* view, std::uint64_t* mapped) {
  MEMORY_BASIC_INFORMATION region{};
  if (!view || VirtualQuery(view, &region, sizeof region) != sizeof region) return false;
  if (region.State != MEM_COMMIT) return false;
  // The size the system mapped, not the size the section claims: every check uses it.
  *mapped = region.RegionSize;
  return true;
}

UniqueHandle CreateSectionMapping(const std::string& name, const std::string& sddl, bool* existed) {
  *existed = false;
  UniqueLocalMem descriptor;
  if (sddl.empty() ||
      !ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, descriptor.Put(), nullptr))
    return UniqueHandle();
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.Get(), FALSE};
  UniqueHandle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE,
                                          static_cast<DWORD>(kSectionSize >> 32), static_cast<DWORD>(kSectionSize),
                                          name.c_str()));
  // Read before the descriptor is freed, which may set the last error again.
  *existed = mapping && GetLastError() == ERROR_ALREADY_EXISTS;
  return mapping;
}

void CSectionView::Refuse(DWORD now) {
  Close();
  refused_ = true;
  refusedAt_ = now;
}

bool CSectionView::Open(DWORD now) {
  if (IsOpen()) return true;
  if (refused_ && now - refusedAt_ < kRetryMs) return false;
  refused_ = false;
  if (SectionUnreachable()) return false;
  UniqueHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, SectionName().c_str()));
  if (!mapping) return false;  // no producer yet: looked for again at the next sample
  UniqueMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
  std::uint64_t mapped = 0;
  if (!view || !CommittedView(view.Get(), &mapped)) {
    Refuse(now);
    return false;
  }
  mapped_ = mapped;
  mapping_ = std::move(mapping);
  view_ = std::move(view);
  return true;
}

void CSectionView::Close() {
  view_.Reset();
  mapping_.Reset();
  mapped_ = 0;
  alive_ = false;
}

ReadResult CSectionView::Read(FrameSink& sink, DWORD now) {
  if (!Open(now)) return ReadResult{};
  alive_ = section::ProducerAlive(view_.Get(), mapped_, now);
  // A dead or foreign section is let go at once, so that the name is free again for a
  // producer of ours once every client has done the same.
  if (!alive_) {
    Refuse(now);
    return ReadResult{};
  }
  return ReadNewest(view_.Get(), mapped_, now, sink);
}

}  // namespace halvik::section
