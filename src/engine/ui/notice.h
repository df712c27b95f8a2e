#pragma once

#include "engine/scene/component.h"

namespace vm {

/// A short word to the player laid in front of the screen, such as why a tap was turned away. It stands on a plate of
/// its own, drawn under its words, so that it reads over figures, fog and labels alike.
class Notice : public Component {};

} // namespace vm
