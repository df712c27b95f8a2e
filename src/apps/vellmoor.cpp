#include "engine/platform/app.h"
#include "game/sample/sample_scene.h"
#include "game/shell/shell.h"

int main(int argc, char** argv) {
    vm::game::ShellOptions shell;
    bool sample = false;
    const vm::AppSetup setup{
        .title = "Vellmoor",
        .iconKey = "Shell/Logo",
        .options =
            {
                {"--server", "URL", "Plays against the server at URL instead of the game's own",
                 [&](const std::string& url) { shell.serverUrl = url; }},
                {"--signing-key", "FILE", "The server's signing key (signing.key in the data folder if not given)",
                 [&](const std::string& file) { shell.signingKeyFile = file; }},
                {"--ca-file", "FILE", "Trusts the server's certificate in FILE",
                 [&](const std::string& file) { shell.caFile = file; }},
                {"--sample", "", "Shows the sample scene instead of the game",
                 [&](const std::string&) { sample = true; }},
            },
        .start =
            [&] {
                if (sample)
                    vm::game::ShowSampleScene();
                else
                    vm::game::StartGame(shell);
            },
        .stop =
            [&] {
                if (!sample)
                    vm::game::StopGame();
            },
    };
    return vm::App::Run(argc, argv, setup);
}
