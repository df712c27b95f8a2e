#pragma once

#include "rules/combat/effects/effects_controller.h"
#include "rules/config/effect_desc.h"
#include "rules/save/base_storage.h"

namespace vm {

struct BlessingMainBonusData {
    std::string Kind;
    /// 0 until it is first activated.
    int Level = 0;

    void Fields(Record& record);
};

struct BlessingSave : BaseStorageContent {
    int ActivationsCounter = 0;
    std::string ActiveMainBonusKind;
    std::vector<BlessingMainBonusData> MainBonuses;

    void Fields(Record& record);
};

/// The blessing taken for the next run. Each use raises its level and counts towards the extra bonuses.
class BlessingEnv : public BaseStorage<BlessingSave> {
public:
    static bool CheckBlessingAvailable();
    /// The count that unlocks the last extra bonus.
    static int GetMaxActivations();

    int ActivationsCounter() const { return _activationsCounter; }
    const std::string& ActiveMainBonusKind() const { return _activeMainBonusKind; }
    bool HasActiveMainBonus() const { return !_activeMainBonusKind.empty(); }
    BlessingMainBonusData GetMainBonus(std::string_view kind) const;

    /// The caller has taken the price.
    void ActivateMainBonus(std::string kind);
    void DeactivateMainBonus();
    void UpdateBlessingEffectsController();

    std::string_view fileName() const override { return "blessingSave"; }
    int saveVersion() const override { return 1; }
    void ResetContent() override;
    void SaveContent(BlessingSave& save) const override;
    void LoadContent(const BlessingSave& save) override;

    /// The bonuses that count towards the hero's stats.
    EffectsController CampBlessing;
    /// Those that are put on the hero at the start of each fight.
    std::vector<CombatEffectDesc> CombatBlessing;
    /// Carries an empty kind when the blessing ends.
    Event<const std::string&> ActiveMainBonusChanged;

private:
    void SetActiveMainBonus(std::string kind);

    int _activationsCounter = 0;
    std::string _activeMainBonusKind;
    std::vector<BlessingMainBonusData> _mainBonuses;
};

} // namespace vm
