// How a run ends: the win on the final cell, the hero's death and the offer to come back, and the rewards of both.
#include "base/log.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/config/references_vip.h"
#include "rules/game_rules.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/activities/daily_quest_env.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/events/season_pass_env.h"
#include "rules/model/navigation.h"
#include "rules/model/rate_app.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

/// The analytics of a contract's end, sent with the contract's state as it stood before this end settled it.
void SendBonusMapEndFact(const EndAction& end) {
    // An exception here ends in a report, so FinishRun still gets to complete the contract and
    // queue the end action.
    try {
        const BonusMapPtr map = GameRules::BonusMapEnv().FindMap(end.MapId);
        if (!map)
            Fail("no contract at position {}", end.MapId);
        const BonusMapData* data = GameRules::BonusMapEnv().GetBonusMap(end.MapId);
        if (!data)
            Fail("no contract data at position {}", end.MapId);
        GameRules::SendFactToStat("BonusMap", end.IsWin ? "EndVictory" : "EndLosing", {}, false, false,
                                  {{"Id", std::to_string(data->BonusMapId)}, {"MapType", EnumName(map->MapType)}});
    } catch (const std::exception& error) {
        Quorvane::ReportError("EndAction", "EndAction: SendFact", error);
    }
}

/// Where the button of a regular map's result dialog leads. The tutorial's first two wins are also milestones.
RunExit WinExit(const VOBoardMap& map, UserEnv& user) {
    // FinishRun later replaces this exit for contracts and rating maps, so the choice made here
    // lasts only for other maps.
    if (!map.IsRegularMap())
        return RunExit::Castle;
    // The map id alone is not enough: winning map 1 again once BuildCamp is complete leads to the
    // castle and sends no milestone.
    if (map.Id == 1 && GameRules::TutorialFlagIncomplete(TutorialFlag::BuildCamp)) {
        user.TrySendStatisticsStageFlag(StatisticsStage::FirstVictory);
        return RunExit::FirstVictory;
    }
    if (map.Id == 2 && GameRules::TutorialFlagIncomplete(TutorialFlag::ShowRegionChest)) {
        user.TrySendStatisticsStageFlag(StatisticsStage::VictoryLevel2);
        return RunExit::SecondVictory;
    }
    return RunExit::Castle;
}

} // namespace

void CombatEnv::TryDropHeroCard(bool isBonusMap, BoardMapType mapType, Costs& rewards) {
    // The map type is tested first, so a roll is made for contracts only.
    if (!isBonusMap || !Utils::TestPercent(References::HERO_CARD_RANDOM_CONTRACTS_PROBABILITY))
        return;
    // Each card joins the rewards before the fact is sent, so an exception in the analytics still
    // leaves the player the cards. Two cards are sent as heroCard_0 and heroCard_1.
    try {
        FactArgs args{{"MapType", EnumName(mapType)}};
        int position = 0;
        for (const VOCost& card : Conf::GetRandomPrize(References::HERO_CARD_RANDOM_CONTRACTS, {}, {}, true)) {
            rewards.push_back(card);
            args.emplace_back(fmt::format("heroCard_{}", position++), fmt::format("{}:{}", card.Kind, card.Count()));
        }
        GameRules::SendFactToStat("CombatEnv", "AddHeroCard", args);
    } catch (const std::exception& error) {
        Quorvane::ReportError("CombatEnv",
                              std::string("CombatEnv: fail add hero_card_random for win contact: ") + error.what());
    }
}

void CombatEnv::TryDropMapChancePrize(BoardMapType mapType, Costs& rewards, const Costs& chancePrizes) {
    if (mapType != BoardMapType::Regular)
        return;
    for (const VOCost& prize : chancePrizes) {
        // Each prize has its own roll, so one win may bring several of them or none.
        if (!Utils::TestPercent(prize.Chance()))
            continue;
        // The copy takes over kind and count only. The chance has been played out and the reward
        // is now a plain amount.
        const VOCost copy(prize.Kind, prize.Count());
        rewards.push_back(copy);
        GameRules::SendFactToStat("CombatEnv", "AddMapChancePrize",
                                  {{"item", fmt::format("{}:{}", copy.Kind, copy.Count())}});
    }
}

bool CombatEnv::CalcIsResurrection(ResurrectionStage stage) {
    // True from the moment the offer is due until it is over; None and Finished both count as no
    // resurrection.
    return stage == ResurrectionStage::NeedShow || stage == ResurrectionStage::Active;
}

// Off the final cell this returns false and changes nothing. On it the whole run is settled and
// true is returned. The order matters: the prize is paid into the drops and the gold converted
// before the end action copies the results, and FinishRun comes after the last read of the map.
bool CombatEnv::CheckVictoryCondition(bool isCellJustCompleted) {
    const VOBoardMap& map = Map();
    if (!map.IsFinalCell(m_CurrentPositionX, m_CurrentPositionY))
        return false;
    GameRules::Saves().IncreaseProgress(SaveProgress::Primary);
    if (map.IsBonusMap()) {
        GameRules::DailyQuestTaskProgress(DailyQuestTask::CompleteContracts, 1);
        GameRules::ProfileTaskEnv().TryProcessTask("complete_contract", 1, true);
        GameRules::SeasonPassEnv().CompleteCell_Hero(m_PlayerHero->Kind());
    } else if (map.IsRegularMap()) {
        GameRules::DailyQuestTaskProgress(DailyQuestTask::CompleteLevels, 1);
    }
    // CompleteLevel stands on the left of the || because it must run on each win; with the
    // operands swapped, a cell just completed would skip it.
    const bool first = GetMapProgressContainer().CompleteLevel(map.Id, m_Difficulty) || isCellJustCompleted;
    if (first || map.IsReplayableRegion())
        PayMapPrize();
    if (map.IsRegularMap() && map.Id == 2 && GameRules::TutorialFlagIncomplete(TutorialFlag::ShowRegionChest))
        GameRules::SetActiveTutorial(TutorialFlag::ShowRegionChest);
    _blessings.DeactivateMainBonus();
    const int dust = ConvertGoldToDust();
    // Comes before the drops are copied into the end action, so that a change made to them here
    // shows in the result.
    _user.TryApplyVipBonusToCardShards(m_CurrentMapDrops);
    if (map.IsRatingCompetitionMap())
        GameRules::RatingCompetitionEnv().TryEndActiveCombat("win");
    EndAction end;
    end.IsRegularMap = map.IsRegularMap();
    end.IsWin = true;
    end.Rewards = m_CurrentMapDrops;
    end.ConvertedDust = dust;
    // Reads the balance as it stands after the prize and the conversion have been booked.
    end.KeptDust = KeptDust();
    end.MapType = map.MapType;
    end.MapId = map.Id;
    end.Exit = WinExit(map, _user);
    // This has to precede FinishRun, since CheckCastleAlerts reads the map id from the board that
    // FinishRun drops. Replays send the statistics flag but raise no castle alert.
    if (map.IsRegularMap()) {
        _user.TrySendStatisticsMapFlag(map.Id, m_Difficulty, StatisticsMapStage::FinishFinaleBattleLevel);
        if (first)
            CheckCastleAlerts();
    }
    GameRules::RateApp().CanTryShow();
    FinishRun(std::move(end));
    ClearMasteries();
    GameRules::Navigation().ResetScroll();
    return true;
}

void CombatEnv::PayMapPrize() {
    // The bonuses build on each other: 100 mdust with 10 percent from effects becomes 110, and 20
    // percent of paid bonuses then makes it 132. Hero cards and chance prizes join the list
    // afterwards and so get neither percentage.
    Costs prize = UnpackPrize(m_Rewards.MapPrize, m_Rewards.MapRandomPrize, true);
    prize = TryApplyPaidBonusesToRewards(TryApplyEffectResourcesBonus(std::move(prize)));
    TryDropHeroCard(Map().IsBonusMap(), Map().MapType, prize);
    TryDropMapChancePrize(Map().MapType, prize, m_Rewards.MapChancePrize);
    // The same list goes into the run's drops, which the result shows, and to the player's
    // balance; the two must stay in step.
    VOCost::AddCostToList(m_CurrentMapDrops, prize);
    _user.ChangeCost(prize, false, 1);
}

bool CombatEnv::CheckDefeatCondition() {
    // While the offer is due or open the defeat is already known, so neither KillUnit nor LoseRun
    // may run for it again.
    if (IsResurrection())
        return true;
    const bool bigRound = IsRatingMap() && IsBigRatingRound();
    // KillUnit is called only at zero health or below, and when it returns false the run goes on.
    // A big rating round ends the run in either case, even with a living hero.
    if ((m_PlayerHero->CurrentHealth() > 0 || !KillUnit(*m_PlayerHero)) && !bigRound)
        return false;
    // The first death outside a rating map only makes the offer due and settles nothing. With the
    // stage past None, a further death goes on to LoseRun, as a death on a rating map does at
    // once.
    if (!IsRatingMap() && _resurrectionStage == ResurrectionStage::None) {
        _resurrectionStage = ResurrectionStage::NeedShow;
        GameRules::Saves().IncreaseProgress(SaveProgress::Primary);
        return true;
    }
    LoseRun();
    return true;
}

void CombatEnv::LoseRun() {
    const VOBoardMap& map = Map();
    GameRules::Saves().IncreaseProgress(SaveProgress::Primary);
    // Read once and used for the token, the tutorial restart, the rewards and the exit, so that
    // all four agree.
    const bool tutorial = GameRules::TutorialFlagIncomplete(TutorialFlag::BuildCamp);
    if (!tutorial) {
        MapPos token = CurrentPosition();
        // A hero who fell on the moved final cell gets the token on the cell it replaced, because
        // the moved one is not part of the map. With first at 2/9 and second at 2/10, a death at
        // 2/10 stores 2/9.
        if (DeathTokenCellReplacement && DeathTokenCellReplacement->second == token)
            token = DeathTokenCellReplacement->first;
        GetMapProgressContainer().SetDeathToken(map.Id, m_Difficulty, token.X, token.Y);
    }
    if (map.IsRegularMap() && map.Id == 1 && tutorial)
        GameRules::SetActiveTutorial(TutorialFlag::RestartFirstMap);
    _blessings.DeactivateMainBonus();
    const int dust = ConvertGoldToDust();
    if (map.IsRatingCompetitionMap())
        GameRules::RatingCompetitionEnv().TryEndActiveCombat("lose");
    EndAction end;
    // Without a living boss there is no final action to look at.
    if (IsRatingMap() && IsBigRatingRound())
        if (const CombatEnemy* boss = FindBoss())
            if (const VORatingCompetitionBoss* row = Conf::RatingCompetitionBosses.Find(boss->Kind()))
                end.ForceWinAnim = row->FinalAction == FinalActionType::Nothing;
    end.IsRegularMap = map.IsRegularMap();
    end.IsWin = false;
    // In the tutorial the result lists no drops and no dust, although the gold has been converted
    // above.
    if (!tutorial) {
        end.Rewards = m_CurrentMapDrops;
        end.ConvertedDust = dust;
        end.KeptDust = KeptDust();
    }
    end.MapType = map.MapType;
    end.MapId = map.Id;
    // FinishRun leaves the exit of a regular map as it is, so this choice reaches the end action.
    if (map.IsRegularMap() && map.Id == 1 && tutorial)
        end.Exit = RunExit::RestartTutorial;
    FinishRun(std::move(end));
}

// Callers fill in the result; this method corrects the exit by map type, settles contracts, queues
// the action and drops the board. The exit has to be final before the check for new contracts,
// which depends on it.
void CombatEnv::FinishRun(EndAction end) {
    if (end.MapType == BoardMapType::RatingCompetition)
        end.Exit = RunExit::RatingTable;
    else if (end.MapType == BoardMapType::Bonus)
        end.Exit = RunExit::Contract;
    // Settled here rather than when the result is shown, so that quitting in between keeps a won contract.
    if (end.MapType == BoardMapType::Bonus) {
        SendBonusMapEndFact(end);
        if (end.IsWin)
            GameRules::BonusMapEnv().BonusMapCompleted(end.MapId);
    }
    // The tutorial's wins lead elsewhere first; a contract may wait until the castle is reached the usual way.
    if (end.MapType == BoardMapType::Regular && end.IsWin && end.Exit == RunExit::Castle) {
        // Failing to create a contract is only reported: the player must still get the result of
        // the run just won.
        try {
            GameRules::BonusMapEnv().CheckNewPositionForBonusMaps();
        } catch (const std::exception& error) {
            Quorvane::ReportError("EndAction", "EndAction.Run: failed attempt to create new contract", error);
        }
    }
    // The result is moved away here, so whatever reads it has to stand above this line.
    AddAction(std::move(end));
    // From here on the run has no board; callers must have finished with the map before they call
    // FinishRun.
    m_BoardMap.reset();
}

std::optional<int> CombatEnv::KeptDust() const {
    // An unknown starting balance gives no value, which differs from a gain of 0. Otherwise the
    // net gain is floored at 0: from 500 to 620 gives 120, from 500 to 450 gives 0.
    if (!m_DustAtStart)
        return std::nullopt;
    return std::max(0, _user.GetCost(VOCost::MagicDust) - *m_DustAtStart);
}

int CombatEnv::ConvertGoldToDust() {
    const int gold = _user.GetCost("gold");
    // One dust is paid for each gold: a balance of 40 adds 40 mdust, and the 40 is returned for
    // the result dialog. With no gold nothing is paid.
    if (gold > 0)
        _user.ChangeCost("mdust", gold);
    return gold;
}

void CombatEnv::Resurrection(int healthPercent) {
    Log::Info("combat resurrection begin, {}%", healthPercent);
    // The list is a copy, so removing effects from the hero does not disturb the loop.
    const EffectList negative = m_PlayerHero->GetNegativeEffects();
    std::string kinds;
    for (const EffectPtr& effect : negative) {
        // Removing one effect may have taken another with it; one that is already gone is skipped.
        if (!m_PlayerHero->HasEffect(effect->EffectIndex()))
            continue;
        kinds += (kinds.empty() ? "" : ", ") + effect->Kind();
        RemoveEffect(*m_PlayerHero, effect->EffectIndex());
    }
    Log::Info("removed '{}' negative effects ({})", negative.size(), kinds);
    // The heal is a share of the current maximum, taken after the negative effects are gone: 50
    // percent of 80 heals 40.
    m_PlayerHero->ApplyHeal(Utils::ValueOfPercent(m_PlayerHero->CurrentMaxHealth(), healthPercent));
    m_PlayerHero->UpdateStats(*this);
    // The enemy whose turn felled the hero may have gone since; it is looked at once.
    const std::optional<int> lastHit = std::exchange(lastHitEnemyIndex, std::nullopt);
    if (lastHit) {
        const auto found = std::ranges::find_if(
            m_Enemies, [&](const std::shared_ptr<CombatEnemy>& enemy) { return enemy->UnitIndex() == *lastHit; });
        if (found != m_Enemies.end()) {
            // A pointer of its own keeps the enemy alive through the call, even if the check takes
            // it out of m_Enemies.
            const std::shared_ptr<CombatEnemy> enemy = *found;
            CheckEnemyCondition(*enemy);
        }
    }
    // The fight may have been won meanwhile: the last enemy fell to punishment or before the offer opened.
    if (m_InCombat && m_Enemies.empty()) {
        // The fight is closed here, and the return keeps a new turn from being planned without
        // enemies.
        CompleteCombatMode();
        return;
    }
    // Outside a fight the cleansing and the heal are all there is to do.
    if (!m_InCombat)
        return;
    PlanEnemiesTurn(true);
    PlayerNewTurn(false);
}

CombatEnv::Costs CombatEnv::TryApplyEffectResourcesBonus(Costs rewards) const {
    // Without a hero the percentage is 0 and the rewards come back unchanged.
    const int percent = m_PlayerHero ? m_PlayerHero->GetMechanicValue(EffectMechanic::Resources) : 0;
    if (percent <= 0)
        return rewards;
    // Only mdust with a fixed count grows: 200 at 15 percent becomes 230. Random entries keep
    // their count.
    for (VOCost& reward : rewards)
        if (reward.Kind == "mdust" && !reward.IsRandom())
            reward.SetCount(reward.Count() + Utils::ValueOfPercent(reward.Count(), percent));
    return rewards;
}

VOCost CombatEnv::TryApplyPaidBonusesToReward(VOCost reward) {
    // Subscription and VIP percentages are added up and applied once: 10 and 5 raise 200 to 230,
    // where one after the other would give 231.
    int percent = 0;
    if (GameRules::ShopEnv().IsBonusesSubscriptionActive())
        if (const int* subscription = References::SUBSCRIPTION_1_LEVEL_PERCENTS.Find(reward.Kind))
            percent += *subscription;
    const UserEnv& user = GameRules::UserEnv();
    if (user.HasVip())
        percent += ReferencesVip::GET_VIP_LEVEL_PERCENTS(user.VipLevel(), reward.Kind).value;
    if (percent > 0 && !reward.IsRandom())
        reward.SetCount(reward.Count() + Utils::ValueOfPercent(reward.Count(), percent));
    return reward;
}

CombatEnv::Costs CombatEnv::TryApplyPaidBonusesToRewards(Costs rewards) {
    for (VOCost& reward : rewards)
        reward = TryApplyPaidBonusesToReward(std::move(reward));
    return rewards;
}

void CombatEnv::CheckCastleAlerts() const {
    std::optional<VORequirement> requirement;
    CombatDifficulty next = CombatDifficulty::Normal;
    bool finalDifficulty = false;
    switch (m_Difficulty) {
    case CombatDifficulty::Normal:
        requirement = References::DIFFICULTY_HARD_REQUIREMENT;
        next = CombatDifficulty::Hard;
        break;
    case CombatDifficulty::Hard:
        requirement = References::DIFFICULTY_HEROIC_REQUIREMENT;
        next = CombatDifficulty::Heroic;
        break;
    default:
        // Past Hard there is nothing to unlock: the requirement stays empty and next keeps its
        // initial Normal, so readers of the alert have to look at this flag.
        finalDifficulty = true;
        break;
    }
    const int mapId = Map().Id;
    const bool finalLevel = mapId == Conf::FinalLevelId;
    NavigationState& navigation = GameRules::Navigation();
    // An unlock needs both the difficulty and the exact map. It wins over the final level alert,
    // so when the last map also unlocks a difficulty only the first alert is set, with finalLevel
    // inside it.
    if (requirement && requirement->DifficultyRequirement == m_Difficulty && requirement->IntValue == mapId)
        navigation.NewDifficultyAlert = NewDifficultyAlertData{finalLevel, m_Difficulty, next};
    else if (finalLevel)
        navigation.FinalLevelAlert = FinalLevelAlertData{finalDifficulty, m_Difficulty, next};
}

} // namespace vm
