/*
 * Looks a sprite key up in the catalogue before using it; an empty key hides the image without the
 * warning an unknown one logs.
 */
#include "game/combat/screen/icons.h"

#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/ui/graphic.h"

namespace vm::game {

void ShowIcon(Image& image, std::string_view key) {
    const bool found = !key.empty() && Catalogue::Exists(key);
    if (!found && !key.empty())
        Log::Warning("No sprite {}", key);
    image.GetNode().SetActive(found);
    if (found)
        image.SetSpriteByKey(key);
}

} // namespace vm::game
