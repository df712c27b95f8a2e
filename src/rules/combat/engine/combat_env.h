#pragma once

#include "base/event.h"
#include "rules/combat/actions/combat_action.h"
#include "rules/combat/engine/combat_save.h"
#include "rules/combat/engine/run_records.h"
#include "rules/combat/units/combat_enemy.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/board_contents.h"
#include "rules/config/bonuses.h"
#include "rules/model/rating/combat_action_type.h"
#include "rules/model/user_records.h"
#include "rules/save/base_storage.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class BlessingEnv;
class IMapCostStorage;
class IMapProgressContainer;
class UserEnv;
struct BonusMapData;
struct RatingBossInfo;
struct RatingMapDifficultySave;

/// The rules and the state of one run over a board and of the fights on it. An operation changes the state at once and
/// queues what the player is to see. It trusts its caller: player input goes through RunController.
class CombatEnv : public BaseStorage<CombatSave> {
public:
    using Cards = std::vector<PlayerSpell>;
    using Costs = std::vector<VOCost>;
    using Kinds = std::vector<std::string>;
    using Buttons = std::vector<ExtraButtonType>;
    using Rarities = std::vector<TRarity>;
    using MasteryList = std::vector<const VOCombatMastery*>;
    using EnemyList = std::vector<std::shared_ptr<CombatEnemy>>;

    CombatEnv(UserEnv& user, BlessingEnv& blessings, std::string debugId = {});
    ~CombatEnv() override;

    UserEnv& User() const { return _user; }
    CombatDifficulty Difficulty() const { return m_Difficulty; }
    /// Null when there is no run, which is so from the moment its end is decided.
    const VOBoardMap* BoardMap() const { return m_BoardMap.get(); }
    bool IsRegularMap() const { return m_BoardMap && m_BoardMap->IsRegularMap(); }
    bool IsRatingMap() const { return m_BoardMap && m_BoardMap->IsRatingCompetitionMap(); }
    const VOBoardMapBalance& Balance() const { return m_Balance; }
    const Costs& CurrentMapDrops() const { return m_CurrentMapDrops; }
    /// Null between ClearCombat and the next run.
    const std::shared_ptr<CombatHero>& PlayerHero() const { return m_PlayerHero; }
    const Cards& PlayerDeck() const { return m_PlayerDeck; }
    const Cards& PlayerHand() const { return m_PlayerHand; }
    const Cards& PlayerDiscard() const { return m_PlayerDiscard; }
    const Cards& PlayerExile() const { return m_PlayerExile; }
    const std::vector<int>& PlayerHandFreezeIndexes() const { return m_PlayerHandFreezeIndexes; }
    const EnemyList& Enemies() const { return m_Enemies; }
    int TurnCounter() const { return unitTurnCounter; }
    bool InCombat() const { return m_InCombat; }
    int CurrentPositionX() const { return m_CurrentPositionX; }
    int CurrentPositionY() const { return m_CurrentPositionY; }
    MapPos CurrentPosition() const { return {m_CurrentPositionX, m_CurrentPositionY}; }
    UserCostChangeReason GetUserCostChangeReason() const { return m_UserCostChangeReason; }

    // The action queue and the HUD (combat_env.cpp, prediction.cpp).
    void AddAction(ActionRecord record);
    /// The message travels with the next action.
    void AddMessageAction(std::string message, int unitIndex, VOSpellHitType type);
    void TryShowAccumulatedMessages();
    bool IsActions() const { return !_actions.empty(); }
    const std::deque<QueuedAction>& Actions() const { return _actions; }
    bool ActionsRequireSave() const;
    std::optional<QueuedAction> ShiftAction();
    void ResetActions() { _actions.clear(); }
    /// Brackets the playing of one action; nothing can be queued in between.
    void BeginRunAction();
    void EndRunAction() { m_IsActionRun = false; }
    bool IsActionRun() const { return m_IsActionRun; }
    int RunActionCounter() const { return _runActionCounter; }
    UpdateHeroData CreateUpdateHeroData() const;
    std::vector<UpdateEnemyData> CreateUpdateEnemyData() const;
    /// What the coming enemy turn will do to each unit, after the changes of a card that is being aimed.
    HealthDeltas CalcIncomingHealthDelta(const HealthDeltas& preview = {}) const;
    /// A contract keeps its own resources: its store and id, or null and -1 for the player's own.
    std::pair<IMapCostStorage*, int> GetCostStorage(std::string_view kind) const;
    IMapProgressContainer& GetMapProgressContainer() const;

    // Starting a run (run_start.cpp). A context resumes a saved one.
    const std::vector<VOBoardCell>& InitRegular(int mapId, CombatDifficulty difficulty,
                                                const CombatContextSave* context = nullptr);
    void InitBonus(const BonusMapData& data, int mapId, CombatDifficulty difficulty,
                   const CombatContextSave* context = nullptr);
    void ClearCombat();
    bool IsTutorialFlagActiveAndCellOk(TutorialFlag flag) const;
    bool TutorialFlagCellCorrect(TutorialFlag flag, int x, int y) const;
    bool CheckTutorialPosition(TutorialFlag flag, int x, int y) const;

    // The run save (run_save.cpp).
    bool HaveContext() const { return _context.has_value(); }
    /// A run that cannot be resumed is dropped before the error is passed on, so that it fails only once.
    void InitFromContext();

    // Moves and cells (cells.cpp).
    void PlayerMoveAction(int x, int y);
    HealRecord ApplyHeal(CombatUnit& target, int heal, bool isPercent);
    VOCost CalcChestReward(const VOBoardCell& cell) const;
    void TryCompleteCell(const BoardCellData& cell);
    bool IsCellRewardTaken(const VOBoardCell& cell) const;
    bool CheckDeathToken(int x, int y) const;

    // Cards on offer and the shops (offers.cpp). An offer that is empty is still open; one that is absent is not.
    static bool IsOkConditions(const VOCombatPlayerSpell& spell, const std::string& heroKind,
                               const std::string& heroClass);
    Kinds GetRandomSpells(int count, const Kinds& exclusions = {}, const std::optional<Rarities>& rarities = {},
                          bool applyLuck = false) const;
    int GetSpellLevel(const std::string& kind) const;
    int GetSpellLevel(const PlayerSpell& card) const;
    void AddSpell(const std::string& kind, bool forceAddToDeck);
    const VOBoardSpellbox* Spellbox() const { return m_Spellbox; }
    const Kinds& SpellboxContent() const { return m_SpellboxContent; }
    const Buttons& SpellboxAppliedButtons() const { return m_SpellboxAppliedButtons; }
    /// Rolls the box's cards, and offers them or hands them out.
    void OpenSpellbox(const std::string& kind);
    void RegenerateSpellboxItems(ExtraButtonType button);
    /// -1 takes every card.
    void AddSpellboxSpell(int index, bool forceAddToDeck);
    const std::optional<Kinds>& ShopSphere() const { return m_ShopSphere; }
    const Kinds& ShopSpherePurchased() const { return m_ShopSpherePurchased; }
    const Buttons& ShopSphereAppliedButtons() const { return m_ShopSphereAppliedButtons; }
    int SPHERE_MAX() const;
    bool IsMaxShopSpherePurchased() const;
    /// With a button, replaces the open offer.
    void CreateShopSphere(std::optional<ExtraButtonType> button = {});
    void AddShopSphereAppliedButton(ExtraButtonType button) { m_ShopSphereAppliedButtons.push_back(button); }
    void BuySphere(const ShopSpellItem& item);
    void RemoveShopSphere();
    const std::optional<Kinds>& ShopSpell() const { return m_ShopSpell; }
    const Kinds& ShopSpellPurchased() const { return m_ShopSpellPurchased; }
    const Buttons& ShopSpellAppliedButtons() const { return m_ShopSpellAppliedButtons; }
    bool IsShopSpellCardRemoved() const { return m_ShopSpellCardRemoved; }
    void CreateShopSpell(std::optional<ExtraButtonType> button = {});
    void AddShopSpellAppliedButton(ExtraButtonType button) { m_ShopSpellAppliedButtons.push_back(button); }
    void BuySpell(const ShopSpellItem& item);
    void RemoveShopSpell();
    void RemoveDeckSpellByShopSpell(int index);
    void RemoveDeckSpellBySelectCardLevelUp(int index);

    // Card level-ups and masteries (growth.cpp).
    static constexpr int MaxSelectCardLevelUps = 2;
    bool SelectCardLevelUp() const { return m_SelectCardLevelUp; }
    const std::vector<int>& SelectCardLevelUpSpellIndexes() const { return m_SelectCardLevelUpSpellIndexes; }
    const Buttons& SelectCardLevelUpAppliedButtons() const { return m_SelectCardLevelUpAppliedButtons; }
    int SelectCardLevelUpCounter() const { return static_cast<int>(m_SelectCardLevelUpSpellIndexes.size()); }
    bool IsMaxSelectCardLevelUpCounter() const { return SelectCardLevelUpCounter() >= MaxSelectCardLevelUps; }
    Cards GetCardLevelUpList() const;
    void CellCardLevelUp(bool isRandom);
    void CardLevelUp(int index, bool isSelectMode);
    void CloseCardLevelUp();
    void AddSelectCardLevelUpAppliedButton(ExtraButtonType button);
    const std::optional<MasteryList>& Masteries() const { return m_Masteries; }
    const Buttons& MasteriesAppliedButtons() const { return m_MasteriesAppliedButtons; }
    const std::optional<Rarities>& MasteriesReqRarities() const { return m_MasteriesReqRarities; }
    void GenerateNewMasteries(std::optional<ExtraButtonType> button = {}, std::optional<Rarities> rarities = {});
    void ApplyMastery(int position);
    void ChangeMasteryExp(int exp);
    void CheckMasteryLevelUp();

    // Starting a fight, and summons (spawning.cpp).
    void InitCombatMode(const VOBoardCell& cell, bool isMimic = false);
    void SpawnEnemies(const std::string& kind, int count, std::optional<CombatUnitPosition> originPosition = {});
    float CalcEnemyModHealth(const VOBoardCell& cell, VOBoardEnemyType type) const;
    float CalcEnemyModDamage(const VOBoardCell& cell, VOBoardEnemyType type) const;

    // The player's turn and the piles (player_turn.cpp).
    void PlayerEndTurn();
    void PlayerUpdateCards();
    void CheckFreezeHandEffect();
    bool CheckPlayerNoActions();
    bool IsPlayerNoActions() const;

    // Playing cards (card_play.cpp).
    bool CanUseCard() const;
    int GetPlayerActionCost(int baseCost) const;
    bool CanPayCardCost(const VOCombatPlayerSpell& spell) const;
    bool CanUseTakeExileCard(const VOCombatPlayerSpell& spell) const;
    static bool IsCardLocked(const VOCombatPlayerSpell& spell, const TakeExileSpellData& terms);
    const VOCombatPlayerSpell& GetSpellRow(const PlayerSpell& card) const;
    SpellCardData GetSpellCardData(const PlayerSpell& card, int levelBonus = 0) const;
    SpellCardData GetSpellCardData(const std::string& kind) const;
    void CastPlayerSpell(int cardIndex, std::vector<CombatUnitSelection> targets);
    void CastPlayerActiveSpell();
    /// The shield that the paladin's passive adds to this card.
    std::optional<int> GetPassiveAbilityShield(const VOCombatPlayerSpell& spell) const;
    const std::optional<TakeExileSpellData>& TakeExileData() const { return m_TakeExileSpellData; }
    void CancelExileSpell() { m_TakeExileSpellData.reset(); }
    void CastExileSpellCompleted(int indexToTake, int indexToSpend);

    // Hits and effects (damage.cpp).
    /// Takes damage that is already rolled. Showing the record is up to the caller.
    DamageRecord ApplyDamage(CombatUnit& target, int damage, bool isCritical = false, bool ignoreShield = false,
                             bool fromTrap = false, bool forceMaxDamage = false);
    /// Effects restored from a save come without activation.
    EffectRecord AddEffect(CombatUnit& target, const CombatEffectDesc& effectDesc, bool applyActivationEffects,
                           bool effectAppliedBeforeCombat);
    void RemoveEffect(CombatUnit& target, int effectIndex);
    /// Previews of a card: what it would deal at once, and in one tick of its lingering damage.
    static int GetSpellRawDamage(const SpellCardData& card, const IReadOnlyCombatUnit& target);
    static int GetSpellDotTickRawDamage(const SpellCardData& card, const IReadOnlyCombatUnit& target);

    // The enemies' turn (enemy_turn.cpp).
    void EnemyNewTurn();
    void PlanEnemiesTurn(bool isCounter);
    /// One enemy's part of the enemy turn: its plan carried out, then its turn's end.
    void EnemyTurn(CombatEnemy& enemy);

    // Turn effects, deaths and the end of a fight (turn_effects.cpp).
    void ProcessNewTurnUnitEffects(CombatUnit& unit);
    /// Gives the end data of the effects that ran out with a consequence.
    std::vector<OnEffectDurationEndData> ProcessEndTurnUnitEffects(CombatUnit& unit);
    /// For a unit with no health left: false if an extra life has saved it.
    bool KillUnit(CombatUnit& unit);
    void CheckEnemyCondition(CombatEnemy& enemy);
    /// Removes the dead enemies and answers as CheckDefeatCondition does.
    bool CheckUnitConditions();
    void CompleteCombatMode();

    // The end of a run (run_end.cpp).
    /// Whether the caller must stop: the run is lost, or waits for the resurrection offer.
    bool CheckDefeatCondition();
    static bool CalcIsResurrection(ResurrectionStage stage);
    bool IsResurrection() const { return CalcIsResurrection(_resurrectionStage); }
    ResurrectionStage GetResurrectionStage() const { return _resurrectionStage; }
    void SetResurrectionStage(ResurrectionStage stage) { _resurrectionStage = stage; }
    void Resurrection(int healthPercent);
    Costs TryApplyEffectResourcesBonus(Costs rewards) const;
    static VOCost TryApplyPaidBonusesToReward(VOCost reward);
    static Costs TryApplyPaidBonusesToRewards(Costs rewards);

    // Rating fights (rating_fight.cpp).
    /// Returns the boss's cell.
    const VOBoardCell& InitRating(int mapId, CombatDifficulty difficulty, const CombatContextSave* context,
                                  const RatingBossInfo& bossInfo, const RatingMapDifficultySave* mapDifficulty);
    int Round() const { return unitTurnCounter; }
    bool IsRatingAndFinalRound() const;
    bool IsBigRatingRound() const;
    float CalcEnemyModDamageRatingBoss() const;
    void TryAddRatingPoints(const CombatUnit& target, int damage);
    RatingRoundActionType TryAddRatingSelectBonusActions(bool canAddAction);
    /// Starts the next round if the fight was waiting for this offer.
    void TryAddActionRatingRound(RatingRoundActionType type);

    /// Set on a scratch engine, whose actions nobody will see.
    bool StopAddAction = false;
    /// The tutorial is running: hits are never critical. The game keeps it in step with the tutorial's overlay.
    bool IsTutorial = false;
    std::string DebugId;
    /// The player's experience when the run began.
    int ExpBeforeLastMap = 0;
    int VipResurrectedCount = 0;
    /// While the death token lies on the final cell: that cell, and the one beyond it to which its fight has moved.
    std::optional<std::pair<MapPos, MapPos>> DeathTokenCellReplacement;
    RatingRoundActionType RatingRoundAction = RatingRoundActionType::None;
    /// Which of its biome's arenas the run's fights stand in, as the screen drew it; 0 until it has. Kept with the run,
    /// so that a fight resumed after the game was closed stands where it stood.
    int ArenaVariant = 0;
    /// The magic dust held when the run began: what the castle kept of the run is what it holds more at the end.
    std::optional<int> m_DustAtStart;

    Event<> ShopSpellCardRemoved;
    /// With the removed card's index.
    Event<int> SelectCardLevelUpCardRemoved;

    /// The drops that a won level may add to its rewards: a hero card on a contract, and the map's chance prizes.
    static void TryDropHeroCard(bool isBonusMap, BoardMapType mapType, Costs& rewards);
    static void TryDropMapChancePrize(BoardMapType mapType, Costs& rewards, const Costs& chancePrizes);

protected:
    std::string_view fileName() const override { return "combatSave"; }
    int saveVersion() const override { return 3; }
    void ResetContent() override;
    void SaveContent(CombatSave& save) const override;
    void LoadContent(const CombatSave& save) override;
    void MigrateSave(CombatSave& save) override;
    /// Closes as won a contract run whose place the board built anew no longer has.
    void MigrateToVersion3(CombatSave& save);

private:
    class FightBuilder;

    /// Throws if there is no run.
    const VOBoardMap& Map() const;
    /// Pays the player and counts the gain among the run's drops.
    void PayDrops(const Costs& rewards, UserCostChangeReason reason = UserCostChangeReason::None);
    /// The hero's position, or the final cell's when the hero stands where its fight has moved to.
    MapPos FightCellPosition() const;

    void Init(const CombatContextSave* context);
    void InitNewRun();
    void BuildDeck();
    void CheckOnInitPassiveAbility();
    void TryGiveBonusOnStartLevel();
    std::optional<MapPos> GetDeathToken() const;
    void ClearDeathToken();
    bool CheckDeathTokenIsFinalCell() const;
    void CreateDeathTokenReplacement();
    void CheckDeathTokenReplacementPosition();

    void SaveOffers(CombatContextSave& context) const;
    FightSave SaveFight() const;
    void InitFromSave(const CombatSave& save);
    void RestoreRun(const CombatContextSave& context);
    void RestoreOffers(const CombatContextSave& context);
    void RestoreFight(const FightSave& fight);
    void CheckContent() const;

    VOBoardCell RevealCell(int x, int y, bool& isMimic);
    void ActivateCell(const VOBoardCell& cell, bool isMimic);
    void ActivateClassBonus();
    void ActivateTrap(const VOBoardTrap& trap);
    void ActivateBuff(const VOBoardBuff& buff);
    void OpenChest(const Costs& rewards);
    /// Pays loot that a queued action flies to the counters, which count it up as it lands.
    void PayFlyingLoot(const Costs& rewards);
    bool CheckTrapImmunity();
    Costs UnpackPrize(const Costs& prize, const Costs& randomPrize, bool analyzeUser) const;
    /// Pays the cell's reward the first time it is completed.
    Costs CompleteCell(int x, int y, bool& isCellJustCompleted);

    bool CheckLegendarySpellAvailable(const std::string& kind) const;
    bool CanDrawSpell(const VOCombatPlayerSpell& spell) const;
    Kinds CreateSpellboxContents(const VOBoardSpellbox& box, Kinds exclusions = {}, int attempt = 0) const;
    void AddSpells(const Kinds& kinds, bool forceAddToDeck, bool isFromExile = false);
    void RemoveDeckSpell(int index);
    void ResetSelectCardLevelUp();
    MasteryList GetRandomCombatMasteries(const Kinds& excludedEffects, int count) const;
    void ClearMasteries();

    std::shared_ptr<CombatEnemy> CreateEnemy(const VOBoardCell& cell, const VOCombatEnemy& combatEnemy,
                                             VOBoardEnemyType type, CombatUnitPosition position,
                                             const std::optional<Kinds>& overrideImmunities = {});
    void SpawnEnemies(const EnemyList& enemies);

    void PlayerNewTurn(bool fromInit);
    void FillHand(int count);
    bool TryFillTutorialHand();
    void ShuffleDeck();
    bool TryOrderTutorialDeck();
    void RefillDeck(bool fromHand);
    void ReturnToDiscard(int spellIndex, bool isExile);
    void CreateReturnExileSpells();
    void CheckOnSpellCastActiveSpellCharge(const VOCombatPlayerSpell& spell);

    void ApplyDamageOverTimeEffect(CombatUnit& unit, const BaseEffect& effect);
    /// Queues the hit's message if asked, and gives the visual of an effect's hit, queued if asked.
    std::optional<EffectRecord> CalcVisualForDamage(const DamageRecord* record, const BaseEffect& effect,
                                                    const CombatUnit& unit, bool addMsg, bool addVfx);
    void EnemyTurnAction(CombatEnemy& caster);
    void BeginRatingRound();
    std::vector<OnEffectDurationEndData> ProcessUnitEffects(CombatUnit& unit, bool atTurnStart);
    void TryRemoveCasterEffectsFromUnit(const CombatUnit& caster, CombatUnit& unit);
    Costs PayKillRewards(const CombatEnemy& enemy);
    Costs TakeEventEnemyDrops(const CombatEnemy& enemy) const;
    void RemoveEnemy(CombatEnemy& enemy, Costs rewards);
    Costs PayMimicPrize(MapPos position);

    bool CheckVictoryCondition(bool isCellJustCompleted);
    void PayMapPrize();
    void LoseRun();
    int ConvertGoldToDust();
    std::optional<int> KeptDust() const;
    void CheckCastleAlerts() const;
    void FinishRun(EndAction end);

    /// Plans the next round and starts the player's turn.
    void NextAction();
    CombatEnemy* FindBoss() const;
    void TryPrepareUnitsForRatingFinal();
    void TryGenRatingSelectBonus();
    void DebugRatingCombatAction(CombatActionType type, int value);

    UserEnv& _user;
    BlessingEnv& _blessings;

    CombatDifficulty m_Difficulty{};
    /// Contract and rating maps are built for the run; regular ones belong to the tables.
    std::shared_ptr<const VOBoardMap> m_BoardMap;
    VOBoardMapBalance m_Balance;
    VOMapRewards m_Rewards;
    /// A rating fight's enemies all take the season boss's immunities in place of their own.
    std::optional<Kinds> m_RatingImmunities;
    Costs m_CurrentMapDrops;
    std::shared_ptr<CombatHero> m_PlayerHero;
    /// Upgrades gained in this run, by card index.
    OrderedMap<int, int> m_CardLevelUpDict;
    /// The last card is the top one. Between fights this holds every card.
    Cards m_PlayerDeck;
    Cards m_PlayerHand;
    Cards m_PlayerDiscard;
    Cards m_PlayerExile;
    std::vector<int> m_PlayerHandFreezeIndexes;
    int unitTurnCounter = 0;
    EnemyList m_Enemies;
    std::vector<int> m_EnemyHadTurnIndexes;
    bool m_InCombat = false;
    int combatsCount = 0;
    bool m_EncounterWithMimic = false;
    bool m_MimicSpawnLocked = false;
    bool m_EliteSpawnLocked = false;
    bool m_EventEliteSpawnLocked = false;
    int m_CurrentPositionX = 0;
    int m_CurrentPositionY = 0;
    /// The enemy whose turn brought the hero down.
    std::optional<int> lastHitEnemyIndex;
    ResurrectionStage _resurrectionStage = ResurrectionStage::None;

    const VOBoardSpellbox* m_Spellbox = nullptr;
    Kinds m_SpellboxContent;
    Buttons m_SpellboxAppliedButtons;
    std::optional<MasteryList> m_Masteries;
    Buttons m_MasteriesAppliedButtons;
    std::optional<Rarities> m_MasteriesReqRarities;
    std::optional<Kinds> m_ShopSphere;
    /// Of the whole run, unlike the cards below, which wait here until their shop closes.
    Kinds m_ShopSpherePurchased;
    Buttons m_ShopSphereAppliedButtons;
    std::optional<Kinds> m_ShopSpell;
    Kinds m_ShopSpellPurchased;
    Buttons m_ShopSpellAppliedButtons;
    bool m_ShopSpellCardRemoved = false;
    bool m_SelectCardLevelUp = false;
    std::vector<int> m_SelectCardLevelUpSpellIndexes;
    Buttons m_SelectCardLevelUpAppliedButtons;
    std::optional<TakeExileSpellData> m_TakeExileSpellData;

    std::deque<QueuedAction> _actions;
    std::vector<CombatActionMessage> AccumulatedMessages;
    bool m_IsActionRun = false;
    int _runActionCounter = 0;
    UserCostChangeReason m_UserCostChangeReason = UserCostChangeReason::None;

    /// The saved run that waits to be resumed.
    std::optional<CombatSave> _context;
};

} // namespace vm
