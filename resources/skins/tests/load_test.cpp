// Loads the skins the way the library will, from the resources of a module built with
// both fragments (this test program): every bitmap through LoadBitmap and as a 24-bit
// DIB section of its size, every icon group with exactly a 16 x 16 and a 32 x 32 image.
#include <gtest/gtest.h>
#include <windows.h>

#include <iterator>
#include <set>

#include "common/win/owners.h"
#include "skin_table.h"

namespace {

struct GdiObjectTraits {
  using Raw = HGDIOBJ;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw o) { return o != nullptr; }
  static void Close(Raw o) { DeleteObject(o); }
};
using UniqueGdiObject = halvik::UniqueResource<GdiObjectTraits>;

struct IconTraits {
  using Raw = HICON;
  static Raw Empty() { return nullptr; }
  static bool IsValid(Raw i) { return i != nullptr; }
  static void Close(Raw i) { DestroyIcon(i); }
};
using UniqueIcon = halvik::UniqueResource<IconTraits>;

HMODULE Self() { return GetModuleHandleW(nullptr); }

TEST(SkinResources, EveryBitmapLoadsAtItsSizeWithTwentyFourBits) {
  for (const auto& [id, want] : skins::ExpectedBitmaps()) {
    SCOPED_TRACE(id);
    UniqueGdiObject plain(LoadBitmapW(Self(), MAKEINTRESOURCEW(id)));
    ASSERT_TRUE(plain);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(plain.Get(), sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, want.w);
    EXPECT_EQ(bm.bmHeight, want.h);

    UniqueGdiObject dib(LoadImageW(Self(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_TRUE(dib);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(dib.Get(), sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBmih.biBitCount, 24);
    EXPECT_EQ(ds.dsBmih.biCompression, static_cast<DWORD>(BI_RGB));
  }
}

// The sizes listed in an icon group's directory (GRPICONDIR: 6 bytes, then 14 per image).
std::set<int> GroupIconSizes(int id) {
  std::set<int> sizes;
  HRSRC found = FindResourceW(Self(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  if (!found) return sizes;
  const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(Self(), found)));
  const DWORD bytes = SizeofResource(Self(), found);
  if (!dir || bytes < 6) return sizes;
  const int count = dir[4] | dir[5] << 8;
  for (int i = 0; i < count && 6 + 14 * (i + 1) <= static_cast<int>(bytes); ++i) {
    const BYTE* entry = dir + 6 + 14 * i;
    sizes.insert(entry[0] == 0 ? 256 : entry[0]);
  }
  return sizes;
}

TEST(SkinResources, IconsHoldSixteenAndThirtyTwo) {
  const std::set<int> want(std::begin(skins::kIconSizes), std::end(skins::kIconSizes));
  for (int id : skins::kIcons) {
    SCOPED_TRACE(id);
    EXPECT_EQ(GroupIconSizes(id), want);
    for (int size : skins::kIconSizes) {
      UniqueIcon icon(static_cast<HICON>(LoadImageW(Self(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0)));
      ASSERT_TRUE(icon) << size;
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(icon.Get(), &info));
      UniqueGdiObject colour(info.hbmColor), mask(info.hbmMask);
      BITMAP bm{};
      ASSERT_TRUE(GetObjectW(colour.Get(), sizeof bm, &bm));
      EXPECT_EQ(bm.bmWidth, size);
      EXPECT_EQ(bm.bmHeight, size);
    }
  }
}

}  // namespace
