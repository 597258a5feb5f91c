/*
 * Owns the wizard's bitmaps by resource id and its fonts by index, keeps each after its first
 * successful load, and lends out plain handles that the skin goes on owning.
 */
#include "control/ui/wizard_skin.h"

namespace halvik::control {
namespace {

struct FontSize {
  int height, weight;
};
// In the order of WizardFont.
constexpr FontSize kFontSizes[kWizardFontCount] = {{20, 800}, {12, 700}, {14, 700}};

constexpr UINT kCommonBitmaps[] = {kWizardFrameBitmap, kChoicePageBackground, kPlainPageBackground,
                                   kPictureFrameBitmap};

}  // namespace

void CWizardSkin::Load(HINSTANCE instance, const std::wstring& face) {
  // Must be set first, since AddBitmap does nothing without an instance.
  instance_ = instance;
  for (const UINT id : kCommonBitmaps) AddBitmap(id);
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (!fonts_[i]) fonts_[i] = ui::CreateSkinFont(face, kFontSizes[i].height, kFontSizes[i].weight);
  }
}

void CWizardSkin::AddBitmap(UINT id) {
  if (id == 0 || !instance_ || bitmaps_.count(id) != 0) return;
  ui::GdiBitmap bitmap = ui::LoadSkinBitmap(instance_, id);
  // A failed load is not stored, so Bitmap gives null for it and a later AddBitmap tries again.
  if (bitmap) bitmaps_.emplace(id, std::move(bitmap));
}

HBITMAP CWizardSkin::Bitmap(UINT id) const {
  const auto it = bitmaps_.find(id);
  return it == bitmaps_.end() ? nullptr : it->second.Get();
}

}  // namespace halvik::control
