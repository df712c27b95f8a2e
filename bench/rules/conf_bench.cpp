#include "base/paths.h"
#include "rules/config/conf.h"

#include <benchmark/benchmark.h>

#include <map>

namespace vm {
namespace {

/// The shipped tables, read into memory once so that the benchmark measures parsing and checking.
const std::map<std::string, std::string>& ShippedFiles() {
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> texts;
        const Path folder = Paths::Content() / "conf";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                texts[std::filesystem::relative(entry.path(), folder).generic_string()] = *ReadFileText(entry.path());
        return texts;
    }();
    return files;
}

ConfSource MemorySource() {
    return [](const std::string& path) -> std::optional<std::string> {
        const auto found = ShippedFiles().find(path);
        return found == ShippedFiles().end() ? std::nullopt : std::optional(found->second);
    };
}

// The whole configuration must load in well under 50 ms, as the game does on its loading screen.
void LoadShippedTables(benchmark::State& state) {
    const ConfSource source = MemorySource();
    for (auto _ : state)
        Conf::Init(source);
}
BENCHMARK(LoadShippedTables)->Unit(benchmark::kMillisecond);

void LoadShippedTablesFromDisk(benchmark::State& state) {
    for (auto _ : state)
        Conf::Init();
}
BENCHMARK(LoadShippedTablesFromDisk)->Unit(benchmark::kMillisecond);

// Lookups by key go through the tables' indexes, not along their rows.
void LookUpSpellsAndEnemies(benchmark::State& state) {
    Conf::Init(MemorySource());
    std::vector<std::pair<std::string, int>> spells;
    for (const VOCombatPlayerSpell& spell : Conf::CombatPlayerSpells)
        spells.emplace_back(spell.Kind, spell.Level);
    std::vector<std::string> enemies;
    for (const VOCombatEnemy& enemy : Conf::CombatEnemies)
        enemies.push_back(enemy.Kind);
    for (auto _ : state) {
        for (const auto& [kind, level] : spells)
            benchmark::DoNotOptimize(Conf::GetCombatPlayerSpell(kind, level));
        for (const std::string& kind : enemies)
            benchmark::DoNotOptimize(Conf::GetCombatEnemy(kind));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(spells.size() + enemies.size()));
}
BENCHMARK(LookUpSpellsAndEnemies);

} // namespace
} // namespace vm
