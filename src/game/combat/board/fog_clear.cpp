/*
 * Copies the current environment's fog colour into a camera's background, and leaves the camera
 * alone without fog.
 */
#include "game/combat/board/fog_clear.h"

#include "engine/render/camera.h"
#include "engine/render/environment.h"

namespace vm::game {

void ClearToFog(Camera& lens) {
    const Environment& air = Environment::Current();
    if (air.hasFog)
        lens.background = air.fogColor;
}

} // namespace vm::game
