/*
 * Shows one library card in a dialog and lets the player upgrade it or take it to a deck slot. The
 * dialog keeps only the card's kind; each refresh reads the card's data anew and redraws the face,
 * texts, prices and buttons from it. Creation, cost changes and a successful upgrade all lead to
 * that same refresh. The active tutorial step decides which buttons answer and where the tutorial
 * points. Choosing a slot is left to the library page, which takes over once the dialog has
 * closed.
 */
#include "game/screens/library/library_card_dialog.h"

#include "base/text.h"
#include "engine/text/text_label.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/content/text_sprite_manager.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/library/library_page.h"
#include "game/screens/library/library_shared.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/sound_manager.h"
#include "kit/lang.h"
#include "rules/config/cost.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/lang_helper.h"

#include <fmt/format.h>

#include <tuple>
#include <utility>

namespace vm::game {

using namespace ui;
using library::CardOf;
using library::FaceOf;
using library::OpenHero;
using library::Rules;
using library::TapAt;

Element LibraryCardDialog::Build() {
    // Builds one metal's row and binds its three parts into the given PriceLine, through which
    // RefreshUpgradeLine later fills and hides them. The name prefixes the nodes: "Dust" gives
    // DustPrice, DustShop and DustPriceLine.
    const auto priceLine = [](const char* kind, PriceLine& line, const std::string& name) {
        return Row({Icon(VOCost::GetCostPath(kind, true), theme::IconSmall),
                    Literal("", theme::Strong).Bind(line.text).Name(name + "Price").NoWrap(),
                    IconButton(theme::art::Plus, theme::IconSmall).Bind(line.shop).Name(name + "Shop")})
            .Gap(theme::GapSmall)
            .AlignMiddle()
            .Bind(line.panel)
            .Name(name + "PriceLine");
    };
    return DialogFrame("lb_card_title", {.close = &CloseBt, .title = &_name},
                       {View<SpellCardBase>().Bind(_face).Name("LibraryCardFace"),
                        Label(theme::Strong).Bind(_level).Name("CardLevel"),
                        Label(theme::Body).Bind(_desc).Name("CardDesc"),
                        Label(theme::Caption).Bind(_requirement).Name("CardRequirement"),
                        Column({Label(theme::Body).Bind(_price).Name("CardPrice"),
                                Row({priceLine(UpgradePrice1Kind, _dustLine, "Dust"),
                                     priceLine(UpgradePrice2Kind, _duraniumLine, "Duranium")})
                                    .Gap(theme::Gap)
                                    .AlignMiddle()})
                            .Gap(theme::GapSmall)
                            .Bind(_upgradePanel)
                            .Name("CardUpgradePanel"),
                        Row({Button("bt_lb_upgrade").Bind(_upgradeButton).Name("UpgradeCard"),
                             Button("bt_lb_select", theme::Secondary).Bind(_selectButton).Name("SelectCard")})})
        .Name("LibraryCardDialog");
}

// The kind goes into the view's constructor, so it is known before OnCreated does its first
// refresh. Returns null if the dialog was not shown.
LibraryCardDialog* LibraryCardDialog::Open(const std::string& kind) {
    const Prefab prefab("LibraryCardDialog",
                        [kind](Node& node) { View<LibraryCardDialog>(kind).blueprint.BuildInto(node); });
    LibraryCardDialog* dialog = Dialogs::ShowDialog<LibraryCardDialog>(prefab, nullptr, dialog_mode::Sub, true);
    if (dialog)
        dialog->OnClose = [close = std::move(dialog->OnClose)] {
            // The handler the dialog already had is moved into this one and runs first, so
            // wrapping OnClose loses nothing; it may be empty.
            if (close)
                close();
            SoundManager::PlayGeneralIfStarted(GeneralSound::CloseDialog);
            // Passing true tells the page that a card dialog is closing. Otherwise SyncTutorial
            // would stop short of pointing at a card for as long as it can still find this dialog.
            if (LibraryPage* page = Dialogs::FindDialog<LibraryPage>())
                page->SyncTutorial(true);
        };
    return dialog;
}

void LibraryCardDialog::OnCreated() {
    _upgradeButton->Clicked.Add(this, [this] { OnUpgrade(); });
    _selectButton->Clicked.Add(this, [this] { OnSelect(); });
    for (const auto& [line, kind] : {std::pair{&_dustLine, UpgradePrice1Kind}, {&_duraniumLine, UpgradePrice2Kind}})
        line->shop->Clicked.Add(this, [kind] {
            // Availability is asked again at the tap, since the button's state dates from the last
            // refresh.
            if (Dialogs::ShopOpener() && MainMenuPanel::CheckShopAvailable())
                Dialogs::ShopOpener()(kind);
        });
    // Only the two metals and the card's own kind bear on what is shown here; changes of other
    // costs are passed over.
    GameEnv::UserEnv().CostChanged.Add(this, [this](const std::string& kind, int, int) {
        if (kind == UpgradePrice1Kind || kind == UpgradePrice2Kind || kind == _kind)
            Refresh();
    });
    Refresh();
}

void LibraryCardDialog::Refresh() {
    const LibraryCardData card = CardOf(_kind);
    // The card's text stands under its face here.
    _face->SetHoldSign(false);
    _face->Assign(FaceOf(card), false);
    _name->SetText(LangHelper::GetCardTitle(card.Kind(), card.Level(), false).Name);
    _level->SetText(fmt::format("{} {}", Lang::GetString("lb_card_level"), card.Level()));
    RefreshUpgradeLine(card);
    TextSpriteManager::AddSpritesToText(*_desc, Description(card));
    const std::string hero = OpenHero();
    // With no hero open there is no deck to look in, so -1 is passed as the slot index.
    const LibraryUpgradeCardData data = LibraryUpgradeCardData::CreateData(
        card, hero.empty() ? -1 : GameEnv::UserEnv().GetSelectedSpellIndex(hero, _kind));
    // An open card still tells what its next level waits for.
    const std::string requirement = data.GetRequirementStr();
    _requirement->SetText(requirement);
    _requirement->GetNode().SetActive(!requirement.empty());
    // A third free card is never taken, so a deck with two offers no choice of it.
    const bool canSelect = !hero.empty() && Rules().CanSelectFreeCard(hero, card);
    // The choice is offered only for an unlocked, selectable card that is not yet in the open
    // hero's deck and that the rules still let in.
    _selectButton->GetNode().SetActive(canSelect && card.IsUnlocked() && card.SpellData->Selectable &&
                                       !data.IsEquipped());
    const TutorialFlag step = GameEnv::ActiveTutorial();
    // A card whose rarity's first slot is still shut has nowhere to go.
    _selectButton->SetInteractable(step != TutorialFlag::UpgradeLibraryCardFirst && !data.IsLockedSlot());
    if (CloseBt)
        CloseBt->SetInteractable(step != TutorialFlag::UpgradeLibraryCardFirst);
    // During the first upgrade the close and select buttons are shut, and the tutorial points at
    // the upgrade. Once the step is to drag the card, it points at the close button, because the
    // drag happens on the page underneath.
    if (step == TutorialFlag::UpgradeLibraryCardFirst)
        TapAt(_upgradeButton->GetNode());
    else if (step == TutorialFlag::DragLibraryCardIntoSlot && CloseBt)
        TapAt(CloseBt->GetNode());
}

void LibraryCardDialog::RefreshUpgradeLine(const LibraryCardData& card) {
    // A card at its top level has no next price.
    const bool upgradable = card.IsUpgradableCard();
    // At the top level the whole price block and the button are hidden, so the early return below
    // may leave their old texts in place.
    _upgradePanel->SetActive(upgradable);
    _upgradeButton->GetNode().SetActive(upgradable);
    if (!upgradable)
        return;
    _price->SetText(fmt::format("{}: {}/{}", Lang::GetString("lb_shards"), card.ShardCount, card.ShardRequirement));
    // Turns to the warning colour only while shards are short: 7/10 is marked, 10/10 and 12/10 are
    // not.
    _price->SetColor(card.ShardCount >= card.ShardRequirement ? theme::Cream : theme::Bad);
    // Shards and both metals must be there; what the level after needs does not matter yet.
    _upgradeButton->SetInteractable(card.CanAffordUpgrade());
    const bool shop = MainMenuPanel::CheckShopAvailable();
    for (const auto& [line, needed, held] :
         {std::tuple{&_dustLine, card.MagicDustRequirement, card.MagicDustCount},
          std::tuple{&_duraniumLine, card.DuraniumRequirement, card.DuraniumCount}}) {
        // A metal that the next level does not ask for, with a need of 0 or NoPrice, loses its
        // whole line.
        const bool shown = needed >= 1 && needed != LibraryCardData::NoPrice;
        line->panel->SetActive(shown);
        if (!shown)
            continue;
        line->text->SetText(std::to_string(needed));
        // With 50 needed and 30 held, the amount is marked and the shop button shows; with 50
        // held, neither happens. When the shop is unavailable, the button still shows but does not
        // answer.
        line->text->SetColor(held < needed ? theme::Bad : theme::Cream);
        // Only what is short can be bought.
        line->shop->GetNode().SetActive(held < needed);
        line->shop->SetInteractable(shop);
    }
}

TextSpriteData LibraryCardDialog::Description(const LibraryCardData& card) {
    TextSpriteData data;
    const LangHelper::CardTitle title = LangHelper::GetCardTitle(card.Kind(), card.Level(), false);
    std::string rest = FaceOf(card).CreateHint(card.UpgradeData);
    if (!card.SpellData->Selectable)
        rest += fmt::format("\n<color=#{}>{}</color>", theme::Bad.ToHex(), Lang::GetString("msg_non_selectable"));
    // The line for a non-selectable card starts with a line break, which would stay as a blank
    // first line if the hint were empty. Trimming also lets the check below see whether there is
    // any text to set apart.
    rest = Trim(rest);
    if (!title.ReusableLabel.empty()) {
        // The type's own icon closes its line.
        data.String = fmt::format("{}: {} ", Lang::GetString("lb_type"), ToLower(title.ReusableLabel));
        // The icon's key is the length of the text so far, so it must be taken before anything
        // more is appended. For "Type: spell " with its closing space the key is 12.
        data.Sprites[static_cast<int>(data.String.size())] = "UI/CardCover/tepe_card_" + title.ReusableName;
        if (!rest.empty())
            data.String += "\n";
    }
    data.String += rest;
    return data;
}

// Pays for and applies one level. A refusal shows its reason and ends there, with no sound, save
// or hold; a success moves the tutorial on, saves, reports and redraws.
void LibraryCardDialog::OnUpgrade() {
    if (_holding)
        return;
    LibraryRules rules = Rules();
    // The card is read anew, so the rules judge what the player holds at the tap and not what was
    // last drawn.
    const CardUpgradeRefusal refusal = rules.Upgrade(CardOf(_kind));
    if (refusal != CardUpgradeRefusal::None) {
        Dialogs::ShowAlert(Lang::GetString(library::RefusalKey(refusal)));
        return;
    }
    // The step changes before the save and the refresh below, so the refresh already sees the drag
    // step and points at the close button.
    if (GameEnv::ActiveTutorial() == TutorialFlag::UpgradeLibraryCardFirst) {
        GameEnv::CompleteTutorialFlag(TutorialFlag::UpgradeLibraryCardFirst);
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::UpgradeCardFirst);
        GameEnv::SetActiveTutorial(TutorialFlag::DragLibraryCardIntoSlot);
    }
    SoundManager::PlayOneShotIfStarted("Sounds/UI/LevelUp");
    GameEnv::Saves().Save(SaveProgress::Secondary);
    // Read again after the upgrade, so that the new level is what gets reported.
    const LibraryCardData upgraded = CardOf(_kind);
    GameEnv::SendFactToStat("LibraryUpgradeSpellDlg", "UpgradeSpell",
                            {{"kind", _kind}, {"newLevel", std::to_string(upgraded.Level())}});
    Refresh();
    // Not awaited: the handler returns at once while the hold runs out by itself.
    HoldUpgrade().Forget();
}

Task<> LibraryCardDialog::HoldUpgrade() {
    // A second tap of the same press must not pay for the next level as well.
    _holding = true;
    // OnUpgrade drops taps while the flag is set: one 0.2 seconds after a successful upgrade does
    // nothing, one after 0.6 seconds counts. The button keeps its look meanwhile.
    co_await Delay(UpgradeHoldSeconds);
    _holding = false;
}

void LibraryCardDialog::OnSelect() {
    // Copied before Close, so that nothing after it relies on this dialog's members.
    const std::string kind = _kind;
    Close();
    if (LibraryPage* page = Dialogs::FindDialog<LibraryPage>())
        page->ChooseSlotFor(kind);
}

} // namespace vm::game
