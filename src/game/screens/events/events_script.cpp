#include "base/date_time.h"
#include "engine/script/script_driver.h"
#include "game/screens/events/dice_board_dialog.h"

#include <charconv>
#include <stdexcept>

namespace vm::game {
namespace {

/// "clock_jump HOURS": moves the virtual clock on at once, as a device left alone for that long would find it.
Task<> ClockJump(ScriptDriver::Arguments arguments) {
    double hours = 0;
    if (arguments.size() != 2 ||
        std::from_chars(arguments[1].data(), arguments[1].data() + arguments[1].size(), hours).ec != std::errc{} ||
        hours <= 0)
        throw std::runtime_error("clock_jump HOURS");
    if (!Clock::IsVirtual())
        throw std::runtime_error("clock_jump: the clock is the device's own");
    Clock::Advance(TimeSpan::FromMinutes(hours * 60));
    co_return;
}

} // namespace

void DiceEventBoardDialog::AddScriptCommands() {
    ScriptDriver::AddCommand("clock_jump", ClockJump);
}

} // namespace vm::game
