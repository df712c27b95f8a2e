#pragma once

#include "engine/assets/sprite.h"

namespace vm {

struct Statement;

/// Reads an expanded `sprite` statement. All faults show here; the painting is left for later.
SpritePtr ReadSpriteRecipe(std::string name, const Statement& recipe, std::string cacheKey = {});

} // namespace vm
