// The records cross the engine's interface by pointer between separately built modules,
// so their layout must not drift.
#include <gtest/gtest.h>

#include <cstddef>

#include "engine/quenby.h"

namespace halvik::engine {
namespace {

constexpr std::size_t kPtr = sizeof(void*);

TEST(EngineRecords, LayoutMatchesTheInterface) {
  EXPECT_EQ(offsetof(CapDst, nFps), 8u);
  EXPECT_EQ(offsetof(CapDst, hPreviewWnd), kPtr == 8 ? 16u : 12u);
  EXPECT_EQ(offsetof(CapDst, bPreviewOnly), offsetof(CapDst, hPreviewWnd) + kPtr);
  EXPECT_EQ(offsetof(CapDst, szStillImagePath), offsetof(CapDst, bPreviewOnly) + 4);
  EXPECT_EQ(sizeof(CapDst::szStillImagePath), 260u);

  // The source is 24 bytes on 32-bit Windows: kind, window handle, area.
  EXPECT_EQ(sizeof(CapSrc), kPtr == 8 ? 32u : 24u);
  EXPECT_EQ(offsetof(CapSrc, window.hWnd), kPtr);
  EXPECT_EQ(offsetof(CapSrc, window.rcArea), 2 * kPtr);
  EXPECT_EQ(offsetof(CapSrc, desktop.rcArea), offsetof(CapSrc, window.hWnd));
  EXPECT_EQ(offsetof(CapSrc, movie.pszFilePath), offsetof(CapSrc, window.hWnd));

  EXPECT_EQ(sizeof(CapFileInfo), 20u);
  EXPECT_EQ(sizeof(CapExecInfo), 12u);
}

TEST(EngineRecords, PublicStateOfWorkerStates) {
  EXPECT_EQ(PublicState(kWorkerNone), kCapStateNone);
  EXPECT_EQ(PublicState(kWorkerStopped), kCapStateStopped);
  EXPECT_EQ(PublicState(kWorkerRunning), kCapStateRunning);
  EXPECT_EQ(PublicState(kWorkerPaused), kCapStatePaused);
  EXPECT_EQ(PublicState(7), kCapStateNone);
  EXPECT_EQ(PublicState(-1), kCapStateNone);
}

}  // namespace
}  // namespace halvik::engine
