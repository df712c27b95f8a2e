/*
 * Tells whoever plays a run what is waiting for them, what they may do and what it costs, and
 * hands out queued actions for replay. The state lives in the CombatEnv; GetPending derives from
 * it the one thing to be answered now, and the shop, reroll, advert and card removal queries
 * switch on that result, so they speak of the current offer alone. Open comes before play on a new
 * or resumed run, as it settles the hero's cell and queues the opening actions. BoardCells and
 * ForwardCells read the same staggered grid, so their neighbour rules must stay alike.
 */
#include "rules/combat/control/run_controller.h"

#include "base/collections.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/targeting.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/config/references_vip.h"
#include "rules/game_rules.h"
#include "rules/model/barracks_env.h"
#include "rules/model/hero.h"
#include "rules/model/player_links.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

// Finds the barracks' record of the hero who is in the fight, by kind. The ability's level is read
// from this record and not from the combat hero.
const Hero& HeroRecord(const CombatEnv& env) {
    return Require(PlayerLinks::Get().Barracks, "The barracks").GetHero(env.PlayerHero()->Kind());
}

// Takes the price by value, so the shared price tables stay untouched. A discount of 0 or less
// leaves the price as it is.
VOCost Discounted(const CombatEnv& env, VOCost price) {
    const int discount = env.PlayerHero()->GetMechanicValue(EffectMechanic::Discount);
    if (discount > 0)
        price.SetCount(price.Count() - Utils::ValueOfPercent(price.Count(), discount));
    return price;
}

// Prices exist for four rarities; any other throws, so a new rarity needs a case here before such
// a card can be offered in the shop.
VOCost SpellPrice(TRarity rarity) {
    switch (rarity) {
    case TRarity::Common:
        return References::SHOP_SPELL_COST_COMMON;
    case TRarity::Rare:
        return References::SHOP_SPELL_COST_RARE;
    case TRarity::Epic:
        return References::SHOP_SPELL_COST_EPIC;
    case TRarity::Legend:
        return References::SHOP_SPELL_COST_LEGEND;
    default:
        throw std::out_of_range("No shop price for rarity " + EnumName(rarity));
    }
}

/// Whether the player's VIP level opens the button, and it has uses left on this offer.
bool VipAllows(const CombatEnv& env, VipBonusType bonus, int usedTimes) {
    const UserEnv& user = env.User();
    if (!user.HasVip())
        return false;
    // The entry pairs the lowest VIP level with the number of uses. With an entry of 3 and 2, a
    // player at level 4 who has used the button once may use it again, but not after the second
    // time. No entry means the button stays shut.
    const auto [result, entry] = ReferencesVip::GET_VIP_MIN_FOR(bonus, user.VipLevel());
    return entry && user.VipLevel() >= entry->first && usedTimes < entry->second;
}

} // namespace

void RunController::Open() {
    if (!_env.BoardMap())
        Fail("RunController::Open: there is no run");
    if (!_env.InCombat()) {
        // The walk in BoardCells starts at the hero's position, so the front cell is the one the
        // hero stands on. The list is empty when the map has no cell there.
        const std::vector<BoardCellData> cells = BoardCells();
        if (!cells.empty())
            _env.TryCompleteCell(cells.front());
    }
    // The fight is asked about again here, after the cell was completed, so the action carries the
    // state as it is now. It goes into the queue ahead of whatever OpenFightInProgress adds.
    _env.AddAction(PlayerInitAction{_env.InCombat()});
    if (_env.InCombat())
        OpenFightInProgress();
    // Comes last, once the cell is settled and the opening actions are queued.
    RequestSaveBeforeReplay();
}

void RunController::OpenFightInProgress() {
    // A rating round that stopped for its bonus goes on once the bonus is chosen; any other fight goes on with the
    // player's turn, which is announced again unless nothing is left to do in it.
    const RatingRoundActionType bonus = _env.TryAddRatingSelectBonusActions(false);
    if (bonus != RatingRoundActionType::None) {
        // The round's action is kept for when the bonus has been chosen, and the return keeps the
        // player's turn from being announced before that.
        _env.RatingRoundAction = bonus;
        return;
    }
    // A turn counter of 0 queues no announcement either, even if the player could still act.
    if (!_env.CheckPlayerNoActions() && _env.TurnCounter() > 0)
        _env.AddAction(PlayerNewTurnAction{});
}

// Leaving is refused while an action is being replayed, and when there is no run to leave.
bool RunController::CanExit() const {
    return !_env.IsActionRun() && _env.BoardMap() && IsExitUnlocked();
}

// Needs both that no tutorial is active and that the player has come far enough on normal
// difficulty.
bool RunController::IsExitUnlocked() const {
    return GameRules::ActiveTutorial() == TutorialFlag::None &&
           _env.User().NormalDifficultyMapId() >= References::MIN_MAP_LEVEL_TO_UNLOCK_EXIT_BUTTON;
}

// Only a rating fight is ended here. On any other map the call does nothing and returns false, so
// the caller has to handle that exit itself.
bool RunController::Exit() {
    const bool rating = _env.IsRatingMap();
    return rating && GameRules::RatingCompetitionEnv().TryEndActiveCombat("exit");
}

void RunController::Close() {
    _env.ClearCombat();
}

// The order of the tests is the priority. No map means the run is over, and a resurrection comes
// before everything else. The other offers are looked at in two of four cases: outside a fight on
// an ordinary map, and inside a fight on a rating map. In an ordinary fight a waiting offer is
// passed over and the player's turn is reported.
Pending RunController::GetPending() const {
    if (!_env.BoardMap())
        return Pending::Ended;
    if (_env.IsResurrection())
        return Pending::Resurrection;
    if (_env.InCombat() && _env.TakeExileData())
        return Pending::ExileChoice;
    // Offers wait for the end of a fight, except in a rating fight, whose rounds bring them.
    if (_env.InCombat() == _env.IsRatingMap()) {
        // If several offers are waiting at once, the first in this order is reported, and the next
        // one shows up when that one has been cleared.
        if (_env.Masteries())
            return Pending::Masteries;
        if (_env.Spellbox())
            return Pending::Spellbox;
        if (_env.ShopSphere())
            return Pending::SphereShop;
        if (_env.ShopSpell())
            return Pending::SpellShop;
        if (_env.SelectCardLevelUp())
            return Pending::CardLevelUp;
    }
    return _env.InCombat() ? Pending::PlayerTurn : Pending::Move;
}

// An exile choice counts as an offer although it arises inside a fight. A resurrection does not
// count.
bool RunController::IsOfferPending() const {
    switch (GetPending()) {
    case Pending::ExileChoice:
    case Pending::Masteries:
    case Pending::Spellbox:
    case Pending::SphereShop:
    case Pending::SpellShop:
    case Pending::CardLevelUp:
        return true;
    default:
        return false;
    }
}

void RunController::OnPendingShown() {
    // Read once, before the stage changes, so that all the tests below judge the same state.
    const Pending pending = GetPending();
    // Only NeedShow moves on to Active, so a second call for the same dialog leaves the stage
    // alone.
    if (pending == Pending::Resurrection && _env.GetResurrectionStage() == ResurrectionStage::NeedShow)
        _env.SetResurrectionStage(ResurrectionStage::Active);
    if (pending == Pending::SphereShop)
        SendOfferStage(3, StatisticsStage::OpenShopSphere);
    else if (pending == Pending::SpellShop)
        SendOfferStage(2, StatisticsStage::OpenShopCard);
    else if (pending == Pending::CardLevelUp)
        SendOfferStage(2, StatisticsStage::OpenUpgradeCard);
}

void RunController::SendOfferStage(int mapId, StatisticsStage stage) const {
    // The first campaign maps each teach one offer, and tell how far a new player got with it.
    if (_env.IsRegularMap() && _env.BoardMap()->Id == mapId)
        GameRules::UserEnv().TrySendStatisticsStageFlag(stage);
}

// Lists the one or two cells the hero can step to, left before right. There are none during a
// fight or without a map.
std::vector<MapPos> RunController::ForwardCells() const {
    std::vector<MapPos> cells;
    if (!_env.BoardMap() || _env.InCombat())
        return cells;
    const VOBoardMap& map = *_env.BoardMap();
    const MapPos at = _env.CurrentPosition();
    // Rows are staggered: from an odd row the way leads to the same X and X + 1, from an even row
    // to X - 1 and the same X. So (3, 5) leads to (3, 6) and (4, 6), while (3, 4) leads to (2, 5)
    // and (3, 5). Adding 2 before the second remainder keeps the test right for a negative Y,
    // where -1 % 2 is -1.
    const bool odd = (at.Y % 2 + 2) % 2 == 1;
    for (int x : {odd ? at.X : at.X - 1, odd ? at.X + 1 : at.X}) {
        const MapPos next{x, at.Y + 1};
        // The place a cell was moved to is recorded only in the replacement pair, so it counts as
        // a way forward even where the map itself has no cell.
        const bool moved = _env.DeathTokenCellReplacement && _env.DeathTokenCellReplacement->second == next;
        if (moved || map.GetCell(next.X, next.Y))
            cells.push_back(next);
    }
    return cells;
}

int RunController::ArenaVariant() const {
    return _env.ArenaVariant;
}

void RunController::KeepArenaVariant(int variant) {
    _env.ArenaVariant = variant;
}

// Collects the cells that can still be reached, row by row from the hero's position. Each step
// raises Y by one, so the walk ends when a row finds no cells to go on from. The hero's own cell
// comes first, and Open relies on that.
std::vector<BoardCellData> RunController::BoardCells() const {
    std::vector<BoardCellData> cells;
    if (!_env.BoardMap())
        return cells;
    const auto withBoss = [&](BoardCellData data) {
        // Only the plain boss marks its camp; the fight's boss slot brings the balance's boss.
        if (data.Cell.Type == BoardCellType::Enemy && Contains(data.Cell.Enemies(), VOBoardEnemyType::Boss))
            data.BossKind = _env.Balance().Boss;
        return data;
    };
    const VOBoardMap& map = *_env.BoardMap();
    const auto& replacement = _env.DeathTokenCellReplacement;
    // Gives a position's cell as it is to be shown, or nothing where there is none. The
    // replacement is tested first, because it overrides what the map has at that place.
    const auto cellAt = [&](MapPos pos) -> std::optional<BoardCellData> {
        if (replacement && replacement->second == pos) {
            const VOBoardCell& moved =
                Require(map.GetCell(replacement->first.X, replacement->first.Y), "The final cell");
            VOBoardCell cell = moved;
            // The copy takes the new coordinates so that it is drawn in its new place, while the
            // reward is looked up with the original cell.
            cell.PosX = pos.X;
            cell.PosY = pos.Y;
            return withBoss(BoardCellData{cell, _env.IsCellRewardTaken(moved)});
        }
        const VOBoardCell* cell = map.GetCell(pos.X, pos.Y);
        if (!cell)
            return std::nullopt;
        // A death token hides the cell beneath it: the type changes and the reward counts as not
        // taken, but the props stay those of the map's cell.
        if (_env.CheckDeathToken(pos.X, pos.Y))
            return BoardCellData{VOBoardCell(BoardCellType::DeathToken, {}, pos.X, pos.Y, cell->Props), false};
        return withBoss(BoardCellData{*cell, _env.IsCellRewardTaken(*cell)});
    };
    std::vector<MapPos> row{_env.CurrentPosition()};
    while (!row.empty()) {
        std::vector<MapPos> next;
        for (const MapPos& pos : row) {
            // Neighbours in a row share a cell in the next. From (2, 5) and (3, 5) the walk
            // reaches (3, 6) twice, and the second arrival is dropped here.
            if (std::ranges::any_of(
                    cells, [&](const BoardCellData& c) { return c.Cell.PosX == pos.X && c.Cell.PosY == pos.Y; }))
                continue;
            // A gap in the map ends that path: it adds no cell and no positions beyond it.
            const std::optional<BoardCellData> cell = cellAt(pos);
            if (!cell)
                continue;
            cells.push_back(*cell);
            const bool odd = (pos.Y % 2 + 2) % 2 == 1;
            next.push_back({odd ? pos.X : pos.X - 1, pos.Y + 1});
            next.push_back({odd ? pos.X + 1 : pos.X, pos.Y + 1});
        }
        row = std::move(next);
    }
    return cells;
}

// The first test that fails names the reason, so a card that is both too dear and without a target
// is reported as too dear.
CanCastVariance RunController::CanCastSpell(const VOCombatPlayerSpell& spell) const {
    if (!_env.CanUseCard())
        return CanCastVariance::CantCastDisabled;
    if (!_env.CanPayCardCost(spell))
        return CanCastVariance::CantCastActionPoints;
    if (!_env.CanUseTakeExileCard(spell))
        return CanCastVariance::CantCastExileEmpty;
    // Cards that need no target skip this test; an empty target list would otherwise make them
    // impossible to cast.
    if (spell.Targeting != PlayerTargeting::None && SpellTargeting(_env).GetUnitTargets(spell.Targeting, spell).empty())
        return CanCastVariance::CantCastNoTarget;
    return CanCastVariance::CanCast;
}

std::vector<SpellCardData> RunController::CreateSpellCardData(const std::vector<PlayerSpell>& cards) const {
    std::vector<SpellCardData> faces;
    for (const PlayerSpell& card : cards) {
        SpellCardData face = _env.GetSpellCardData(card);
        // Freezing is matched by the card's own index, not its place in the list, and it hides any
        // other reason why the card can't be cast.
        face.CanCast = Contains(_env.PlayerHandFreezeIndexes(), card.SpellIndex()) ? CanCastVariance::CantCastFrozen
                                                                                   : CanCastSpell(*face.SpellData);
        faces.push_back(std::move(face));
    }
    return faces;
}

// Puts the cards that may be taken first and the locked ones after them, each group in exile
// order. With A and C locked, the exile A, B, C, D becomes B, D, A, C.
std::vector<SpellCardData> RunController::ExileChoices() const {
    std::vector<SpellCardData> open, locked;
    for (const PlayerSpell& card : _env.PlayerExile()) {
        SpellCardData face = _env.GetSpellCardData(card);
        (IsCardLocked(face) ? locked : open).push_back(std::move(face));
    }
    open.insert(open.end(), locked.begin(), locked.end());
    return open;
}

// Without terms for taking from exile, no card is locked.
bool RunController::IsCardLocked(const SpellCardData& card) const {
    const auto& terms = _env.TakeExileData();
    return terms && CombatEnv::IsCardLocked(Require(card.SpellData, "The card's row"), *terms);
}

bool RunController::IsAbilityUnlocked() const {
    return HeroRecord(_env).GetActiveAbilityLevel() > 0;
}

// An ability that is still locked is described by its level 1 row, so there is something to show
// before it is unlocked. The row's name is the hero's kind with "_active" added, and each playable
// hero needs such a row.
const VOCombatPlayerActiveSpell& RunController::AbilitySpell() const {
    const int level = IsAbilityUnlocked() ? HeroRecord(_env).GetActiveAbilityLevel() : 1;
    return Require(Conf::GetCombatPlayerActiveSpell(_env.PlayerHero()->Kind() + "_active", level), "The ability");
}

// Bought items stay in the list and are only marked, so positions do not shift after a purchase.
// When neither shop is pending the list is empty.
std::vector<ShopSpellItem> RunController::ShopItems() const {
    std::vector<ShopSpellItem> items;
    if (GetPending() == Pending::SphereShop) {
        for (const std::string& kind : *_env.ShopSphere()) {
            ShopSpellItem item;
            item.SphereData = &Require(Conf::GetCombatSphere(kind), "The sphere " + kind);
            item.Cost = Discounted(_env, item.SphereData->Cost);
            // A sphere is marked by kind alone, without the counting that the spell shop does
            // below.
            item.IsPurchased = Contains(_env.ShopSpherePurchased(), kind);
            items.push_back(std::move(item));
        }
    } else if (GetPending() == Pending::SpellShop) {
        // A copy, because the loop uses up its entries while matching. If the same card is offered
        // twice and was bought once, the first is marked and its entry removed, so the second
        // stays for sale.
        std::vector<std::string> bought = _env.ShopSpellPurchased();
        for (const std::string& kind : *_env.ShopSpell()) {
            ShopSpellItem item;
            item.SpellData = _env.GetSpellCardData(kind);
            item.Cost = Discounted(_env, SpellPrice(item.SpellData->SpellData->Rarity));
            // Each purchase marks one offered card of its kind.
            if (const auto found = std::ranges::find(bought, kind); found != bought.end()) {
                item.IsPurchased = true;
                bought.erase(found);
            }
            items.push_back(std::move(item));
        }
    }
    return items;
}

// The hero's discount is not applied to these prices, unlike those of the shop's items. Where
// nothing can be rerolled, the result is an empty cost.
VOCost RunController::RerollPrice() const {
    switch (GetPending()) {
    case Pending::SphereShop:
        return References::SHOP_SPHERE_GENERATION_PRICE;
    case Pending::SpellShop:
        return References::SHOP_SPELL_GENERATION_PRICE;
    case Pending::Spellbox:
        return References::SELECT_SPELL_GENERATION_PRICE;
    case Pending::Masteries:
        return References::MASTERIES_GENERATION_PRICE;
    default:
        return VOCost();
    }
}

// First finds the current offer's used buttons and its VIP bonus, then judges the one way of
// paying that was asked about. The advert and the price each work once per list of used buttons,
// while the VIP way may allow several uses.
bool RunController::IsRerollOffered(Payment payment) const {
    const CombatEnv::Buttons* used = nullptr;
    VipBonusType vip = VipBonusType::Unset;
    switch (GetPending()) {
    case Pending::SphereShop:
        // Once the most spheres are bought, nothing else is offered in their place.
        if (_env.IsMaxShopSpherePurchased())
            return false;
        used = &_env.ShopSphereAppliedButtons();
        vip = VipBonusType::VIP_MIN_FOR_REFRESH_COMBAT_SHOP_SPHERE;
        break;
    case Pending::SpellShop:
        used = &_env.ShopSpellAppliedButtons();
        vip = VipBonusType::VIP_MIN_FOR_REFRESH_COMBAT_SHOP_SPELL;
        break;
    case Pending::Spellbox:
        // A box of fixed cards has nothing else to offer.
        if (_env.Spellbox()->isFixed)
            return false;
        used = &_env.SpellboxAppliedButtons();
        vip = VipBonusType::VIP_MIN_FOR_REFRESH_COMBAT_SELECT_SPELL;
        break;
    case Pending::Masteries:
        used = &_env.MasteriesAppliedButtons();
        vip = VipBonusType::VIP_MIN_FOR_REFRESH_COMBAT_SELECT_MASTERY;
        break;
    default:
        return false;
    }
    // Each VIP reroll leaves an entry of its own in the list, so counting them gives the uses so
    // far. Once they reach the VIP entry's limit the VIP way shuts, and the advert may take its
    // place.
    const bool vipOpen =
        VipAllows(_env, vip, static_cast<int>(std::ranges::count(*used, ExtraButtonType::GenerateForVip)));
    // The first map of the campaign teaches the offers as they stand. A shut VIP way is not shown, so the advert's
    // stands in its place, shut too.
    const VOBoardMap* map = _env.BoardMap();
    const bool blocked =
        map && map->MapType == BoardMapType::Regular && map->Id < References::MIN_MAP_LEVEL_TO_UNLOCK_UPDATE_LIST;
    // VIP and advert exclude each other through vipOpen; the price does not depend on it and may
    // stand beside either.
    switch (payment) {
    case Payment::Vip:
        return vipOpen && !blocked;
    case Payment::Advert:
        return !vipOpen && !blocked && !Contains(*used, ExtraButtonType::GenerateForAds);
    case Payment::Price:
        return !blocked && !Contains(*used, ExtraButtonType::GenerateForPrice);
    }
    return false;
}

// Spellbox and masteries have no gold advert and get an empty cost, although both can be rerolled.
VOCost RunController::AdvertGold() const {
    switch (GetPending()) {
    case Pending::SphereShop:
        return References::SHOP_SPHERE_ADS_REWARD;
    case Pending::SpellShop:
        return References::SHOP_SPELL_ADS_REWARD;
    case Pending::CardLevelUp:
        return References::SELECT_CARDS_UPGRADE_ADS_REWARD;
    default:
        return VOCost();
    }
}

// One card can be removed for each offer. Rating fights have no removal at the card upgrade, but
// the spell shop does not test for them.
bool RunController::IsRemoveCardOffered() const {
    switch (GetPending()) {
    case Pending::SpellShop:
        return !_env.IsShopSpellCardRemoved();
    case Pending::CardLevelUp:
        return !_env.IsRatingMap() && !Contains(_env.SelectCardLevelUpAppliedButtons(), ExtraButtonType::RemoveCard);
    default:
        return false;
    }
}

VOCost RunController::RemoveCardPrice() {
    return References::COMBAT_REMOVE_CARD_PRICE;
}

// Gives the listed price in gold, with no discount taken off.
VOCost RunController::UpgradePrice(TRarity rarity) {
    return VOCost("gold", References::SELECT_CARDS_UPGRADE_COST.at(rarity));
}

// Builds the advert's name from the pending state and the kind of input: a reroll in the sphere
// shop gives "SphereShopReroll". Renaming a value of Pending therefore renames its placements.
// Inputs without an advert give an empty string.
std::string RunController::AdvertPlacement(const RunInput& input) const {
    const std::string pending = EnumName(GetPending());
    if (std::holds_alternative<input::Resurrect>(input))
        return "ResurrectionDlg";
    if (std::holds_alternative<input::Reroll>(input))
        return pending + "Reroll";
    if (std::holds_alternative<input::TakeAdvertGold>(input))
        return pending + "Gold";
    if (std::holds_alternative<input::RemoveCard>(input))
        return pending + "RemoveCard";
    return {};
}

// Uses the same level and count rule as the rerolls, with the run's count of VIP resurrections as
// the number used.
bool RunController::IsVipResurrectionOffered() const {
    return VipAllows(_env, VipBonusType::VIP_MIN_FOR_RESURRECTION, _env.VipResurrectedCount);
}

// A new way of paying needs its own case here, or the call ends in the throw.
int RunController::ResurrectionHealthPercent(Payment payment) {
    switch (payment) {
    case Payment::Price:
        return References::RESURRECTION_FOR_PRICE_HEALTH_PERCENT;
    case Payment::Advert:
        return References::RESURRECTION_FOR_ADS_HEALTH_PERCENT;
    case Payment::Vip:
        return References::RESURRECTION_FOR_VIP_HEALTH_PERCENT;
    }
    throw std::out_of_range("payment");
}

// Without a season of the player's own this reports an error and answers false, so the fight goes
// on instead of being cut off.
bool RunController::IsRatingTimeOver() const {
    if (!_env.IsRatingMap())
        return false;
    const vm::RatingCompetitionEnv& rating = GameRules::RatingCompetitionEnv();
    if (!rating.GetMySeasonOrNull()) {
        Quorvane::ReportError("BoardMediator", "TryShowRatingTimeOverDialog: stop, mySeason == null");
        return false;
    }
    return IsSeasonOver();
}

bool RunController::IsSeasonOver() const {
    if (!_env.IsRatingMap())
        return false;
    const CompConf* season = GameRules::RatingCompetitionEnv().GetMySeasonConfOrNull();
    // Any state other than Started counts as over. A missing season config counts as not over.
    return season && season->StateType() != SeasonStateType::Started;
}

// Removes the next action from the queue and returns it, or nothing when the queue is empty.
// RunBot drains the queue with this alone, without calling BeginAction or FinishAction.
std::optional<QueuedAction> RunController::TakeAction() {
    return _env.ShiftAction();
}

// Pairs with FinishAction around the replay of one action, for callers that show it over time.
void RunController::BeginAction() {
    _env.BeginRunAction();
}

void RunController::FinishAction() {
    _env.EndRunAction();
}

} // namespace vm
