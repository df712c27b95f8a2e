#pragma once

#include <string_view>

namespace vm {
class Image;
}

namespace vm::game {

/// Shows the sprite; a missing one is logged and leaves the image hidden, and the screen goes on.
void ShowIcon(Image& image, std::string_view key);

} // namespace vm::game
