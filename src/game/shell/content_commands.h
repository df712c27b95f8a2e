#pragma once

namespace vm::game {

/// For scripts: "content_unreachable OPERATION TEXT" makes the content's server fail that operation's web request
/// with that text, so that the loading screen stops at its content step as it would on a phone without a connection.
void AddContentCommands();

} // namespace vm::game
