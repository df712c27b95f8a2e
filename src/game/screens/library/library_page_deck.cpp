/*
 * Moves cards into the shown hero's deck slots, by a tap on a slot or by a drop, and shows which
 * slots can take a card. Both ways end in OnSlotTapped, which puts the card that _choosing holds
 * into the slot, or opens the slot's own card when nothing waits. An accepted card is saved and
 * ends the wait through SetSelectionMode, so an empty _choosing afterwards is the sign of success.
 * Slot numbers count from 1, while slot lists, saved spells and slot rarities are indexed from 0.
 */
#include "game/screens/library/library_page.h"

#include "base/log.h"
#include "base/text.h"
#include "engine/ui/canvas.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/menu/main_menu_button.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/library/library_card_dialog.h"
#include "game/screens/library/library_shared.h"
#include "game/shell/game_env.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/sound_manager.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/lang_helper.h"

namespace vm::game {

using library::CardOf;
using library::FaceOf;
using library::Rules;

void LibraryPage::ChooseSlotFor(std::string kind) {
    // The rarity has to be read before the next line moves the kind away.
    const TRarity rarity = CardOf(_heroKind, kind).Rarity();
    _choosing = std::move(kind);
    SetSelectionMode(rarity);
}

// A rarity leaves _choosing as it is, so the waiting kind has to be set beforehand, as
// ChooseSlotFor does.
void LibraryPage::SetSelectionMode(std::optional<TRarity> rarity) {
    if (!rarity)
        _choosing.reset();
    _selectionShade->SetActive(rarity.has_value());
    _cancelSelection->GetNode().SetActive(rarity.has_value());
    HighlightSlots(rarity);
    Refresh();
}

// A hero who is still locked takes precedence over the slot's own requirement, so only one reason
// is given at a time.
std::string LibraryPage::SlotLockText(int number) const {
    if (!GameEnv::BarracksEnv().IsUnlockedHero(_heroKind))
        return Lang::GetString("lb_closed_hero");
    const std::optional<VORequirement> requirement = LibraryRules::CheckSlotRequirement(number);
    if (!requirement)
        return {};
    return ReplaceAll(Lang::GetString("lock_cards_info"), "__NAME__", LangHelper::GetRequirement(*requirement, true));
}

void LibraryPage::OnCardTapped(std::size_t index) {
    if (!AllowsTap(index))
        return;
    _choosing.reset();
    Refresh();
    SoundManager::PlayOneShotIfStarted("Sounds/UI/Open");
    LibraryCardDialog::Open(_kinds.at(index));
}

void LibraryPage::OnSlotTapped(int number) {
    const std::string hero = HeroKind();
    if (hero.empty())
        return;
    if (Rules().IsSlotLocked(hero, number)) {
        // A shut slot says why it is shut, whether a card waits for it or not; a waiting card keeps waiting.
        Log::Info("stop, not avail on sel sl, num {}", number);
        Dialogs::ShowAlert(SlotLockText(number));
        return;
    }
    // With nothing waiting, the tap opens the card in the slot. An empty slot, a kind without a
    // configured spell, or a running library tutorial step makes the tap do nothing.
    if (!_choosing) {
        const std::string kind = GameEnv::UserEnv().GetSelectedSpell(hero, number - 1);
        if (!kind.empty() && Conf::GetCombatPlayerSpell(kind, 1) && !IsLibraryStep())
            LibraryCardDialog::Open(kind);
        return;
    }
    LibraryRules rules = Rules();
    const LibraryCardData card = CardOf(hero, *_choosing);
    const DeckRefusal refusal = rules.PutInSlot(hero, card, number);
    if (refusal == DeckRefusal::None)
        SoundManager::PlayOneShotIfStarted("Sounds/UI/Unlock");
    if (refusal != DeckRefusal::None) {
        // The alert counts slots from 1: a card found at index 2 is reported as standing in slot
        // 3. The return below keeps _choosing, so the player can try another slot.
        const int standing = GameEnv::UserEnv().GetSelectedSpellIndex(hero, card.Kind());
        Dialogs::ShowAlert(
            Lang::getReplaceString(library::RefusalKey(refusal), "__VALUE__", std::to_string(standing + 1)));
        return;
    }
    GameEnv::Saves().Save(SaveProgress::None);
    SetSelectionMode(std::nullopt);
}

void LibraryPage::OnCardDraggedIntoSlot(const std::string& kind, int number) {
    // A drop is a tap on the slot with the card waiting, for that moment only.
    _choosing = kind;
    OnSlotTapped(number);
    // OnSlotTapped clears _choosing only after the deck took the card. A locked slot, a refusal or
    // an empty hero leaves it set, and the tutorial step then stays open for another try.
    const bool placed = !_choosing;
    _choosing.reset();
    if (placed && GameEnv::ActiveTutorial() == TutorialFlag::DragLibraryCardIntoSlot) {
        GameEnv::CompleteTutorialFlag(TutorialFlag::DragLibraryCardIntoSlot);
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::DragCardFirst);
        // Back to the castle next, where the following step waits.
        MainMenuPanel* menu = MainMenuPanel::Instance();
        MainMenuButton* castle = menu ? menu->MainCastleButton() : nullptr;
        if (TutorialPanel* tutorial = GameEnv::TutorialPanel(); tutorial && castle) {
            tutorial->GetNode().SetActive(true);
            tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, castle->GetNode(), library::HandShift);
            _castleHand = true;
        }
    }
    // After the step, so that the line under the deck no longer asks for the drag.
    Refresh();
}

void LibraryPage::ShowDraggedCard(const std::string* kind, Vec2 screenPoint) {
    if (!kind) {
        _draggedCard->SetActive(false);
        HighlightSlots(std::nullopt);
        return;
    }
    const LibraryCardData card = CardOf(_heroKind, *kind);
    // The face and the lit slots are set only when the copy appears; later calls just move it. A
    // different kind therefore needs a call with null in between, or the first card's face stays.
    if (!_draggedCard->IsActive()) {
        _draggedFace->Assign(FaceOf(card), false);
        _draggedCard->SetActive(true);
        HighlightSlots(card.Rarity());
    }
    _draggedCard->SetPosition(Vec3(screenPoint, 0));
}

void LibraryPage::HighlightSlots(std::optional<TRarity> rarity) {
    const LibraryRules rules = Rules();
    for (int i = 0; i < References::LIBRARY_SLOTS_COUNT; ++i) {
        Node& slot = *_slotNodes.at(static_cast<std::size_t>(i));
        // Index 2 is checked for its lock as slot 3 but for its rarity as 2. Without a rarity even
        // locked slots return to full alpha.
        const bool fits = !rarity || (!rules.IsSlotLocked(_heroKind, i + 1) &&
                                      UserEnv::IsOkRarity(LibraryRules::GetSlotRarity(i), *rarity));
        if (auto* group = slot.Get<CanvasGroup>())
            group->Alpha = fits ? 1.0f : 0.2f;
        else
            slot.Add<CanvasGroup>().Alpha = fits ? 1.0f : 0.2f;
        // Every open slot lights in the colour of the rarity it takes, also one too low for the card.
        Image& tint = *_slotTints.at(static_cast<std::size_t>(i));
        // An open slot of an unsuitable rarity is both tinted and dimmed to 0.2; a locked one is
        // dimmed without a tint.
        const bool lit = rarity && !rules.IsSlotLocked(_heroKind, i + 1);
        tint.GetNode().SetActive(lit);
        if (lit)
            tint.SetColor(Conf::UISettings.GetLibrarySlotHighlightingColor(LibraryRules::GetSlotRarity(i)));
    }
}

void LibraryPage::ShowLockHint(std::size_t index) {
    const std::string text = CardOf(_heroKind, _kinds.at(index)).GetRequirementStr();
    HintPanel* hint = HintPanel::Instance();
    if (!hint || text.empty() || index >= _cardNodes.size())
        return;
    hint->Show({}, text, HintYAnchor::Bottom, 0, HintTarget{Ref<Node>(*_cardNodes[index]), 0.57f});
}

void LibraryPage::HideHint() {
    if (HintPanel* hint = HintPanel::Instance())
        hint->Hide();
}
} // namespace vm::game
