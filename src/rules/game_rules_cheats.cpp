/*
 * Lets a developer take a level's rewards without playing it and records the request as a
 * statistics fact. CheatCollectLevelRewards passes CheckAdmin first, then gathers map prizes, cell
 * prizes scaled by the level's length and chance drops into one list, and hands that list to the
 * user once at the end.
 */
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/board_contents.h"
#include "rules/config/board_map.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"

namespace vm {

void GameRules::SendCheat(CheatPlacementType placementType, int actionVariant) {
    SendFactToStat("Cht", fmt::format("{}:{}", static_cast<int>(placementType), actionVariant));
}

// The fact goes out before the test, so a refused request is recorded too.
void GameRules::CheckAdmin(CheatPlacementType placementType, int actionVariant) {
    SendCheat(placementType, actionVariant);
    const DeveloperFlags& developer = Developer();
    if (!Quorvane::IsAdmin() || !developer.IsAdminServiceEnabled || !developer.IsShowCheats)
        Fail("Developer mode is off");
}

CheatRewards GameRules::CheatCollectLevelRewards(const VOBoardMap& map, const VOMapRewards& rewards, bool isContract) {
    // Only a developer may skip a level, whoever calls this.
    CheckAdmin(CheatPlacementType::Admin, isContract ? 1 : 0);
    CheatRewards result;
    std::string report = "CHEAT: COMPLETE LEVEL\nMap Rewards:\n";
    std::vector<VOCost> mapPrize;
    for (const VOCost& prize : vm::UserEnv::UnpackPrize(rewards.MapPrize, rewards.MapRandomPrize, true))
        VOCost::AddCostToList(mapPrize, prize);
    for (const VOCost& prize : mapPrize)
        report += fmt::format("{} x {}\n", prize.Kind, prize.Count());
    result.rewards = mapPrize;

    int minY = 0;
    int maxY = 0;
    for (std::size_t i = 0; i < map.Cells.size(); ++i) {
        const int y = map.Cells[i].PosY;
        minY = i == 0 ? y : std::min(minY, y);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    // The length is the distance between the outermost rows: cells on rows 3 to 12 give 9, and a
    // map without cells gives 0.
    const int length = maxY - minY;
    report += fmt::format("Cell Rewards with Level Length = {}:\n", length);
    for (const VOCost& prize : rewards.CellPrize) {
        const int count = prize.Count();
        // The product is formed in 64 bits and held at INT32_MAX, since an int product could
        // overflow.
        const int total = static_cast<int>(std::min<std::int64_t>(std::int64_t{count} * length, INT32_MAX));
        VOCost::AddCostToList(result.rewards, VOCost::CreateGeneric(prize.Kind, total));
        report += fmt::format("{} x {} * {} = {}\n", prize.Kind, count, length, total);
    }
    // These drops join the list after the report's lines are written, so they are handed out but
    // not named in the text.
    vm::CombatEnv::TryDropHeroCard(isContract, map.MapType, result.rewards);
    vm::CombatEnv::TryDropMapChancePrize(map.MapType, result.rewards, rewards.MapChancePrize);
    UserEnv().ChangeCost(result.rewards, false, 1);
    result.report = std::move(report);
    return result;
}

} // namespace vm
