#pragma once

#include "rules/model/blessing_env.h"
#include "rules/model/hero.h"
#include "rules/model/rating/combat_action_type.h"
#include "rules/save/base_storage.h"
#include "rules/save/dictionary_save.h"

namespace vm {

struct RatingCompetitionUserSave {
    int HeroLevel = 0;
    int Exp = 0;
    int CurPower = 0;
    int MaxPower = 0;
    OptionalDictionarySave<std::string, int> PassiveUpgradesCounter;

    void Fields(Record& record);
};

struct RatingCompetitionHeroSave {
    std::string Kind;
    int Level = 0;
    std::optional<HeroSkin> Skin;
    std::optional<EquipmentSave> Accessory, Armor, Gloves, Helmet, Legs, Special, Weapon;

    static RatingCompetitionHeroSave FromHero(const Hero& hero);
    void Fields(Record& record);
};

struct RatingCompetitionSpellSave {
    std::string Kind;
    int Level = 0;

    void Fields(Record& record);
};

/// A line in the log of a rating fight.
struct CombatAction {
    std::int64_t Timestamp = 0;
    CombatActionType Type = CombatActionType::Unset;
    Json Value;

    void Fields(Record& record);
};

/// The player's build at the start of a rating fight, and how the fight went.
struct RatingCompetitionCombatSave {
    RatingCompetitionUserSave User;
    std::string HeroKind;
    std::vector<RatingCompetitionHeroSave> Heroes;
    vm::BlessingSave BlessingSave;
    int SumDamage = 0;
    std::vector<RatingCompetitionSpellSave> SelectedSpells;
    std::optional<std::vector<CombatAction>> CombatActions;

    void Fields(Record& record);
};

/// A new best fight is first stored on the server with the save, and only then are its points claimed.
VM_ENUM(BestCombatState, None, New, Commited, Sended);

/// The server hands this file to rivals as the player's detailed profile.
struct DetailedRatingUserSave : BaseStorageContent {
    std::optional<RatingCompetitionCombatSave> BestCombat;
    vm::BestCombatState BestCombatState = vm::BestCombatState::None;

    void Fields(Record& record);
};

/// The player's best rating fight of the season.
class DetailedRatingUserEnv : public BaseStorage<DetailedRatingUserSave> {
public:
    /// Null before the season's first fight. A better fight is another object.
    const std::shared_ptr<RatingCompetitionCombatSave>& BestCombat() const { return _bestCombat; }
    /// Takes the fight only if it has more points, and tells whether it did.
    bool TryChangeBestCombat(RatingCompetitionCombatSave combat, std::string_view reason);
    void Init() { ResetContent(); }

    std::string_view fileName() const override { return "detailedRatingUserSave"; }
    int saveVersion() const override { return 1; }
    void ResetContent() override { LoadContent({}); }
    void SaveContent(DetailedRatingUserSave& save) const override;
    void LoadContent(const DetailedRatingUserSave& save) override;

    vm::BestCombatState BestCombatState = vm::BestCombatState::None;

private:
    std::shared_ptr<RatingCompetitionCombatSave> _bestCombat;
};

} // namespace vm
