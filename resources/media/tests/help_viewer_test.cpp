// The compiled help opened the way the library opens it (HtmlHelp, contents tab, no
// caller window): the system's help viewer must read the file, take its Japanese title
// and list every topic in its contents tree.
#include <windows.h>
#include <commctrl.h>
#include <htmlhelp.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

std::wstring Wide(const std::string& ansi) {
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
  std::wstring wide(n > 0 ? n : 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), n);
  wide.resize(wide.size() - 1);
  return wide;
}

BOOL CALLBACK FindTree(HWND child, LPARAM found) {
  wchar_t name[64] = {};
  GetClassNameW(child, name, 64);
  if (std::wstring(name) != WC_TREEVIEWW) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

std::vector<std::wstring> TopLevelItems(HWND tree) {
  std::vector<std::wstring> texts;
  for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
       item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    wchar_t text[260] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 260;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    texts.push_back(text);
  }
  return texts;
}

TEST(HelpViewer, ShowsTheTitleAndEveryTopicOfTheContents) {
  const std::wstring path = Wide(halvik::test::SiblingPath("Tollan.chm"));
  HWND help = HtmlHelpW(nullptr, path.c_str(), HH_DISPLAY_TOC, 0);
  ASSERT_NE(help, nullptr);

  wchar_t title[128] = {};
  GetWindowTextW(help, title, 128);
  EXPECT_EQ(std::wstring(title), L"Pavoluna ヘルプ");

  // The viewer fills its contents tree as it starts; wait for the tree to hold the topics.
  HWND tree = nullptr;
  std::vector<std::wstring> items;
  const DWORD start = GetTickCount();
  while (items.size() < 7 && GetTickCount() - start < 10000) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (!tree) EnumChildWindows(help, FindTree, reinterpret_cast<LPARAM>(&tree));
    if (tree) items = TopLevelItems(tree);
    Sleep(20);
  }
  ASSERT_NE(tree, nullptr) << "no contents tree";
  EXPECT_EQ(items, (std::vector<std::wstring>{L"Pavoluna ヘルプ", L"アプリケーションの起動と終了",
                                              L"簡単設定（セットアップウィザード）", L"ツールバー", L"プロファイル",
                                              L"設定", L"カメラを使えるアプリケーション"}));
  HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
}

}  // namespace
