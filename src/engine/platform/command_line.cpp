/*
 * Turns the command line into LaunchOptions, or into an exit code when the program should not
 * start. The options are declared first, with callbacks that write into the result or call the
 * game, and parse then runs them. The converters report a bad value by throwing the parser's own
 * validation error, so it ends in the same handler as an unknown option.
 */
#include "engine/platform/command_line.h"

#include "base/paths.h"
#include "base/text.h"

#include <CLI/CLI.hpp>

namespace vm {
namespace {

Vec2i ToWindowSize(const std::string& text) {
    const std::vector<std::string> sides = Split(text, 'x');
    const Vec2i size(TryParseInt(sides.front()).value_or(0), TryParseInt(sides.back()).value_or(0));
    // A side that is no number became 0 and fails the range. The count is needed too: a lone 540
    // is both front and back and would pass as 540x540.
    if (sides.size() != 2 || size != glm::clamp(size, 16, 4096))
        throw CLI::ValidationError("--window", "expected a size such as 540x960, with sides from 16 to 4096");
    return size;
}

Path ToDataFolder(const std::string& text) {
    // An empty name would quietly fall back on the default folder, which is not what was asked for.
    if (text.empty())
        throw CLI::ValidationError("--data-dir", "expected a folder, not an empty name");
    return text;
}

DateTime ToInstant(const std::string& text) {
    const std::optional<DateTime> instant = DateTime::TryParse(text);
    if (!instant)
        throw CLI::ValidationError("--now", "expected a time such as 2027-03-10T09:00:00Z");
    return *instant;
}

} // namespace

std::variant<LaunchOptions, int> ReadCommandLine(int argc, char** argv, const AppSetup& setup) {
    LaunchOptions options;
    CLI::App parser(setup.title);
    const auto add = [&](const std::string& name, const std::string& value, const std::string& help,
                         const std::function<void(const std::string&)>& apply) {
        return parser.add_option_function<std::string>(name, apply, help)->type_name(value);
    };
    parser.set_version_flag("--version", fmt::format("{} {}", setup.title, BuildVersion()));
    const std::optional<Path> defaultFolder = Paths::DefaultUserData();
    add("--data-dir", "DIR",
        "Keep saves, preferences and logs here" +
            (defaultFolder ? fmt::format(" ({} unless given)", defaultFolder->string()) : std::string()),
        [&](const std::string& v) { options.dataFolder = ToDataFolder(v); });
    parser.add_option("--seed", options.seed, "Seed every random source")->type_name("N");
    add("--now", "ISO-TIME", "Start the clock at this time", [&](const std::string& v) { options.now = ToInstant(v); });
    add("--window", "WxH", "The size of the window, or of screenshots",
        [&](const std::string& v) { options.window = ToWindowSize(v); });
    CLI::Option* script =
        add("--script", "FILE", "Play this script", [&](const std::string& v) { options.script = v; });
    // The script is what drives and ends a run without a window, so the flag is refused without
    // it.
    parser.add_flag("--headless", options.isHeadless, "Run with no window, on virtual time")->needs(script);
    for (const AppOption& option : setup.options) {
        // An option with no value name takes no argument, and its callback gets an empty string.
        // The callbacks refer to the setup's own entries, which must stay in place until parse
        // returns.
        if (option.valueName.empty())
            parser.add_flag_callback(option.name, [&option] { option.apply(""); }, option.help);
        else
            add(option.name, option.valueName, option.help, option.apply);
    }
    try {
        parser.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // The call prints the help, version or error text. Its result is reduced to two codes: 0
        // for help and version, 2 for each fault.
        return parser.exit(error) == 0 ? 0 : 2;
    }
    return options;
}

} // namespace vm
