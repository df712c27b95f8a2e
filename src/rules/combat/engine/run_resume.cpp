// A saved run: kept at load when it still fits its map, and resumed when the game asks.
#include "base/collections.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/board_contents.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/model/activities/bonus_map_env.h"
#include "rules/model/rating/rating_competition_env.h"

#include <stdexcept>

namespace vm {
namespace {

// Decides whether a saved run can be kept and later rebuilds it. LoadContent checks the hero's
// cell against the regular map or the contract board and stores the save in _context; rating runs
// are kept unchecked. InitFromContext takes the stored save, hands it to the setup for its map
// type and clears _context whether that works or not. A save is therefore resumed at most once per
// load.
bool ValidateContext(const VOBoardMap& map, const CombatContextSave& context) {
    if (map.GetCell(context.m_CurrentPositionX, context.m_CurrentPositionY))
        return true;
    // The hero may stand where the final fight has moved, one row past the death token; no cell of the map lies there.
    const MapPos position{context.m_CurrentPositionX, context.m_CurrentPositionY};
    if (const auto& moved = context.deathTokenCellReplacement;
        moved && moved->second == position && map.GetCell(moved->first.X, moved->first.Y))
        return true;
    Quorvane::ReportError("[CombatEnv.ValidateContext]",
                          fmt::format("cell {}/{} not found in map {}/{}", context.m_CurrentPositionX,
                                      context.m_CurrentPositionY, EnumName(map.MapType), map.Id));
    return false;
}

bool ValidateRegular(int mapId, const CombatContextSave& context) {
    constexpr std::string_view tag = "[CombatEnv.ValidateRegular]";
    // An exception during the lookup only rejects the saved run; it does not stop the load.
    try {
        const VOBoardMap* map = Conf::GetBoardMap(mapId);
        if (!map) {
            Quorvane::ReportError(tag, fmt::format("Map not found: {}", mapId));
            return false;
        }
        return ValidateContext(*map, context);
    } catch (const std::exception& error) {
        Quorvane::ReportError(tag, fmt::format("Error getting map: {}", mapId), error);
        return false;
    }
}

bool ValidateBonus(int mapId, const CombatContextSave& context) {
    constexpr std::string_view tag = "[CombatEnv.ValidateBonus]";
    try {
        const BonusMapData* data = GameRules::BonusMapEnv().GetBonusMap(mapId);
        if (!data) {
            Quorvane::ReportError(tag, fmt::format("Map data not found: {}", mapId));
            return false;
        }
        const VOBonusMap* bonus = Conf::GetBonusMapData(data->BonusMapId);
        if (!bonus) {
            Quorvane::ReportError(tag, fmt::format("Map not found: {}", mapId));
            return false;
        }
        // The contract's own mirroring is needed here, since the hero's saved cell is looked up on
        // this very board.
        return ValidateContext(bonus->CreateBoardMap(mapId, data->IsMirrored, BoardMapBiome::Forest), context);
    } catch (const std::exception& error) {
        Quorvane::ReportError(tag, fmt::format("Error getting map: {}", mapId), error);
        return false;
    }
}

} // namespace

void CombatEnv::LoadContent(const CombatSave& save) {
    // Cleared first, so that an early return, a rejected save or the exception below leaves no
    // earlier run behind.
    _context.reset();
    // Map ids are saved counting from one: 0 means no run, and 1 becomes map 0 below.
    if (save.mapId <= 0 || !save.Context)
        return;
    const int mapId = save.mapId - 1;
    bool keep = false;
    switch (save.mapType) {
    case BoardMapType::Regular:
        keep = ValidateRegular(mapId, *save.Context);
        break;
    case BoardMapType::Bonus:
        keep = ValidateBonus(mapId, *save.Context);
        break;
    case BoardMapType::RatingCompetition:
        // There is no cell check for rating runs; InitFromContext looks for the season and its
        // boss when the run is resumed.
        keep = true;
        break;
    default:
        throw std::out_of_range(
            fmt::format("LoadContent: save.mapType: '{}', this: {}", static_cast<int>(save.mapType), DebugId));
    }
    // The whole save is kept, because resuming also needs its map type, map id and difficulty.
    if (keep)
        _context = save;
}

void CombatEnv::InitFromContext() {
    // This has to be a copy: the setup calls get pointers into its context, which must not depend
    // on _context staying filled.
    const CombatSave save = Require(_context, "A saved run to resume");
    const int mapId = save.mapId - 1;
    try {
        switch (save.mapType) {
        case BoardMapType::Regular:
            InitRegular(mapId, save.difficulty, &*save.Context);
            break;
        case BoardMapType::Bonus:
            InitBonus(Require(GameRules::BonusMapEnv().GetBonusMap(mapId), "The saved contract"), mapId,
                      save.difficulty, &*save.Context);
            break;
        case BoardMapType::RatingCompetition: {
            const RatingCompetitionSeasonData* season = GameRules::RatingCompetitionEnv().GetMySeasonOrNull();
            if (!season)
                Fail("InitFromContext: null mySeason, ContextMapType: '{}'", EnumName(save.mapType));
            if (!season->BossInfo)
                Fail("InitFromContext: null BossInfo, ContextMapType: '{}'", EnumName(save.mapType));
            // A season without an active map difficulty is passed on as a null pointer.
            InitRating(mapId, save.difficulty, &*save.Context, *season->BossInfo,
                       season->ActiveMapDifficulty ? &*season->ActiveMapDifficulty : nullptr);
            break;
        }
        default:
            throw std::out_of_range(
                fmt::format("InitFromContext: ContextMapType: '{}'", static_cast<int>(save.mapType)));
        }
        _context.reset();
        // Runs inside the try, so a deck with clashing card indexes is cleared like any other run
        // that failed to resume.
        CheckContent();
    } catch (...) {
        // A run that cannot be resumed would fail again at every start: drop it.
        _context.reset();
        // Setup may have stopped halfway, so the partly built fight is cleared before the
        // exception goes on to the caller.
        ClearCombat();
        throw;
    }
}

void CombatEnv::CheckContent() const {
    // One list serves all four piles, as an index must be unique across them: a card with index 7
    // in the hand and another in the discard pile fail the check.
    std::vector<int> indexes;
    for (const Cards* pile : {&m_PlayerDeck, &m_PlayerHand, &m_PlayerDiscard, &m_PlayerExile})
        for (const PlayerSpell& card : *pile) {
            if (Contains(indexes, card.SpellIndex()))
                Fail("CheckContent: spell index already taken");
            indexes.push_back(card.SpellIndex());
        }
}

} // namespace vm
