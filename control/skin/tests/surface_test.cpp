// The off-screen surface lets go of its bitmap the way Windows requires: the context's
// first bitmap is selected back before the surface's own is deleted. Wine deletes a
// selected bitmap once it is deselected, which hides the leak, so the test plays Windows'
// rule: a delete of the bitmap still selected into the surface's context is refused.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>

#include "control/skin/skin_bitmap.h"
#include "tests/support/import_hook.h"

namespace halvik::ui {
namespace {

HDC watchedDc = nullptr;
int refusedDeletes = 0;
halvik::test::ImportHook* deleteHook = nullptr;

BOOL WINAPI DeleteObjectAsWindows(HGDIOBJ object) {
  if (watchedDc && object && GetCurrentObject(watchedDc, OBJ_BITMAP) == object) {
    ++refusedDeletes;
    return FALSE;
  }
  return deleteHook->Original<BOOL(WINAPI*)(HGDIOBJ)>()(object);
}

TEST(OffscreenSurfaceTest, ItsBitmapIsDeselectedBeforeItIsDeleted) {
  halvik::test::ImportHook hook(GetModuleHandleA(nullptr), "gdi32.dll", "DeleteObject",
                                reinterpret_cast<void*>(&DeleteObjectAsWindows));
  ASSERT_TRUE(hook.Installed());
  deleteHook = &hook;
  struct Case {
    const char* how;
    std::function<void(std::unique_ptr<OffscreenSurface>&, HDC screen)> letGo;
  };
  const Case cases[] = {
      {"destroyed", [](std::unique_ptr<OffscreenSurface>& surface, HDC) { surface.reset(); }},
      {"reset", [](std::unique_ptr<OffscreenSurface>& surface, HDC) { surface->Reset(); }},
      {"resized", [](std::unique_ptr<OffscreenSurface>& surface, HDC screen) { surface->Begin(screen, {80, 40}); }},
  };
  const HDC screen = GetDC(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    refusedDeletes = 0;
    auto surface = std::make_unique<OffscreenSurface>();
    watchedDc = surface->Begin(screen, {64, 48});
    ASSERT_TRUE(watchedDc);
    const HGDIOBJ bitmap = GetCurrentObject(watchedDc, OBJ_BITMAP);
    c.letGo(surface, screen);
    watchedDc = nullptr;
    EXPECT_EQ(refusedDeletes, 0) << "the bitmap was deleted while still selected";
    EXPECT_EQ(GetObjectType(bitmap), 0u) << "the bitmap is left behind";
  }
  ReleaseDC(nullptr, screen);
  deleteHook = nullptr;
}

}  // namespace
}  // namespace halvik::ui
