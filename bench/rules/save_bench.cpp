/*
 * Times a complete save of a player who owns a lot. MakeLateGame fills the world once, outside the
 * timing; each pass then collects the models with SaveAll, serialises their files into one binary
 * and encodes it with the key made before the loop.
 */
#include "kit/storage/save_file.h"
#include "support/rules/player_fixture.h"

#include <benchmark/benchmark.h>

#include <random>

namespace vm {
namespace {

/// A player late in the game: hundreds of items, every kind of resource, and every map of a long campaign played.
void MakeLateGame(test::PlayerWorld& world) {
    world.Advance();
    for (int i = 0; i < 300; ++i) {
        // The two numbers cycle through 12 combinations, so 300 items hold each one 25 times.
        // Every seventh item, 43 in all, is also flagged as new.
        const EquipmentPtr item = world.barracks.AddEquipment(EquipmentType::Weapon, "wp_dagger", 1 + i % 3, i % 4);
        if (i % 7 == 0)
            world.barracks.SetNewFlag(item->ItemIndex(), true);
    }
    for (int kind = 0; kind < 150; ++kind)
        world.user.AddRewards(VOCost(fmt::format("sp_card_{}", kind), 10 + kind));
    for (CombatDifficulty difficulty : UserEnv::DifficultiesList) {
        UserProgressData& progress = world.user.GetProgress(difficulty);
        // Each difficulty gets 75 maps of 24 cells, 1800 cells in all, and every even map has its
        // chest taken.
        for (int map = 1; map <= 75; ++map) {
            auto& cells = progress.m_CompletedCellsDict[map];
            for (int y = 0; y < 24; ++y)
                cells.push_back({y % 3, y});
            progress.m_CompletedLevelsDict[map] = {1'800'000'000.0 + map};
            progress.m_LevelChestTakenDict[map] = map % 2 == 0;
        }
    }
    for (int parcel = 0; parcel < 40; ++parcel)
        world.user.AddPendingRewards(fmt::format("mail_{}", parcel), {VOCost(VOCost::Crystal, parcel + 1)}, false,
                                     PendingRewardsStorageType::Mailbox, {}, true, "A gift from the keep");
}

// Keeps the low eight bits of each draw from the system's random device.
Bytes RandomBytes(std::size_t count) {
    std::random_device device;
    Bytes bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(device());
    return bytes;
}

/// Writes every model into the save and enciphers the local file, as each save of the game does.
void SaveLateGame(benchmark::State& state) {
    test::PlayerWorld world;
    MakeLateGame(world);
    const kit::Crypt crypt{RandomBytes(32), RandomBytes(16)};
    std::size_t size = 0;
    for (auto _ : state) {
        const auto save = world.SaveAll();
        const kit::SaveFile file{save->Meta(),
                                 kit::FileSerializationHelper::SerializeFilesToBinary(save->FilesCollection())};
        const Bytes bytes = file.Encode(crypt);
        // The size of the last pass is what the counter reports.
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(SaveLateGame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vm
