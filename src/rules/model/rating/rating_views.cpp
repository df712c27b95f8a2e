/*
 * Prepares rating data for display: the reward table with its places, and a rival's heroes rebuilt
 * from the save of their best fight. Reward rows are cut to the room's size, and the first-place
 * row also gets the reward of a profile task. The rebuild goes from the hero saves through their
 * equipment to the passive effects, which need the finished heroes. Kinds missing from the tables
 * make it fail rather than yield a partly built rival.
 */
#include "rules/model/rating/rating_views.h"

#include "base/error.h"
#include "rules/config/activity_records.h"
#include "rules/config/conf.h"
#include "rules/model/activities/profile_task_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

constexpr std::string_view FirstPlaceTask = "complete_rating_place_1";

/// The next step of the first-place task to earn, or the last one once all are earned.
const VOProfileTask* FirstPlaceStep(const UserEnv& user) {
    // Steps are taken in the order of the configuration, and those without a reward are skipped.
    // The result is null if no step has a reward, so callers must check it.
    const ProfileTaskEnv::Steps steps = ProfileTaskEnv::GetTaskConfArr(FirstPlaceTask);
    const VOProfileTask* last = nullptr;
    for (const VOProfileTask* step : steps) {
        if (!step->Reward)
            continue;
        if (!user.HasReceivedProfileItem(step->Reward->Kind))
            return step;
        last = step;
    }
    return last;
}

} // namespace

std::string RatingRewardRowData::PlaceText() const {
    // A single place reads "1", a range "4-10".
    return MinPlace == MaxPlace ? std::to_string(MinPlace) : fmt::format("{}-{}", MinPlace, MaxPlace);
}

std::vector<RatingRewardRowData> RatingRewardRows(const ProfileTaskEnv& tasks, const UserEnv& user,
                                                  std::optional<int> roomSize) {
    std::vector<RatingRewardRowData> rows;
    for (const VORatingCompetitionReward& row : Conf::RatingCompetitionRewards) {
        // A room of 25 has no place 26, so its last row reads 11-25 rather than 11-100.
        if (roomSize && *roomSize > 0 && row.MinPlace > *roomSize)
            continue;
        RatingRewardRowData& data = rows.emplace_back();
        // Counts the rows kept, so the indexes have no gaps when rows beyond the room were
        // skipped.
        data.RowIndex = SizeOf(rows) - 1;
        data.MinPlace = row.MinPlace;
        data.MaxPlace = roomSize && *roomSize > 0 ? std::min(row.MaxPlace, *roomSize) : row.MaxPlace;
        for (const VOCost& cost : row.Reward)
            data.Reward.emplace_back(cost, false);
    }
    // Looks at the places after the cut: in a room of one, a row for places 1-3 has become 1-1 and
    // matches as well.
    const auto first = std::ranges::find_if(
        rows, [](const RatingRewardRowData& row) { return row.MinPlace == 1 && row.MaxPlace == 1; });
    if (first == rows.end())
        return rows;
    // The task's reward goes in front of the row's own. Its flag tells whether the task's progress
    // has reached the step's required value; the row's own rewards carry false.
    if (const VOProfileTask* step = FirstPlaceStep(user))
        first->Reward.insert(first->Reward.begin(),
                             {*step->Reward, tasks.GetTaskProgress(FirstPlaceTask) >= step->ReqValue});
    return rows;
}

// An empty slot is normal and skipped. An unknown kind or a level without a table row fails before
// the hero is touched.
void TryEquipRatingItem(Hero& hero, const std::optional<EquipmentSave>& save) {
    if (!save)
        return;
    if (!Equipment::IsValid(save->kind))
        Fail("TryEquipItem: unknown kind: '{}'", save->kind);
    auto item = std::make_shared<Equipment>(Equipment::Preview(save->kind, save->level, save->fusion));
    if (!item->EquipmentData)
        Fail("TryEquipItem: no row for '{}' at level {}", save->kind, save->level);
    hero.EquipItem(std::move(item), true);
}

HeroPtr CreateRatingHero(const RatingCompetitionHeroSave& heroSave, const RatingCompetitionUserSave& userSave) {
    // The kind names the hero's pictures: only one that the tables know is taken.
    if (!Conf::GetHero(heroSave.Kind, userSave.HeroLevel))
        Fail("CreateHero: unknown hero: '{}'", heroSave.Kind);
    HeroPtr hero = Hero::Create(heroSave.Kind, heroSave.Level, userSave.HeroLevel);
    if (heroSave.Skin) {
        hero->Skin = *heroSave.Skin;
        // The skin's hero kind is overwritten with the checked one, so a save can't put another
        // hero's skin on this hero.
        hero->Skin.HeroKind = heroSave.Kind;
    }
    for (const std::optional<EquipmentSave>* slot :
         {&heroSave.Accessory, &heroSave.Armor, &heroSave.Gloves, &heroSave.Helmet, &heroSave.Legs, &heroSave.Special,
          &heroSave.Weapon})
        TryEquipRatingItem(*hero, *slot);
    // Both updates come after all seven slots, so that they work on the hero with its equipment
    // on.
    hero->UpdateLevelBonuses();
    hero->UpdateSpecialEffects();
    return hero;
}

RatingRivalBuild RebuildRatingRival(const RatingCompetitionCombatSave& best) {
    // Looked up first, so that a save without its main hero fails before anything is built.
    const RatingCompetitionHeroSave* heroSave =
        FindWhere(best.Heroes, [&](const RatingCompetitionHeroSave& save) { return save.Kind == best.HeroKind; });
    if (!heroSave)
        Fail("null heroSave, bestCombat.HeroKind: '{}'", best.HeroKind);
    RatingRivalBuild build;
    build.Blessing = std::make_shared<BlessingEnv>();
    build.Blessing->LoadContent(best.BlessingSave);
    for (const RatingCompetitionHeroSave& save : best.Heroes)
        if (!build.Heroes.contains(save.Kind))
            build.Heroes.Add(save.Kind, CreateRatingHero(save, best.User));
    build.Passives = LoadOrEmpty(best.User.PassiveUpgradesCounter);
    // Comes after the heroes, the blessing and the passives are loaded, since it works on what the
    // build holds at that moment.
    UserEnv::UpdateHeroesPassiveEffects(build.Deps());
    build.Hero = build.Heroes.at(heroSave->Kind);
    return build;
}

} // namespace vm
