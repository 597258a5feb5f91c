// What the setup wizard paints with besides its buttons: the frame and page backgrounds,
// the picture box with the choices' pictures, and the fonts of its texts. The wizard
// loads them when its window starts, before any page paints; the pages' choice columns
// add their pictures when the pages start. Painting only looks them up, so a repaint
// loads nothing.
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <string>

#include "control/skin/skin_bitmap.h"

namespace halvik::control {

// The wizard's own pictures.
inline constexpr UINT kWizardFrameBitmap = 2070;
// The page backgrounds: the pages with a choice column and picture box, and the others.
inline constexpr UINT kChoicePageBackground = 2071;
inline constexpr UINT kPlainPageBackground = 2121;
inline constexpr UINT kPictureFrameBitmap = 2084;

// The sizes of the wizard's texts, each one font.
enum WizardFont : size_t {
  kHeadingFont,  // the pages' headings
  kCaptionFont,  // the picture box's caption and the capture method's caption band
  kNoteFont,     // the note of the first page
  kWizardFontCount,
};

class CWizardSkin {
 public:
  CWizardSkin() = default;
  CWizardSkin(const CWizardSkin&) = delete;
  CWizardSkin& operator=(const CWizardSkin&) = delete;

  // The frame, the backgrounds and the picture frame from `instance`, and the fonts in
  // `face`. What fails to load is not drawn.
  void Load(HINSTANCE instance, const std::wstring& face);
  // Loads bitmap `id` of the same instance unless it is loaded already; 0 is none, and
  // nothing loads before Load.
  void AddBitmap(UINT id);

  // A loaded bitmap; null for one that is not loaded.
  HBITMAP Bitmap(UINT id) const;
  SIZE BitmapSize(UINT id) const { return ui::BitmapSize(Bitmap(id)); }
  HFONT Font(WizardFont font) const { return font < fonts_.size() ? fonts_[font].Get() : nullptr; }

 private:
  HINSTANCE instance_ = nullptr;
  std::map<UINT, ui::GdiBitmap> bitmaps_;
  std::array<ui::GdiFont, kWizardFontCount> fonts_;
};

}  // namespace halvik::control
