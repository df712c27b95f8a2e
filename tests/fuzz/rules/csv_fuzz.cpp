#include "base/log.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"

namespace {

template <class Row>
void ReadAs(std::string_view text) {
    try {
        const vm::Table<Row> table = vm::CSV::ReadTable<Row>("fuzz.csv", text);
        for (const Row& row : table)
            if (row.SourceLine < 2)
                std::abort();
    } catch (const vm::ConfError&) {
    }
}

} // namespace

/// Any text either reads into rows or is refused with a fault that names the file; nothing else may happen.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Duplicate rows and unknown words only warn, and would drown the fuzzer's own output.
    static const bool quiet = (vm::Log::SetConsoleLevel(vm::LogLevel::Exception), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadAs<vm::VOHero>(text);
    ReadAs<vm::VODailyReward>(text);
    ReadAs<vm::VOBoardMap>(text);
    ReadAs<vm::VOBoardMapBalance>(text);
    ReadAs<vm::VOShopLootBox>(text);
    ReadAs<vm::VODailyEvent>(text);
    ReadAs<vm::VOShopDailyOffer>(text);
    ReadAs<vm::VOProfileTask>(text);
    ReadAs<vm::VOMapRewards>(text);
    ReadAs<vm::VOEquipment>(text);
    ReadAs<vm::VOBoardTrap>(text);
    ReadAs<vm::VOCombatEnemy>(text);
    ReadAs<vm::VOCombatPlayerSpell>(text);
    try {
        vm::VORatingCompetitionReferences references;
        references.Assign(vm::VOReferences("fuzz.csv", text));
    } catch (const vm::ConfError&) {
    }
    return 0;
}
