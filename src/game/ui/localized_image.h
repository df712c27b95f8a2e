#pragma once

#include "engine/ui/graphic.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {

/// An icon that differs by language, such as a logo with words in it.
class LocalizedImage : public Component {
public:
    struct IconVariant {
        /// Lower case, as "en" or "ru".
        std::string Locale;
        /// The sprite's key in the catalogue.
        std::string RefSprite;
    };

    /// The image on its own node if unset.
    Ref<Image> Icon;
    /// Exactly one of them must be for "en", which serves every language that has none of its own.
    std::vector<IconVariant> IconVariants;

    /// Shows the icon of the current language.
    void Refresh();

protected:
    void OnEnabled() override;

private:
    const IconVariant& DefaultVariant();

    std::optional<std::size_t> _defaultIconVariant;
};

} // namespace vm
