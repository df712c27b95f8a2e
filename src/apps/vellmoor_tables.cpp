/*
 * Reads a folder of tables through vm::Conf::Init and turns the outcome into an exit status, 0 for
 * success and 1 for a missing folder or a thrown fault, with faults on stderr and the summary on
 * stdout.
 */
#include "base/paths.h"
#include "rules/config/conf.h"

#include <CLI/CLI.hpp>

#include <chrono>

// Loads the game's tables as the game does and names the first fault, so that an edited table can be checked
// without starting the game.
int main(int argc, char** argv) {
    vm::Path folder = vm::Paths::Content() / "conf";
    bool quiet = false;

    CLI::App app("Loads and checks the game's tables, and names the first fault.");
    app.set_version_flag("--version", "vellmoor-tables " + vm::BuildVersion());
    app.add_option("folder", folder, "The tables' folder")->capture_default_str();
    app.add_flag("-q,--quiet", quiet, "Print nothing when the tables are sound");
    // This macro returns from main by itself after --help, --version or a bad argument, so nothing
    // is loaded then.
    CLI11_PARSE(app, argc, argv);

    if (!std::filesystem::is_directory(folder)) {
        fmt::print(stderr, "{} is not a folder of tables\n", folder.string());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        vm::Conf::Init(vm::Conf::FolderSource(folder));
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    // Quiet drops only this summary; faults are still printed.
    if (!quiet)
        fmt::print("{} maps, {} effects, {} spells, {} enemies: sound, read in {:.1f} ms\n", vm::Conf::BoardMaps.size(),
                   vm::Conf::CombatEffects.size(), vm::Conf::CombatSpellsList.size(), vm::Conf::CombatEnemies.size(),
                   took.count());
    return 0;
}
