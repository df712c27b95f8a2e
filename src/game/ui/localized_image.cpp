/*
 * Picks the sprite key for the current language and gives it to an image each time the component
 * is enabled. A language without a variant falls back to the "en" one, whose position is looked up
 * once and then remembered.
 */
#include "game/ui/localized_image.h"

#include "base/error.h"
#include "base/text.h"
#include "kit/lang.h"

namespace vm {

const LocalizedImage::IconVariant& LocalizedImage::DefaultVariant() {
    if (!_defaultIconVariant) {
        const auto isDefault = [](const IconVariant& variant) { return variant.Locale == "en"; };
        if (std::ranges::count_if(IconVariants, isDefault) != 1)
            Fail("LocalizedImage '{}' needs exactly one icon for \"en\"", GetNode().Name());
        // An index outlives a reallocation of the vector, but it is not looked up again, so the
        // variants must keep their order after the first fallback.
        _defaultIconVariant = std::ranges::find_if(IconVariants, isDefault) - IconVariants.begin();
    }
    return IconVariants.at(*_defaultIconVariant);
}

void LocalizedImage::Refresh() {
    // Variants are matched by exact text in lower case, so the enum's name is lowered first.
    const std::string locale = ToLower(EnumName(Lang::locale()));
    const auto own = std::ranges::find(IconVariants, locale, &IconVariant::Locale);
    const IconVariant& variant = own != IconVariants.end() ? *own : DefaultVariant();
    Image* icon = Icon ? Icon.Get() : GetNode().Get<Image>();
    if (!icon)
        Fail("LocalizedImage '{}' has no image", GetNode().Name());
    icon->SetSpriteByKey(variant.RefSprite);
}

void LocalizedImage::OnEnabled() {
    Refresh();
}

} // namespace vm
