#include "engine/platform/app.h"
#include "game/sample/sample_scene.h"

int main(int argc, char** argv) {
    const vm::AppSetup setup{
        .title = "Vellmoor",
        .iconKey = "Sample/Icons/crystal",
        .options = {},
        .start = vm::game::ShowSampleScene,
        .stop = {},
    };
    return vm::App::Run(argc, argv, setup);
}
