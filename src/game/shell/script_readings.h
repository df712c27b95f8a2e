#pragma once

namespace vm::game {

/// For scripts: a text written in English also finds what shows the same key's text in the language that the game
/// shows, so that one script plays in every language.
void AddScriptReadings();

} // namespace vm::game
