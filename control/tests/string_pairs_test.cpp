// The library's string table in both languages, read from the built Merrow.dll: every
// Japanese text has an English one, and a translated format takes the same printf
// conversions in the same order, so a box never formats an argument the wrong way.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "common/win/ui_language.h"
#include "control/tests/ui_words.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

using win::kEnglishLangId;
using win::kJapaneseLangId;

// The printf conversions of `text` in order, each with its flags, width, precision and
// length ("%02d", "%s", "%x"); "%%" is a plain percent sign.
std::vector<std::wstring> Conversions(const std::wstring& text) {
  std::vector<std::wstring> found;
  for (std::size_t at = text.find(L'%'); at != std::wstring::npos; at = text.find(L'%', at)) {
    std::size_t end = at + 1;
    if (end < text.size() && text[end] == L'%') {
      at = end + 1;
      continue;
    }
    while (end < text.size() && std::wstring_view(L"-+ #0123456789.*hlLzjtI").find(text[end]) != std::wstring_view::npos) {
      ++end;
    }
    if (end < text.size()) ++end;  // the conversion letter
    found.push_back(text.substr(at, end - at));
    at = end;
  }
  return found;
}

TEST(StringPairs, ConversionsAreReadAsPrintfReadsThem) {
  const struct Case {
    const wchar_t* text;
    std::vector<std::wstring> conversions;
  } cases[] = {
      {L"no conversion", {}},
      {L"100%% sure", {}},
      {L"\"%s\" (%d, %d)", {L"%s", L"%d", L"%d"}},
      {L"%02d:%02d", {L"%02d", L"%02d"}},
      {L"[Error Code=%x]", {L"%x"}},
      {L"%ls then %I64u", {L"%ls", L"%I64u"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Conversions(c.text), c.conversions) << test::Utf8(c.text);
}

BOOL CALLBACK AddBlock(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<UINT>*>(param)->push_back(LOWORD(name));
  return TRUE;
}

// Every string id of the module, in either language.
std::vector<UINT> StringIds(HMODULE module) {
  std::vector<UINT> blocks;
  EnumResourceNamesW(module, MAKEINTRESOURCEW(6), AddBlock, reinterpret_cast<LONG_PTR>(&blocks));
  std::vector<UINT> ids;
  for (const UINT block : blocks) {
    for (UINT id = (block - 1) * 16; id < block * 16; ++id) {
      if (!win::LoadStringIn(module, id, kJapaneseLangId).empty() || !win::LoadStringIn(module, id, kEnglishLangId).empty()) {
        ids.push_back(id);
      }
    }
  }
  return ids;
}

class StringPairsInLibrary : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExA(test::SiblingPath("Merrow.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module_);
    ids_ = StringIds(module_);
    ASSERT_GT(ids_.size(), 60u) << "the library's table and its toolbar's tips";
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
  std::vector<UINT> ids_;
};

TEST_F(StringPairsInLibrary, EveryTextIsInBothLanguages) {
  for (const UINT id : ids_) {
    EXPECT_FALSE(win::LoadStringIn(module_, id, kJapaneseLangId).empty()) << "string " << id << " lacks its Japanese text";
    EXPECT_FALSE(win::LoadStringIn(module_, id, kEnglishLangId).empty()) << "string " << id << " lacks its English text";
  }
}

TEST_F(StringPairsInLibrary, BothLanguagesTakeTheSameConversions) {
  int formats = 0;
  for (const UINT id : ids_) {
    const std::wstring japanese = win::LoadStringIn(module_, id, kJapaneseLangId);
    const std::wstring english = win::LoadStringIn(module_, id, kEnglishLangId);
    if (japanese.empty() || english.empty()) continue;
    EXPECT_EQ(Conversions(english), Conversions(japanese))
        << "string " << id << ": \"" << test::Utf8(english) << "\" against \"" << test::Utf8(japanese) << "\"";
    if (!Conversions(japanese).empty()) ++formats;
  }
  EXPECT_GE(formats, 16) << "the formats of the boxes, the lists and the time (16 today) were all compared";
}

// The library's own look-up never hands out an empty text for an id the table has.
TEST_F(StringPairsInLibrary, EveryIdLoadsNonEmptyInTheChosenLanguage) {
  for (const UINT id : ids_) EXPECT_FALSE(win::LoadUiString(module_, id).empty()) << id;
}

// The pictures that carry words (the wizard's frame, its buttons and its choice buttons)
// have English twins at their id plus 10000, of the same size, so an English page lays out
// as a Japanese one; pictures without words have none.
TEST_F(StringPairsInLibrary, EveryWordedPictureHasAnEnglishTwinOfItsSize) {
  std::vector<UINT> worded = {2070, 2125, 2126, 2127};
  for (UINT id = 2072; id <= 2080; ++id) worded.push_back(id);
  for (UINT id = 2085; id <= 2093; ++id) worded.push_back(id);
  for (UINT id = 2099; id <= 2104; ++id) worded.push_back(id);
  for (UINT id = 2108; id <= 2116; ++id) worded.push_back(id);
  const auto size = [this](UINT id) {
    BITMAP info{};
    HBITMAP bitmap = LoadBitmapA(module_, MAKEINTRESOURCEA(id));
    if (bitmap) GetObjectA(bitmap, sizeof info, &info);
    if (bitmap) DeleteObject(bitmap);
    return std::pair<LONG, LONG>(info.bmWidth, info.bmHeight);
  };
  for (const UINT id : worded) {
    EXPECT_NE(size(id).first, 0) << id;
    EXPECT_EQ(size(id + 10000), size(id)) << "the English twin of picture " << id;
  }
  for (const UINT id : {2010u, 2071u, 2081u, 2084u, 2117u, 2122u}) {
    EXPECT_EQ(size(id + 10000).first, 0) << "picture " << id << " has no words, and no twin";
  }
}

}  // namespace
}  // namespace halvik
