#pragma once

namespace vm {
class Camera;
}

namespace vm::game {

/// Gives the camera the scene's fog colour to clear to, when there is fog, so that what lies far off fades into the
/// sky and no band of another colour shows above it on a tall or a wide screen.
void ClearToFog(Camera& lens);

} // namespace vm::game
