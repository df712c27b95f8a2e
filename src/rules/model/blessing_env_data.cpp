/*
 * Prepares what the blessing screen shows and carries out an activation requested there.
 * GetBlessingDialogData joins the config table with the levels and counter held by BlessingEnv and
 * changes nothing. ActivateBlessing settles the payment first, then hands over to BlessingEnv and
 * requests a save.
 */
#include "rules/model/blessing_env_data.h"

#include "base/collections.h"
#include "base/error.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/blessing_env.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/lang_helper.h"

#include <algorithm>

namespace vm {

float MainBonusData::LevelProgress() const {
    // Guards the division. Level 2 of 8 gives 0.25, and the clamp keeps a saved level above the
    // table's maximum at a full bar.
    if (MaxLevel <= 0)
        return 0;
    return std::clamp(static_cast<float>(Level) / static_cast<float>(MaxLevel), 0.0f, 1.0f);
}

float BlessingDialogData::ActivationsProgress() const {
    if (MaxActivations <= 0)
        return 0;
    return std::clamp(static_cast<float>(CurActivations) / static_cast<float>(MaxActivations), 0.0f, 1.0f);
}

BlessingDialogData GetBlessingDialogData(const BlessingEnv& blessings) {
    BlessingDialogData data;
    data.CurActivations = blessings.ActivationsCounter();
    data.MaxActivations = BlessingEnv::GetMaxActivations();
    data.ActivationPrice = References::BLESSING_ACTIVATION_PRICE;
    const bool anyActive = blessings.HasActiveMainBonus();
    const std::string& active = blessings.ActiveMainBonusKind();
    for (const VOBlessingBonus& row : Conf::BlessingBonuses) {
        if (row.IsExtraBonus()) {
            // Opened depends on the count alone, while active also needs a running main bonus, so
            // a bonus can be opened and idle.
            const bool opened = data.CurActivations >= row.Requirement;
            data.ExtraBonuses.push_back(
                {row.Kind, LangHelper::GetEffect(row.Effect), opened, opened && anyActive, row.Requirement});
            continue;
        }
        // The first row of a kind builds its whole entry, so the rows of its other levels are
        // passed over.
        if (FindWhere(data.MainBonuses, [&](const MainBonusData& main) { return main.Kind == row.Kind; }))
            continue;
        MainBonusData main;
        main.Kind = row.Kind;
        for (const VOBlessingBonus& other : Conf::BlessingBonuses)
            if (other.IsMainBonus() && other.Kind == row.Kind)
                main.MaxLevel = std::max(main.MaxLevel, other.Level);
        main.Level = blessings.GetMainBonus(row.Kind).Level;
        const bool isActive = row.Kind == active;
        // Inactive means that another blessing is running; None means that none is.
        main.Status = isActive    ? ActivationStatus::Active
                      : anyActive ? ActivationStatus::Inactive
                                  : ActivationStatus::None;
        main.IsSelected = isActive;
        // Matches the step ActivateMainBonus takes. With a maximum of 5, an idle bonus at 0 shows
        // level 1, and one at 2 shows 3; an active one at 2 shows 2, and at 5 the text stays at 5.
        const int shown = !isActive && main.Level < main.MaxLevel ? main.Level + 1 : main.Level;
        for (const VOBlessingBonus& other : Conf::BlessingBonuses)
            if (other.IsMainBonus() && other.Kind == row.Kind && other.Level == shown)
                main.Desc = LangHelper::GetEffect(other.Effect, nullptr, other.Effect.Kind + "_nameval");
        data.MainBonuses.push_back(std::move(main));
    }
    StableSort(data.ExtraBonuses, [](const ExtraBonusData& a, const ExtraBonusData& b) {
        return a.RequiredActivations < b.RequiredActivations;
    });
    return data;
}

bool ActivateBlessing(UserEnv& user, BlessingEnv& blessings, const std::string& kind, BlessingPayment payment) {
    // A counter above zero shows that the first activation has been used.
    if (payment == BlessingPayment::Free && blessings.ActivationsCounter() != 0)
        Fail("cant free act..");
    // Only Price charges here; Advert passes both checks without touching the purse.
    if (payment == BlessingPayment::Price) {
        const VOCost& price = References::BLESSING_ACTIVATION_PRICE;
        if (!user.CheckCost(price))
            return false;
        user.ChangeCost({price}, true);
    }
    blessings.ActivateMainBonus(kind);
    PlayerLinks::RequestSave(SaveProgress::None);
    return true;
}

} // namespace vm
