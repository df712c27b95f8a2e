/*
 * Keeps the player's blessing records and turns the active one into effects. Activation raises the
 * record and the counter, then SetActiveMainBonus stores the kind, rebuilds the effects, refreshes
 * the power level and tells listeners, in that order. The rebuild splits the config rows between
 * CampBlessing and CombatBlessing. Reset and load bypass SetActiveMainBonus, so they raise no
 * event and ask for no power update.
 */
#include "rules/model/blessing_env.h"

#include "base/log.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/player_links.h"

namespace vm {
namespace {

/// Effects that change what maps pay work outside the fighters, so the combat engine takes them as descriptions.
bool IsResourcesEffect(const VOBlessingBonus& row) {
    return row.Effect.Kind == "resources" || row.Effect.Kind == "resources_blessing";
}

// The pointers lead into the config table itself, so they are good only while that table stays in
// place.
std::vector<const VOBlessingBonus*> RowsOf(std::string_view kind) {
    std::vector<const VOBlessingBonus*> rows;
    for (const VOBlessingBonus& row : Conf::BlessingBonuses)
        if (row.Kind == kind)
            rows.push_back(&row);
    return rows;
}

} // namespace

void BlessingMainBonusData::Fields(Record& record) {
    NullableText(record, "Kind", Kind);
    record("Level", Level);
}

void BlessingSave::Fields(Record& record) {
    record("ActivationsCounter", ActivationsCounter);
    NullableText(record, "ActiveMainBonusKind", ActiveMainBonusKind);
    record("MainBonuses", MainBonuses);
    BaseStorageContent::Fields(record);
}

bool BlessingEnv::CheckBlessingAvailable() {
    return PlayerLinks::Check(References::BLESSING_LOCK_REQUIREMENT);
}

// Also the ceiling of the counter in ActivateMainBonus. Requirements of 3, 10 and 5 give 10;
// without extra rows it is 0.
int BlessingEnv::GetMaxActivations() {
    int max = 0;
    for (const VOBlessingBonus& row : Conf::BlessingBonuses)
        if (row.IsExtraBonus())
            max = std::max(max, row.Requirement);
    return max;
}

// Returns a copy. An unknown kind gets a level 0 record that is not added to the saved list.
BlessingMainBonusData BlessingEnv::GetMainBonus(std::string_view kind) const {
    const BlessingMainBonusData* bonus =
        FindWhere(_mainBonuses, [&](const BlessingMainBonusData& data) { return data.Kind == kind; });
    return bonus ? *bonus : BlessingMainBonusData{std::string(kind), 0};
}

void BlessingEnv::ActivateMainBonus(std::string kind) {
    const std::vector<const VOBlessingBonus*> rows = RowsOf(kind);
    // Both refusals come before the first change, so a failed call leaves the records and the
    // counter as they were.
    if (rows.empty())
        Fail("main bonus cannot be activated because there is no information in config for kind: '{}'", kind);
    if (HasActiveMainBonus())
        Fail("main bonus cannot be activated because there is another active bonus: '{}', kind: '{}'",
             _activeMainBonusKind, kind);
    BlessingMainBonusData* bonus =
        FindWhere(_mainBonuses, [&](const BlessingMainBonusData& data) { return data.Kind == kind; });
    // The record has to exist before the kind becomes active, because the effects rebuild looks it
    // up.
    if (!bonus)
        bonus = &_mainBonuses.emplace_back(BlessingMainBonusData{kind, 0});
    // The level rises only if the config has a row for it: with rows 1 to 3, a record at 2 goes to
    // 3 and one at 3 stays there. The activation still goes through.
    const int next = bonus->Level + 1;
    if (std::any_of(rows.begin(), rows.end(), [&](const VOBlessingBonus* row) { return row->Level == next; }))
        bonus->Level = next;
    if (_activationsCounter < GetMaxActivations())
        ++_activationsCounter;
    // The kind is moved away last, since the searches and messages above still read it.
    SetActiveMainBonus(std::move(kind));
}

void BlessingEnv::DeactivateMainBonus() {
    SetActiveMainBonus({});
}

// Effects are rebuilt first so that the power update and the listeners see the new state. An empty
// kind goes the same way and clears them.
void BlessingEnv::SetActiveMainBonus(std::string kind) {
    _activeMainBonusKind = std::move(kind);
    UpdateBlessingEffectsController();
    if (const auto& update = PlayerLinks::Get().UpdatePowerLevel)
        update();
    ActiveMainBonusChanged(_activeMainBonusKind);
}

void BlessingEnv::UpdateBlessingEffectsController() {
    EffectList effects;
    CombatBlessing.clear();
    const auto sort = [&](const VOBlessingBonus& row) {
        // Rows without an applicable effect go to CombatBlessing too, along with the resources
        // ones.
        if (row.ApplicableEffect && !IsResourcesEffect(row))
            effects.push_back(row.ApplicableEffect);
        else
            CombatBlessing.push_back(row.Effect);
    };
    // Without an active blessing both lists stay empty, and the final call then clears the camp
    // effects. Reached extra bonuses therefore rest until a main one is active.
    if (HasActiveMainBonus()) {
        const BlessingMainBonusData& bonus = Single(
            _mainBonuses, [&](const BlessingMainBonusData& data) { return data.Kind == _activeMainBonusKind; },
            fmt::format("record of the blessing {}", _activeMainBonusKind));
        sort(Single(
            Conf::BlessingBonuses,
            [&](const VOBlessingBonus& row) {
                return row.IsMainBonus() && row.Kind == bonus.Kind && row.Level == bonus.Level;
            },
            fmt::format("row of the blessing {} at level {}", bonus.Kind, bonus.Level)));
        // The limit is inclusive: a requirement of 5 is met at a count of 5.
        for (const VOBlessingBonus& row : Conf::BlessingBonuses)
            if (row.IsExtraBonus() && row.Requirement <= _activationsCounter)
                sort(row);
    }
    CampBlessing.CalcUnitEffects(effects);
}

void BlessingEnv::ResetContent() {
    _activationsCounter = 0;
    _activeMainBonusKind.clear();
    _mainBonuses.clear();
    // A save without blessings must not keep those of the previous one.
    CampBlessing.CalcUnitEffects({});
    CombatBlessing.clear();
}

void BlessingEnv::SaveContent(BlessingSave& save) const {
    save.ActivationsCounter = _activationsCounter;
    save.ActiveMainBonusKind = _activeMainBonusKind;
    save.MainBonuses = _mainBonuses;
}

void BlessingEnv::LoadContent(const BlessingSave& save) {
    _activationsCounter = save.ActivationsCounter;
    _activeMainBonusKind = save.ActiveMainBonusKind;
    _mainBonuses = save.MainBonuses;
    // Cleared before the rebuild so that this kind yields no effects. Its record and the counter
    // are kept.
    if (_activeMainBonusKind == "ad_life") {
        _activeMainBonusKind.clear();
        Log::Warning("reseted active blessing because ad_life");
    }
    UpdateBlessingEffectsController();
}

} // namespace vm
