#pragma once

namespace vm::game {

/// Puts the sample scene on the screen: the world behind, the dialog over it.
void ShowSampleScene();

} // namespace vm::game
