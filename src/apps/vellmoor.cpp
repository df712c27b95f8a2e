/*
 * Describes the game's window, its options and its start and stop steps, and hands them to
 * App::Run. The option callbacks write into locals of main that the start step reads, so they have
 * to run before it.
 */
#include "engine/platform/app.h"
#include "game/sample/sample_scene.h"
#include "game/shell/script_readings.h"
#include "game/shell/shell.h"
#include "game/ui/widgets/widget_gallery.h"

int main(int argc, char** argv) {
    // The callbacks hold references to these three locals, so they must live until App::Run
    // returns.
    vm::game::ShellOptions shell;
    bool sample = false;
    bool widgets = false;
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
                {"--widgets", "", "Shows the page of shared widgets instead of the game",
                 [&](const std::string&) { widgets = true; }},
            },
        .start =
            [&] {
                vm::game::AddScriptReadings();
                // The sample is tested first, so it wins if both flags are given.
                if (sample)
                    vm::game::ShowSampleScene();
                else if (widgets)
                    vm::game::ShowWidgetGallery();
                else
                    vm::game::StartGame(shell);
            },
        .stop =
            [&] {
                // Stops the game only in the case where the start step started it.
                if (!sample && !widgets)
                    vm::game::StopGame();
            },
    };
    return vm::App::Run(argc, argv, setup);
}
