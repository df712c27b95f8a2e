/*
 * Handles what the player buys and builds with resources: heroes, equipment upgrades, fusing and
 * forging, and spell decks and levels. Paid operations test their conditions first, then charge
 * through ChangeCost, then change the hero, item or spell. Downgrades go the other way and return
 * upgrade costs through AddRewards. Deck reads go from the preset index to that preset's slots and
 * fill gaps from the starting deck. Equipment work and hero syncing need the barracks to be linked
 * in PlayerLinks.
 */
#include "base/log.h"
#include "rules/config/conf.h"
#include "rules/config/conf_utils.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

BarracksEnv& Barracks() {
    return Require(PlayerLinks::Get().Barracks, "The barracks");
}

// The level is the one the step starts from: the entry for level 3 prices the step from 3 to 4.
// Upgrades pass the current level, and downgrades pass one less than the level they undo.
const std::vector<VOCost>& UpturnCost(const Equipment& item, int level) {
    const TRarity rarity = Require(item.EquipmentData, fmt::format("The row of {}", item.Kind)).Rarity;
    return Require(Conf::GetUpturn(rarity, level), fmt::format("The upgrade of {} at level {}", rarity, level)).Cost;
}

bool ForgeAtLeast(int level) {
    const CastleEnv* castle = PlayerLinks::Get().Castle;
    // Without a castle every forge level counts as missing.
    return castle && castle->CheckBuild(CastleEnv::BL_FORGE, level);
}

EquipmentType RandomEquipmentType() {
    // The random index is cast straight to the enum, so the enum values must run from 0 in step
    // with the list.
    return static_cast<EquipmentType>(ConfUtils::RandomIndex(Hero::allEquipmentTypes));
}

} // namespace

void UserEnv::SetHeroKind(std::string heroKind, bool fireEvent) {
    HeroKind = std::move(heroKind);
    if (fireEvent)
        HeroKindChanged(HeroKind);
}

// False covers both a hero already owned and a price that cannot be paid. Nothing is charged in
// either case.
bool UserEnv::BuyHero(const std::string& kind, const VOCost& cost) {
    // A hero bought twice would be paid twice for nothing.
    if (CheckPaidHero(kind)) {
        Log::Error("Hero already added: {}; payment type: VOCost", kind);
        return false;
    }
    if (!CheckCost(cost))
        return false;
    ChangeCost(cost, true);
    PurchasedHeroes.push_back(kind);
    return true;
}

// Nothing is charged here. A hero already owned is logged and the list stays as it is.
void UserEnv::AddHeroForCurrency(const std::string& kind) {
    if (CheckPaidHero(kind)) {
        Log::Error("Hero already added: {}; payment type: currency", kind);
        return;
    }
    PurchasedHeroes.push_back(kind);
}

// Derives the level from the total experience, so it can be called at any time. The result carries
// the old and new values even when the level did not change.
LevelChange UserEnv::CheckLevelChanges() {
    const int old = HeroLevel;
    HeroLevel = Conf::GetHeroLevel(GetCurrentExp());
    const bool changed = HeroLevel != old;
    if (changed) {
        // Hero rows and the power level are refreshed before the event, so its handlers see the
        // state of the new level.
        SyncHeroesData();
        if (const auto& update = PlayerLinks::Get().UpdatePowerLevel)
            update();
        HeroLevelUp(HeroLevel);
    }
    const auto& before = PlayerLinks::Get().ExpBeforeLastMap;
    // Without a linked source for the earlier experience, both sides show the current value, which
    // reads as no gain.
    return {{old, before ? before() : GetCurrentExp()}, {HeroLevel, GetCurrentExp()}, changed};
}

// Hero rows exist per level, so each hero's row must be looked up again whenever HeroLevel
// changes. The two log lines do not stop the method, and with no heroes the loop simply does
// nothing.
void UserEnv::SyncHeroesData() const {
    BarracksEnv& barracks = Barracks();
    if (!barracks.SaveLoaded())
        Log::Info("SyncHeroesData: not loaded yet");
    if (barracks.Heroes.empty())
        Log::Info("SyncHeroesData: no items");
    for (const auto& [kind, hero] : barracks.Heroes)
        hero->HeroData = Conf::GetHero(kind, HeroLevel);
}

// Gives the share of the level already earned, from 0 to 1. If a level runs from 100 to 300
// experience, 150 gives 50 / 200 = 0.25. A level past the end of the table counts as complete.
float UserEnv::GetHeroProgress(int heroLevel, int exp) {
    if (heroLevel > SizeOf(Conf::ExpList))
        return 1;
    const auto [span, start] = GetRequiredExp(heroLevel);
    return std::clamp(static_cast<float>(exp - start) / static_cast<float>(span), 0.0f, 1.0f);
}

std::pair<int, int> UserEnv::GetRequiredExp(int heroLevel) {
    // A span of 1 for levels outside the table keeps GetHeroProgress from dividing by zero.
    if (heroLevel < 1 || heroLevel > SizeOf(Conf::ExpList))
        return {1, 0};
    const int start = Conf::GetPrevHeroLevelExp(heroLevel);
    // ExpList holds running totals, with the end of level N at index N - 1. An end of 300 and a
    // start of 100 give a span of 200.
    return {Conf::ExpList[static_cast<std::size_t>(heroLevel - 1)].Value - start, start};
}

// Pays level by level. With toMax it goes on until the money or the level cap runs out, so a
// partly affordable upgrade still succeeds with the levels paid for.
void UserEnv::PayEquipmentUpgrade(int index, bool toMax) {
    Equipment* item = &Require(Barracks().GetEquipment(index), fmt::format("The item {}", index));
    // A local counter walks the price steps. The item itself changes only after all payments are
    // made.
    int level = item->Level;
    int paid = 0;
    while (level < References::MaxEquipmentLevel) {
        const std::vector<VOCost>& costs = UpturnCost(*item, level);
        if (!CheckCost(costs))
            break;
        ChangeCost(costs, true);
        ++level;
        ++paid;
        if (!toMax)
            break;
    }
    // Reached when the first step is too expensive, and also when the item is already at the
    // maximum level.
    if (paid == 0)
        Fail("Cant pay for equipment upgrade");
    item->Level += paid;
    // The item's data depends on its level, so it is assigned again before the owners are
    // refreshed.
    BarracksEnv::AssignEquipmentData(*item);
    Barracks().RefreshOwners(*item);
}

// Returns what was paid for the levels taken away, either one level or all down to 1. The refund
// is already credited, so the returned list is for information and must not be paid again. An item
// at level 1 gives an empty list.
UserEnv::Costs UserEnv::DowngradeEquipment(Equipment& item, bool toPrevLevel) {
    Costs refunds;
    if (item.Level <= 1)
        return refunds;
    const int target = toPrevLevel ? std::max(item.Level - 1, 1) : 1;
    // Going from 4 to 1 adds up the entries for 3, 2 and 1, the same ones that were charged on the
    // way up.
    for (int level = item.Level; level > target; --level)
        VOCost::AddCostToList(refunds, UpturnCost(item, level - 1));
    // Paid as rewards, so a full storage does not cut the refund.
    AddRewards(refunds);
    item.Level = target;
    BarracksEnv::AssignEquipmentData(item);
    return refunds;
}

UserEnv::Costs UserEnv::DowngradeEquipment(int index, bool toPrevLevel) {
    return DowngradeEquipment(Require(Barracks().GetEquipment(index), fmt::format("The item {}", index)), toPrevLevel);
}

CraftedEquipment UserEnv::FuseEquipment(const std::vector<int>& indexes) {
    if (indexes.size() != 3)
        Fail("Called fuse equipment with {} slots selected", indexes.size());
    // The selection refuses a repeated index, so that no item fuses with itself.
    std::vector<EquipmentPtr> items = Barracks().GetSelection(indexes);
    // All three items must match the first in kind and fusion and be below the fusion cap. This is
    // settled before any downgrade, so a refused selection changes nothing.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->Fusion >= References::FUSION_MAX)
            Fail("Equipment fusion is already max");
        if (i > 0 && (items[i]->Kind != items[0]->Kind || items[i]->Fusion != items[0]->Fusion))
            Fail("Selected items for fuse mismatch");
    }
    // Puts the highest level in front, and that item is not downgraded. With levels 2, 5 and 3,
    // the 5 stays and the other two are refunded. Equal levels keep the order of the selection.
    StableSort(items, [](const EquipmentPtr& a, const EquipmentPtr& b) { return a->Level > b->Level; });
    Costs refunds = DowngradeEquipment(*items[1]);
    VOCost::AddCostToList(refunds, DowngradeEquipment(*items[2]));
    return {Barracks().FuseEquipment(items), refunds};
}

// A random type needs forge level 2, a chosen type level 3. For a random forging the equipmentType
// argument is ignored.
std::shared_ptr<Equipment> UserEnv::ForgeEquipment(ForgingType type, EquipmentType equipmentType, TRarity rarity) {
    if (rarity == TRarity::All)
        Fail("Cant use forge: rarity incorrect");
    if (!ForgeAtLeast(2))
        Fail("Cant use forge: no forge");
    if (type != ForgingType::Random && !ForgeAtLeast(3))
        Fail("Cant use forge: type selection");
    const VOCost& cost = Conf::GetForging(type, rarity).Cost;
    if (!CheckCost(cost))
        Fail("Cant use forge: payment");
    // Drawn before payment, so the check for something to forge and the forging itself use the
    // same type.
    const EquipmentType forgedType = type == ForgingType::Random ? RandomEquipmentType() : equipmentType;
    // A forge that finds nothing to make must not have been paid.
    const auto& activeTutorial = PlayerLinks::Get().ActiveTutorial;
    const bool tutorial = activeTutorial && activeTutorial() == TutorialFlag::UseForging;
    if (!tutorial && Conf::GetEquipmentList(forgedType, rarity).empty())
        Fail("Cant use forge: no {} {} to forge", rarity, forgedType);
    ChangeCost(cost, true);
    return Barracks().ForgeEquipment(rarity, 0, forgedType);
}

// Turns eight items of one rarity and fusion into a single item of the next rarity with the same
// fusion. With keepType they must also share a type, which the result keeps; otherwise the type is
// random.
CraftedEquipment UserEnv::ForgeEquipment(const std::vector<int>& indexes, bool keepType) {
    if (indexes.size() != 8)
        Fail("Called forge equipment with {} slots selected", indexes.size());
    if (keepType && !ForgeAtLeast(3))
        Fail("Called forge equipment with keepType=true, bl_forge level check failed");
    const std::vector<EquipmentPtr> items = Barracks().GetSelection(indexes);
    const Equipment& first = *items.front();
    const TRarity rarity = Require(first.EquipmentData, fmt::format("The row of {}", first.Kind)).Rarity;
    // Nothing is above the legendary rarity to forge into.
    if (rarity >= TRarity::Legend)
        Fail("Cant forge from legend equipment");
    for (std::size_t i = 1; i < items.size(); ++i) {
        const Equipment& item = *items[i];
        // The first item's row was required above, but the others may lack one, so that is tested
        // before the rarity is read.
        if (!item.EquipmentData || item.EquipmentData->Rarity != rarity || item.Fusion != first.Fusion ||
            (keepType && item.Type != first.Type))
            Fail("Forge equipment item mismatch");
    }
    const int fusion = first.Fusion;
    const EquipmentType type = keepType ? first.Type : RandomEquipmentType();
    Costs refunds;
    // Runs only after the whole selection has passed. Each item is refunded while it still exists
    // and then removed.
    for (const EquipmentPtr& item : items) {
        VOCost::AddCostToList(refunds, DowngradeEquipment(*item));
        Barracks().RemoveEquipment(item);
    }
    // The next rarity is the enum value plus one, which relies on the rarities being numbered in
    // order. The legendary check above keeps this within range.
    return {Barracks().ForgeEquipment(static_cast<TRarity>(static_cast<int>(rarity) + 1), fusion, type), refunds};
}

// Only works out the contents and credits nothing, so the caller still has to grant the result.
// Fixed prizes are copied, and each random prize is rolled with the non-upgradable spells as its
// exclusion list.
UserEnv::Costs UserEnv::UnpackPrize(const Costs& prize, const Costs& randomPrize, bool analyzeUser) {
    Costs result;
    for (const VOCost& cost : prize)
        result.push_back(cost.Copy());
    const std::vector<VOCost> exclude = Conf::GetNonUpgradableCombatPlayerSpells();
    for (const VOCost& cost : randomPrize)
        AppendAll(result, Conf::GetRandomPrize(cost, exclude, {}, analyzeUser));
    return result;
}

const UserEnv::Preset& UserEnv::GetSelectedSpellsByPreset(int presetIndex) const {
    // Indexes start at 0, but the message counts from 1: index 4 is reported as 5.
    if (presetIndex < 0 || presetIndex >= PresetsCount)
        Fail("bad presetNumber: '{}'", presetIndex + 1);
    return _presets[static_cast<std::size_t>(presetIndex)];
}

int UserEnv::GetPresetIndex(CardsPresetType presetType, std::string_view hero) const {
    const auto type = static_cast<std::size_t>(presetType);
    if (type >= _presetIndexes.size())
        Fail("bad presetType: '{}'", static_cast<int>(presetType));
    const int* index = _presetIndexes[type].Find(hero);
    // A hero with no stored choice uses the first preset.
    return index ? *index : 0;
}

void UserEnv::SetPresetIndex(CardsPresetType presetType, const std::string& hero, int index) {
    const auto type = static_cast<std::size_t>(presetType);
    if (type >= _presetIndexes.size())
        Fail("bad presetType: '{}'", static_cast<int>(presetType));
    if (index < 0 || index >= PresetsCount)
        Fail("bad presetNumber: '{}'", index + 1);
    _presetIndexes[type][hero] = index;
    // Another preset can mean another deck, so the power level is worked out again after the index
    // is stored.
    if (const auto& update = PlayerLinks::Get().UpdatePowerLevel)
        update();
}

// A spell without a stored level is judged by its level 1 row. An unknown spell or a slot out of
// range gives false rather than an error.
bool UserEnv::IsOkSlotAndSpellRarities(int slotIndex, std::string_view spellKind) const {
    if (slotIndex < 0 || slotIndex >= SizeOf(SlotRarities))
        return false;
    const int* level = SpellLevels.Find(spellKind);
    const VOCombatPlayerSpell* row = Conf::GetCombatPlayerSpell(spellKind, level ? *level : 1);
    return row && IsOkRarity(SlotRarities[static_cast<std::size_t>(slotIndex)], row->Rarity);
}

// The flag on each entry tells whether it is a default. With slots of A and empty, and a starting
// deck of X and Y, the result is A with false and Y with true. The deck is as long as the stored
// slots, not the starting deck.
std::vector<DeckSpell> UserEnv::GetSelectedSpellsOrDefault(std::string_view hero, CardsPresetType presetType,
                                                           std::optional<int> overridePresetIndex) const {
    const int index = overridePresetIndex.value_or(GetPresetIndex(presetType, hero));
    const auto* slots = GetSelectedSpellsByPreset(index).Find(hero);
    const std::vector<std::string>* defaults = References::STARTING_DECK.Find(hero);
    std::vector<DeckSpell> deck;
    // A hero with no slots in this preset gets an empty deck, not the starting one.
    if (!slots)
        return deck;
    for (std::size_t i = 0; i < slots->size(); ++i) {
        const std::optional<std::string>& chosen = (*slots)[i];
        // An unset slot and an empty name are treated alike. Where the starting deck is too short,
        // the entry gets an empty name but is still marked as a default.
        if (chosen && !chosen->empty())
            deck.push_back({*chosen, false});
        else
            deck.push_back({defaults && i < defaults->size() ? (*defaults)[i] : std::string(), true});
    }
    return deck;
}

// A slot out of range or without a spell is logged and returned as an empty string, so callers
// have to handle that.
std::string UserEnv::GetSelectedSpell(std::string_view hero, int slotIndex, CardsPresetType presetType) const {
    const std::vector<DeckSpell> deck = GetSelectedSpellsOrDefault(hero, presetType);
    const std::string kind =
        slotIndex >= 0 && slotIndex < SizeOf(deck) ? deck[static_cast<std::size_t>(slotIndex)].kind : std::string();
    if (kind.empty())
        Log::Error("null spell ({}:{})", hero, slotIndex);
    return kind;
}

// Writes to the preset currently chosen for the Library type. The rarity check also proves the
// slot index is in range, which the casts below depend on.
void UserEnv::SelectSpell(std::string_view heroKind, int slotIndex, std::string spellKind) {
    if (!IsOkSlotAndSpellRarities(slotIndex, spellKind))
        Fail("sel sp, bad Rarities, ({}:{}:{})", heroKind, slotIndex, spellKind);
    auto& slots = _presets.at(GetPresetIndex(CardsPresetType::Library, heroKind))[std::string(heroKind)];
    // Growing leaves the slots in between unset, and they read as defaults. Choosing slot 3 in an
    // empty list makes four entries, the first three unset.
    if (SizeOf(slots) <= slotIndex)
        slots.resize(static_cast<std::size_t>(slotIndex) + 1);
    slots[static_cast<std::size_t>(slotIndex)] = std::move(spellKind);
}

} // namespace vm

namespace vm {
namespace {

// A spell without a stored level counts as level 1, the same fallback IsOkSlotAndSpellRarities
// uses.
int LevelOf(const UserEnv::Amounts& levels, std::string_view spell) {
    const int* level = levels.Find(spell);
    return level ? *level : 1;
}

} // namespace

// Defaults filled into empty slots count as selected too. The spell must also suit the rarity of
// its slot, and -1 means no slot matched.
int UserEnv::GetSelectedSpellIndex(std::string_view hero, std::string_view spell) const {
    const std::vector<DeckSpell> deck = GetSelectedSpellsOrDefault(hero, CardsPresetType::Library);
    for (int slot = 0; slot < References::LIBRARY_SLOTS_COUNT && slot < SizeOf(deck); ++slot)
        if (deck[static_cast<std::size_t>(slot)].kind == spell && IsOkSlotAndSpellRarities(slot, spell))
            return slot;
    return -1;
}

// Counts the cards in the library slots that cost 0 to play at their current level. An empty or
// unknown name has no row and is not counted.
int UserEnv::GetFreeCardsCount(std::string_view hero) const {
    const std::vector<DeckSpell> deck = GetSelectedSpellsOrDefault(hero, CardsPresetType::Library);
    int count = 0;
    for (int slot = 0; slot < References::LIBRARY_SLOTS_COUNT && slot < SizeOf(deck); ++slot) {
        const std::string& kind = deck[static_cast<std::size_t>(slot)].kind;
        const VOCombatPlayerSpell* row = Conf::GetCombatPlayerSpell(kind, LevelOf(SpellLevels, kind));
        count += row && row->Cost == 0 ? 1 : 0;
    }
    return count;
}

bool UserEnv::IsShowUpgradeIcon(std::string_view spell) const {
    const int level = LevelOf(SpellLevels, spell);
    const VOCombatPlayerSpell* row = Conf::GetCombatPlayerSpell(spell, level);
    const VOCombatPlayerSpell* next = Conf::GetCombatPlayerSpell(spell, level + 1);
    // Shards alone show the badge, as the library shows it: a badge the library shows must be one it can mark seen.
    if (!row || !next)
        return false;
    // The entry at index N prices the step from level N to N + 1, as in UpgradeSpell.
    const auto& ladder = References::GET_SPELL_UPGRADE_COST(row->Rarity);
    if (level < 0 || level >= SizeOf(ladder))
        return false;
    const int shards = ladder[static_cast<std::size_t>(level)].shards;
    // A step that needs no shards never shows the badge, since any amount would satisfy it.
    return shards > 0 && GetCost(spell) >= shards;
}

// Every check comes before the payment, so a refused upgrade costs nothing. The spell is taken by
// value, so the name stays valid even if the caller passed an element of the notification list
// that is erased below.
void UserEnv::UpgradeSpell(std::string spell) {
    const int level = LevelOf(SpellLevels, spell);
    const VOCombatPlayerSpell& row =
        Require(Conf::GetCombatPlayerSpell(spell, level), fmt::format("The spell {} at level {}", spell, level));
    const auto& ladder = References::GET_SPELL_UPGRADE_COST(row.Rarity);
    if (level < 0 || level >= SizeOf(ladder))
        Fail("Cant upgrade spell {} at level {}: incorrect level", spell, level);
    if (!Conf::GetCombatPlayerSpell(spell, level + 1))
        Fail("Cant upgrade spell {} at level: {}: next level not found", spell, level);
    const SpellUpgradeCost& entry = ladder[static_cast<std::size_t>(level)];
    // Shards are stored as a resource under the spell's own name, so the spell name serves as the
    // cost kind.
    const Costs price{VOCost(spell, entry.shards), VOCost(VOCost::MagicDust, entry.magicDust),
                      VOCost(VOCost::Duranium, entry.duranium)};
    if (!CheckCost(price))
        Fail("Cant upgrade spell {} at level {}: check price failed", spell, level);
    ChangeCost(price, true);
    SpellLevels[spell] = level + 1;
    // Its badge is new again once it can be upgraded again.
    if (Contains(_shownSpellNotifications, spell) && !IsShowUpgradeIcon(spell))
        RemoveFirst(_shownSpellNotifications, spell);
    // Raised once the level and the badge list are both up to date.
    SpellUpgraded(spell);
    if (const auto& update = PlayerLinks::Get().UpdatePowerLevel)
        update();
}

// Marks a badge as seen only if it is actually showing. A name repeated in the list is added once,
// because the check also sees entries added earlier in this loop. The event is raised once for the
// whole batch, and not at all if nothing was added.
void UserEnv::SpellNotificationWasSeen(const std::vector<std::string>& spells) {
    bool added = false;
    for (const std::string& spell : spells) {
        if (spell.empty() || Contains(_shownSpellNotifications, spell) || !IsShowUpgradeIcon(spell))
            continue;
        _shownSpellNotifications.push_back(spell);
        added = true;
    }
    if (added)
        ShownSpellNotificationsUpdated();
}

} // namespace vm
