/*
 * Gathers what the card library needs for one hero: the hero being shown, a card's data, the face
 * drawn from it, the tutorial's hand and the text keys for refused actions. CardOf produces the
 * data, and FaceOf joins it to a fighter built from the hero. That fighter sits in a single cache
 * shared by all callers, and ForgetCasters empties it.
 */
#include "game/screens/library/library_shared.h"

#include "base/frame_loop.h"
#include "game/screens/library/library_page.h"
#include "game/shell/game_env.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "rules/combat/spells/spell_card_data.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/model/barracks_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/user_env.h"

#include <memory>

namespace vm::game::library {

namespace {

/// The hero as a fighter, whose stats the cards' texts are worked out from. Made once a frame for all the cards, and
/// dropped with the library.
struct CasterCache {
    std::string kind;
    std::int64_t frame = -1;
    std::shared_ptr<const CombatHero> caster;
};

CasterCache& Casters() {
    static CasterCache cache;
    return cache;
}

std::shared_ptr<const CombatHero> CasterOf(const std::string& heroKind) {
    CasterCache& cache = Casters();
    // The cache holds one hero, so asking for A, B and A again within a frame builds three
    // fighters. The frame check lets a change to the hero or the blessing reach the cards by the
    // next frame. A null caster does not count as cached and is looked up again.
    if (cache.kind != heroKind || cache.frame != FrameLoop::FrameCount() || !cache.caster) {
        cache.kind = heroKind;
        cache.frame = FrameLoop::FrameCount();
        const HeroPtr* hero = GameEnv::BarracksEnv().Heroes.Find(heroKind);
        // Both the lookup and the entry it finds may be null; the face then carries a null Caster.
        cache.caster = hero && *hero
                           ? std::make_shared<CombatHero>(*hero, GameEnv::BlessingEnv().CampBlessing, 0, 0, false)
                           : nullptr;
    }
    return cache.caster;
}

} // namespace

LibraryRules Rules() {
    return LibraryRules(GameEnv::UserEnv(), GameEnv::BarracksEnv());
}

std::string ShownHero() {
    const std::string& kind = GameEnv::UserEnv().HeroKind;
    if (!kind.empty())
        return kind;
    const std::vector<std::string> unlocked = GameEnv::BarracksEnv().GetUnlockedHeroes();
    // An empty result means that no hero is chosen and none is unlocked.
    return unlocked.empty() ? std::string() : unlocked.front();
}

std::string OpenHero() {
    // The page may show another hero than the player's own, so an open page decides first.
    if (const LibraryPage* page = Dialogs::FindDialog<LibraryPage>())
        return page->ShownHeroKind();
    return ShownHero();
}

LibraryCardData CardOf(const std::string& hero, const std::string& kind) {
    return Rules().CreateLibraryCardData(kind, LibraryCardsMode::ForHero(hero));
}

LibraryCardData CardOf(const std::string& kind) {
    return CardOf(OpenHero(), kind);
}

SpellCardData FaceOf(const LibraryCardData& card) {
    SpellCardData face;
    face.SpellData = card.SpellData;
    // A caster named by the card itself goes before the open library's hero.
    face.Caster = CasterOf(card.Caster.empty() ? OpenHero() : card.Caster);
    return face;
}

void ForgetCasters() {
    // Only the cache's share is released; a face that still holds the fighter keeps it alive.
    Casters() = {};
}

void TapAt(const Node& target) {
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    if (!tutorial || !GameEnv::IsTutorial())
        return;
    tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, target, HandShift);
}

std::string RefusalKey(DeckRefusal refusal) {
    // An empty key means that nothing was refused. Without a default label, a compiler can warn
    // about an enumerator that has no case here.
    switch (refusal) {
    case DeckRefusal::None:
        return {};
    case DeckRefusal::LockedSlot:
        return "lb_slot_locked";
    case DeckRefusal::Rarity:
        return "card_slot_bad_rarity";
    case DeckRefusal::AlreadyInDeck:
        return "card_already_in_slot";
    case DeckRefusal::TooManyFreeCards:
        return "limit_free_cards";
    case DeckRefusal::NotSelectable:
        return "lb_card_not_selectable";
    }
    return {};
}

std::string RefusalKey(CardUpgradeRefusal refusal) {
    switch (refusal) {
    case CardUpgradeRefusal::None:
        return {};
    case CardUpgradeRefusal::TopLevel:
        return "lb_card_top_level";
    case CardUpgradeRefusal::Locked:
        return "lb_card_upgrade_locked";
    case CardUpgradeRefusal::NotEnoughShards:
        return "lb_not_enough_card";
    case CardUpgradeRefusal::NotEnoughDust:
        return "lb_not_enough_mdust";
    case CardUpgradeRefusal::NotEnoughDuranium:
        return "lb_not_enough_duranium";
    }
    return {};
}

} // namespace vm::game::library
