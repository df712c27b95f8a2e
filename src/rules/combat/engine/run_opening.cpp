// What a new run is given before the hero's first step: the hero, the deck and the start-of-level passives.
#include "base/collections.h"
#include "base/text.h"
#include "kit/quorvane.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/barracks_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/player_links.h"
#include "rules/model/shop/shop_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm {
namespace {

// Sets up a fresh run in a fixed order: the hero is placed on the start cell and given effects,
// then come the deck, the passives and the subscriber's bonus. InitNewRun drives this, and the
// later steps work on the m_PlayerHero it creates. Effects must precede the deck, because
// BuildDeck reads FastStart from the hero. In the first card tutorial the deck is exactly the list
// below, with no random cards added.
constexpr std::array TutorialDeck{"sp_shield_small", "sp_attack", "sp_javelin", "sp_shield_small", "sp_javelin"};
// A smaller chosen deck is filled up to this size with random cards.
constexpr int MinimumStartDeck = 8;

// Empty parts are dropped and the others trimmed, so "a, ,b" split at the comma gives a and b.
std::vector<std::string> SplitTrimmed(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The last part puts start one past the end of the text, which stops the loop: "a,b" has size
    // 3 and ends with start at 4.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string part = Trim(text.substr(start, end - start));
        if (!part.empty())
            parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

} // namespace

void CombatEnv::InitNewRun() {
    GameRules::Saves().IncreaseProgress(SaveProgress::Primary);
    if (CheckDeathTokenIsFinalCell()) {
        CreateDeathTokenReplacement();
        CheckDeathTokenReplacementPosition();
    }
    ExpBeforeLastMap = _user.GetCost("exp");
    // Noted before the run pays anything out, as KeptDust measures the run's gain against it.
    m_DustAtStart = _user.GetCost(VOCost::MagicDust);
    const VOBoardMap& map = Map();
    const auto start =
        std::ranges::find_if(map.Cells, [](const VOBoardCell& c) { return c.Type == BoardCellType::Start; });
    // A hero cannot be placed without a start cell, so setup stops before one is created.
    if (start == map.Cells.end())
        Fail("The map {} has no start cell", map.Id);
    m_CurrentPositionX = start->PosX;
    m_CurrentPositionY = start->PosY;

    const BarracksEnv& barracks = Require(PlayerLinks::Get().Barracks, "The barracks");
    const std::shared_ptr<const Hero> hero = barracks.Heroes.at(_user.HeroKind);
    m_PlayerHero = std::make_shared<CombatHero>(hero, _blessings.CampBlessing, 0, 0, false);
    for (const CombatEffectDesc& effect : hero->SpecialEffectDescList())
        AddEffect(*m_PlayerHero, effect, true, true);
    for (const CombatEffectDesc& effect : _blessings.CombatBlessing)
        AddEffect(*m_PlayerHero, effect, true, true);
    BuildDeck();
    CheckOnInitPassiveAbility();
    TryGiveBonusOnStartLevel();
}

void CombatEnv::BuildDeck() {
    m_PlayerDeck.clear();
    if (GameRules::ActiveTutorial() == TutorialFlag::PlayFirstCard) {
        for (const char* kind : TutorialDeck)
            m_PlayerDeck.emplace_back(kind);
        return;
    }
    // Rating fights draw on a preset of their own, so their deck can differ from the one used on
    // other maps.
    const CardsPresetType preset = IsRatingMap() ? CardsPresetType::Rating : CardsPresetType::Library;
    for (const DeckSpell& spell : _user.GetSelectedSpellsOrDefault(m_PlayerHero->Kind(), preset))
        m_PlayerDeck.emplace_back(spell.kind);
    // FastStart comes on top of the filling up: 5 chosen cards and a FastStart of 2 give 2 + 3 = 5
    // random ones, a deck of 10. With 8 or more chosen cards the max keeps the shortfall at 0 and
    // FastStart alone counts.
    const int count = m_PlayerHero->GetMechanicValue(EffectMechanic::FastStart) +
                      std::max(0, MinimumStartDeck - static_cast<int>(m_PlayerDeck.size()));
    if (count <= 0)
        return;
    for (const std::string& kind : GetRandomSpells(count, {}, References::RANDOM_CARDS_START_RARYTY, false))
        m_PlayerDeck.emplace_back(kind);
}

void CombatEnv::CheckOnInitPassiveAbility() {
    const Hero& hero = m_PlayerHero->GetHero();
    const auto* passives = References::HeroPassiveDict.Find(m_PlayerHero->Kind());
    if (!hero.IsPassiveAbilityAvailable() || !passives)
        return;
    for (const References::HeroPassiveValue& passive : *passives) {
        switch (passive.Type) {
        case HeroPassiveType::Masteries: {
            // Stays without a value when the passive names no rarities, which GenerateNewMasteries
            // can tell apart from an empty list.
            std::optional<Rarities> rarities;
            for (const std::string& part : SplitTrimmed(passive.Str, ';')) {
                const size_t colon = part.find(':');
                // The text reads as key:value pairs parted by semicolons. Without a colon, substr
                // takes the whole part as the key and the value stays empty.
                const std::string key = Trim(std::string_view(part).substr(0, colon));
                const std::string value =
                    colon == std::string::npos ? std::string() : Trim(std::string_view(part).substr(colon + 1));
                if (key != "req_rarities") {
                    Quorvane::ReportError(
                        "CombatEnv",
                        fmt::format("CheckOnInitPassiveAbility: bad argKey: '{}', argValueStr: '{}', heroPassive.Type: "
                                    "'{}', m_PlayerHero.Kind: '{}', heroPassives len: '{}'",
                                    key, value, EnumName(passive.Type), m_PlayerHero->Kind(), passives->size()));
                    continue;
                }
                // emplace starts a new list, so if req_rarities comes twice the last one counts.
                Rarities& list = rarities.emplace();
                for (const std::string& word : SplitTrimmed(value, ','))
                    list.push_back(CSV::GetRarityFromString(word));
            }
            GenerateNewMasteries({}, rarities);
            break;
        }
        case HeroPassiveType::Spellbox:
            OpenSpellbox(passive.Str);
            break;
        // An unknown type is reported and the loop goes on, so the hero's other passives still
        // take effect.
        default:
            Quorvane::ReportError("CombatEnv",
                                  fmt::format("CheckOnInitPassiveAbility: bad heroPassive.Type: '{}', "
                                              "m_PlayerHero.Kind: '{}', heroPassives len: '{}'",
                                              EnumName(passive.Type), m_PlayerHero->Kind(), passives->size()));
        }
    }
}

void CombatEnv::TryGiveBonusOnStartLevel() {
    if (!GameRules::ShopEnv().IsBonusesSubscriptionActive())
        return;
    const Costs prize{References::SUBSCRIPTION_1_LEVEL_START_BONUS};
    // The bonus is paid at once and also entered in the run's drops, so that the end result can
    // list it with the other rewards.
    _user.ChangeCost(prize, false, 1);
    VOCost::AddCostToList(m_CurrentMapDrops, prize);
    AddAction(PlayDropAction{prize, true});
}

} // namespace vm
