/*
 * Carries out the player's actions in the hub: entering contracts and taking contract, daily bonus
 * and quest rewards. It holds no state of its own; each action asks the envs whether it is allowed
 * and returns a refusal before changing anything. Once allowed, it changes the env first, then
 * saves, and hands back a receipt of what was gained. The badge and tab queries read the same
 * envs, so they follow the actions without further bookkeeping.
 */
#include "rules/model/activities/hub_service.h"

#include "rules/config/activity_records.h"
#include "rules/config/board_contents.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/config/references_vip.h"
#include "rules/game_rules.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/activities/daily_quest_env.h"
#include "rules/model/activities/daily_reward_env.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm {

namespace {

/// The map at that position, or null when the position holds none any more.
BonusMapPtr MapAtPosition(int mapPosition) {
    return GameRules::BonusMapEnv().FindMap(mapPosition);
}

bool VipAllowsAnotherEntry(const BonusMapDataSave& map) {
    const vm::UserEnv& user = GameRules::UserEnv();
    // The entry pairs the level needed with the number of VIP entries that a map allows. With a
    // limit of 2, a map whose VipEnterCount is 1 may be entered again, and at 2 it may not.
    const auto [found, entry] =
        ReferencesVip::GET_VIP_MIN_FOR(VipBonusType::VIP_MIN_FOR_CONTRACT_ATTEMPT, user.VipLevel());
    if (!entry)
        return false;
    return found.passedCount > 0 && user.VipLevel() >= entry->first && map.VipEnterCount < entry->second;
}

// The pointer leads into the env's own list, so it must not be kept once the quests may have been
// drawn anew.
const DailyQuestData* QuestOf(DailyQuestTask task) {
    for (const DailyQuestData& quest : GameRules::DailyQuestEnv().Quests())
        if (quest.QuestData.Task == task)
            return &quest;
    return nullptr;
}

} // namespace

// An advert is offered only when VIP has no entry left for the map, so a player sees one way in at
// a time. New, Failed and Completed maps offer none. The switch lists each state without a
// default, which lets the compiler warn when one is added.
std::optional<ContractEntry> HubService::OfferedEntry(const BonusMapDataSave& map) {
    switch (map.MapType) {
    case BonusMapDataSaveType::Ready:
        return ContractEntry::Energy;
    case BonusMapDataSaveType::EnteredOnce:
        return VipAllowsAnotherEntry(map) ? ContractEntry::Vip : ContractEntry::Ads;
    case BonusMapDataSaveType::New:
    case BonusMapDataSaveType::Failed:
    case BonusMapDataSaveType::Completed:
        break;
    }
    return std::nullopt;
}

// An unknown template is a failure, not a price of 0. EnterContract asks before it spends or
// changes anything.
int HubService::ContractEnergy(const BonusMapDataSave& map) {
    const VOBonusMap* board = Conf::GetBonusMapData(map.MapData.BonusMapId);
    if (!board)
        Fail("HubService: no bonus map template {}", map.MapData.BonusMapId);
    return board->Energy;
}

std::vector<VOCost> HubService::ContractPreview(int mapPosition) {
    std::vector<VOCost> rewards = GameRules::BonusMapEnv().GetBonusMapCellRewards(mapPosition);
    rewards.push_back(References::HERO_CARD_RANDOM_CONTRACTS);
    return rewards;
}

// The entry asked for must still be the one on offer. An empty offer equals no entry, so a map
// that is New, Failed or Completed is refused by the same comparison.
Receipt HubService::EnterContract(int mapPosition, ContractEntry entry) {
    const BonusMapPtr map = MapAtPosition(mapPosition);
    // A second tap after the run has begun, or a map that rotated away meanwhile, enters nothing.
    if (!map || OfferedEntry(*map) != entry)
        return Receipt::Refused();
    vm::UserEnv& user = GameRules::UserEnv();
    if (entry == ContractEntry::Energy) {
        const int energy = ContractEnergy(*map);
        // With a price of 5 and only 4 in hand, the receipt names the full price of 5, and neither
        // the tutorial flag nor the map has changed.
        if (!user.CheckCost(VOCost::Energy, energy))
            return Receipt::NotEnough(VOCost(VOCost::Energy, energy));
        if (GameRules::ActiveTutorial() == TutorialFlag::StartSecondMap)
            GameRules::CompleteTutorialFlag(TutorialFlag::StartSecondMap);
        user.ChangeEnergy(energy, true);
    }
    // The run is built from a copy: entering may rotate the maps.
    const BonusMapData data = map->MapData;
    const int bonusMapId = data.BonusMapId;
    // Only a VIP entry passes true here; energy and adverts both pass false.
    GameRules::BonusMapEnv().BonusMapEntered(mapPosition, entry == ContractEntry::Vip);
    GameRules::InitBonusBattle(data, mapPosition);
    GameRules::Saves().Save(SaveProgress::None);
    // Indexed by the value of the entry, so the names must keep the order of ContractEntry, and a
    // new entry needs its name at the same place.
    constexpr std::array<const char*, 3> Actions{"EnterForEnergy", "EnterForVip", "EnterForAds"};
    GameRules::SendFactToStat("BonusMap", Actions[static_cast<int>(entry)], {{"Id", std::to_string(bonusMapId)}});
    return Receipt::Granted({});
}

Receipt HubService::TakeContractRewards(int mapPosition) {
    const BonusMapPtr map = MapAtPosition(mapPosition);
    if (!map || !map->IsOver())
        return Receipt::Refused();
    // The payout replaces the map: what the fact names is read first.
    const int bonusMapId = map->MapData.BonusMapId;
    std::vector<VOCost> rewards = GameRules::BonusMapEnv().TakeBonusMapRewards(mapPosition);
    GameRules::Saves().Save(SaveProgress::None);
    GameRules::SendFactToStat("BonusMap", "TakeReward", {{"Id", std::to_string(bonusMapId)}});
    return Receipt::Granted(std::move(rewards));
}

DailyBonusReceipt HubService::TakeDailyBonus() {
    vm::DailyRewardEnv& daily = GameRules::DailyRewardEnv();
    // The button shows only while a bonus is due; a second tap the same day finds none.
    if (!daily.DailyBonusAvailable())
        return {Receipt::Refused("lb_daily_bonus_taken"), {}};
    // The index is the one from before the step, so the fact names the bonus just taken and not
    // the next one.
    const auto [row, index] = daily.TakeDailyReward();
    // Unpacked once, and the same list is credited and put on the receipt. Unpacking again for
    // display could show other random rewards than those received.
    std::vector<VOCost> rewards = vm::UserEnv::UnpackPrize(row.Rewards, row.RandomRewards, true);
    GameRules::AddRewards(rewards);
    GameRules::SendFactToStat("HubMed", "TakeDailyReward", {{"todayIndex", std::to_string(index)}});
    // The false keeps these items from the Presenter and the castle's queue, since the receipt
    // carries them to the screen.
    std::vector<VOCost> items =
        GameRules::ProfileTaskEnv().TryProcessTask(ProfileTaskKind::take_daily_reward, 1, false);
    // Saved last, so that the step in the list, the credited rewards and the profile counter go
    // into the save together.
    GameRules::Saves().Save(SaveProgress::Secondary);
    return {Receipt::Granted(std::move(rewards)), std::move(items)};
}

Receipt HubService::TakeQuestReward(DailyQuestTask task) {
    const DailyQuestData* quest = QuestOf(task);
    if (!quest || !quest->HasUnclaimedReward())
        return Receipt::Refused();
    // Marks the quest as taken before the credit, so a repeated tap fails the check above. The
    // reward is copied into the credit and moved only afterwards into the receipt.
    VOCost reward = GameRules::DailyQuestEnv().TakeTaskReward(task);
    GameRules::AddRewards({reward});
    GameRules::Saves().Save(SaveProgress::Secondary);
    return Receipt::Granted({std::move(reward)});
}

Receipt HubService::TakeQuestChest() {
    vm::DailyQuestEnv& quests = GameRules::DailyQuestEnv();
    if (quests.GetCompletionChestState() != LevelRewardChestState::Available)
        return Receipt::Refused();
    quests.TakeCompletionReward();
    GameRules::AddRewards(References::DAILY_QUEST_COMPLETE_REWARD);
    GameRules::Saves().Save(SaveProgress::Secondary);
    return Receipt::Granted(References::DAILY_QUEST_COMPLETE_REWARD);
}

// Callers must not ask about WatchAds, for which this throws. The text is filled only for the
// shop, where it picks the section to open.
DailyQuestTaskHelper HubService::GetTaskHelper(DailyQuestTask task) {
    switch (task) {
    case DailyQuestTask::UseMagickCards:
    case DailyQuestTask::UsePhysicalCards:
    case DailyQuestTask::UseFreeCards:
    case DailyQuestTask::UseHealingCards:
    case DailyQuestTask::KillEnemies:
    case DailyQuestTask::KillBosses:
    case DailyQuestTask::CompleteLevels:
    case DailyQuestTask::IgniteEnemies:
    case DailyQuestTask::PoisonEnemies:
    case DailyQuestTask::FreezeEnemies:
    case DailyQuestTask::StunEnemies:
        return {DailyQuestTaskHelpAction::ShowRegion, ""};
    case DailyQuestTask::OpenCardChests:
        return {DailyQuestTaskHelpAction::ShowShop, "sh_block_cards_lootboxes"};
    case DailyQuestTask::OpenEquipChests:
        return {DailyQuestTaskHelpAction::ShowShop, "sh_block_ammunition_lootboxes"};
    case DailyQuestTask::CompleteContracts:
        return {DailyQuestTaskHelpAction::ShowContracts, ""};
    case DailyQuestTask::ActivateBlessings:
        return {DailyQuestTaskHelpAction::ShowBlessing, ""};
    case DailyQuestTask::WatchAds:
        break;
    }
    throw std::out_of_range(fmt::format("task: {}", EnumName(task)));
}

// Anything past New counts, so Ready, Failed and Completed maps keep the tab active too. Empty
// positions are skipped.
bool HubService::HasActiveContract() {
    const auto& maps = GameRules::BonusMapEnv().Maps();
    return std::ranges::any_of(maps,
                               [](const BonusMapPtr& map) { return map && map->MapType != BonusMapDataSaveType::New; });
}

bool HubService::HasContractRewards() {
    const auto& maps = GameRules::BonusMapEnv().Maps();
    return std::ranges::any_of(maps, [](const BonusMapPtr& map) { return map && map->IsOver(); });
}

bool HubService::HasContractBadge() {
    return GameRules::BonusMapEnv().HubNotification() || HasContractRewards();
}

// Seeing the hub clears only the notification. The badge stays while a finished quest or the chest
// is still to be claimed, as far as the env reports it.
bool HubService::HasQuestBadge() {
    const vm::DailyQuestEnv& quests = GameRules::DailyQuestEnv();
    return quests.HubNotification() || quests.DailyQuestHasUnclaimedRewards();
}

} // namespace vm
