/*
 * Chooses Japanese or English once per process and loads strings, dialogs and menus from a
 * module's resources to match. Dialogs and menus share a search that falls back by whole resource.
 * Strings fall back text by text, because a block can exist in a language while the wanted slot is
 * empty.
 */
#include "common/win/ui_language.h"

#include <cstdlib>
#include <cstring>

namespace halvik::win {
namespace {

// The numeric resource types: RT_STRING and its kin are ANSI names in this build.
constexpr WORD kMenuType = 4;
constexpr WORD kDialogType = 5;
constexpr WORD kStringType = 6;


// A null resource gives null, so callers need not check their search first. The bytes belong to
// the module: nothing is freed, and they last only while it stays loaded.
const void* ResourceBytes(HMODULE module, HRSRC resource, DWORD* size) {
  if (!resource) return nullptr;
  HGLOBAL loaded = LoadResource(module, resource);
  if (!loaded) return nullptr;
  if (size) *size = SizeofResource(module, resource);
  return LockResource(loaded);
}

}  // namespace

UiLanguage UiLanguageFor(LANGID userUiLanguage, const char* override) {
  if (override && std::strcmp(override, "ja") == 0) return UiLanguage::Japanese;
  if (override && std::strcmp(override, "en") == 0) return UiLanguage::English;
  return PRIMARYLANGID(userUiLanguage) == LANG_JAPANESE ? UiLanguage::Japanese : UiLanguage::English;
}

UiLanguage ChosenUiLanguage() {
  // Worked out on the first call and kept, so later changes to the variable have no effect.
  static const UiLanguage chosen = UiLanguageFor(GetUserDefaultUILanguage(), std::getenv("HALVIK_UI_LANGUAGE"));
  return chosen;
}

LANGID LangIdOf(UiLanguage language) {
  return language == UiLanguage::Japanese ? kJapaneseLangId : kEnglishLangId;
}

HRSRC FindUiResource(HMODULE module, LPCWSTR type, LPCWSTR name) {
  if (HRSRC found = FindResourceExW(module, type, name, LangIdOf(ChosenUiLanguage()))) return found;
  if (HRSRC found = FindResourceExW(module, type, name, kJapaneseLangId)) return found;
  // Last resort: whatever language the system's own search picks. This call takes name before
  // type, the reverse of FindResourceExW.
  return FindResourceW(module, name, type);
}

// Id 100 lies in block (100 >> 4) + 1 = 7 at index 100 & 15 = 4, so four entries are stepped over.
// A missing block, or an entry running past its end, gives an empty string.
std::wstring LoadStringIn(HMODULE module, UINT id, LANGID language) {
  // A string table resource is a block of 16 strings, each a length then UTF-16 units.
  const HRSRC block = FindResourceExW(module, MAKEINTRESOURCEW(kStringType), MAKEINTRESOURCEW((id >> 4) + 1), language);
  DWORD size = 0;
  const auto* units = static_cast<const WCHAR*>(ResourceBytes(module, block, &size));
  if (!units) return {};
  const WCHAR* end = units + size / sizeof(WCHAR);
  const WCHAR* at = units;
  for (UINT index = 0; index < (id & 15); ++index) {
    if (at >= end) return {};
    at += 1 + *at;
  }
  if (at >= end || at + 1 + *at > end) return {};
  return std::wstring(at + 1, *at);
}

std::wstring LoadUiString(HMODULE module, UINT id) {
  const LANGID chosen = LangIdOf(ChosenUiLanguage());
  std::wstring text = LoadStringIn(module, id, chosen);
  if (text.empty() && chosen != kJapaneseLangId) text = LoadStringIn(module, id, kJapaneseLangId);
  // A text only in English (a table left unmarked is taken as US English) still shows in
  // a Japanese UI rather than nothing.
  if (text.empty() && chosen != kEnglishLangId) text = LoadStringIn(module, id, kEnglishLangId);
  return text;
}

LPCDLGTEMPLATEW LoadUiDialog(HMODULE module, UINT id) {
  const HRSRC found = FindUiResource(module, MAKEINTRESOURCEW(kDialogType), MAKEINTRESOURCEW(id));
  return static_cast<LPCDLGTEMPLATEW>(ResourceBytes(module, found, nullptr));
}

// Builds a new menu from the template, which the caller then owns.
HMENU LoadUiMenu(HMODULE module, UINT id) {
  const HRSRC found = FindUiResource(module, MAKEINTRESOURCEW(kMenuType), MAKEINTRESOURCEW(id));
  const void* bytes = ResourceBytes(module, found, nullptr);
  return bytes ? LoadMenuIndirectW(bytes) : nullptr;
}

}  // namespace halvik::win
