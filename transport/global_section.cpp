#include "transport/global_section.h"

#include <sddl.h>

#include "common/trace.h"
#include "transport/frame_section.h"
#include "transport/section_view.h"

namespace halvik::section {
namespace {

constexpr DWORD kSectionAllAccess = 0xF001F;
constexpr DWORD kSectionReadWrite = SECTION_QUERY | SECTION_MAP_READ | SECTION_MAP_WRITE;

// Tests stand in for a camera inside an ordinary application, which may not make
// global names (Wine lets every process make them).
bool GlobalNamesRefused() {
  char value[4];
  return GetEnvironmentVariableA("HALVIK_TEST_NO_GLOBAL_NAMES", value, sizeof value) != 0;
}

}  // namespace

std::string GlobalSectionSecurityText() {
  char text[256];
  wsprintfA(text, "D:P(A;;0x%lX;;;SY)(A;;0x%lX;;;LS)(A;;0x%lX;;;BA)(A;;0x%lX;;;IU)", kSectionAllAccess,
            kSectionAllAccess, kSectionAllAccess, kSectionReadWrite);
  return text;
}

bool CGlobalSection::Open() {
  if (IsOpen()) return true;
  const std::string name = GlobalSectionName();
  UniqueHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()));
  made_ = false;
  if (!mapping) {
    if (GlobalNamesRefused()) return false;
    bool existed = false;
    mapping = CreateSectionMapping(name, GlobalSectionSecurityText(), &existed);
    if (!mapping) return false;  // not allowed here: the caller reads the user's section
    // Made by another camera a moment ago: theirs to lay out.
    made_ = !existed;
  }
  UniqueMappedView view(MapViewOfFile(mapping.Get(), made_ ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, 0));
  std::uint64_t mapped = 0;
  if (!view || !CommittedView(view.Get(), &mapped)) return false;
  if (made_) {
    // Our layout with no producer: the producer claims it as one that is gone.
    InitSection(view.Get(), kSectionSize, 0, GetTickCount());
    Beat(view.Get(), kStopped, GetTickCount());
    Trace("Section: %s made", name.c_str());
  }
  mapped_ = mapped;
  mapping_ = std::move(mapping);
  view_ = std::move(view);
  return true;
}

void CGlobalSection::Close() {
  view_.Reset();
  mapping_.Reset();
  mapped_ = 0;
  made_ = false;
}

ReadResult CGlobalSection::Read(FrameSink& sink, DWORD now) const {
  if (!IsOpen()) return ReadResult{};
  return ReadNewest(view_.Get(), mapped_, now, sink);
}

bool CGlobalSection::ProducerAlive(DWORD now) const {
  return IsOpen() && section::ProducerAlive(view_.Get(), mapped_, now);
}

}  // namespace halvik::section
