// The one place that decides which language the user interface speaks, and the resource
// look-ups that follow from it. Every module that shows words (the control library, the
// tray application) finds its strings, dialogs and menus through these, so no code path
// asks "is this Japanese?" itself.
//
// The rule: Japanese when the user's UI language is Japanese, English otherwise. It is
// decided once per process. Tests set HALVIK_UI_LANGUAGE ("ja" or "en") to pick a
// language without changing the prefix; nothing else reads that variable.
#pragma once

#include <windows.h>

#include <string>

namespace halvik::win {

enum class UiLanguage { Japanese, English };

inline constexpr LANGID kJapaneseLangId = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
inline constexpr LANGID kEnglishLangId = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The rule itself, for tests: `override` is the switch's value or null.
UiLanguage UiLanguageFor(LANGID userUiLanguage, const char* override);

// The language of this process, chosen on first use.
UiLanguage ChosenUiLanguage();
LANGID LangIdOf(UiLanguage language);

// Resource `name` of `type` in the chosen language, else the Japanese one, else whatever
// language the module has it in; null when the module lacks it.
HRSRC FindUiResource(HMODULE module, LPCWSTR type, LPCWSTR name);

// String `id` in `language` as UTF-16; empty when that language lacks it.
std::wstring LoadStringIn(HMODULE module, UINT id, LANGID language);
// String `id` in the chosen language; a missing or empty translation falls back to the
// Japanese text, and a text only in English shows in Japanese too: never an empty string
// where the module has the text at all.
std::wstring LoadUiString(HMODULE module, UINT id);

// Dialog template `id` in the chosen language (see FindUiResource), for the *Indirect*
// dialog functions; null when missing. The memory belongs to the module.
LPCDLGTEMPLATEW LoadUiDialog(HMODULE module, UINT id);
// Menu `id` in the chosen language; the caller destroys it.
HMENU LoadUiMenu(HMODULE module, UINT id);

}  // namespace halvik::win
