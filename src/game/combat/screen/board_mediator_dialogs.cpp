/*
 * Opens the dialogs that the run's pending offer calls for, feeds the player's answers back to the
 * run and leads out of the fight at its end. The run holds the truth: dialogs are chosen, redrawn
 * or closed by comparing its current pending kind with the kind remembered when a dialog was
 * opened. An accepted dialog answer changes the run at once, while the redraw and the replay wait
 * for a posted callback that one flag guards. Rising from defeat and leaving the fight are
 * coroutines, because they wait for clips, a button or the next frame before they go on.
 */
#include "game/combat/screen/board_mediator.h"

#include "game/combat/board/board_unit.h"
#include "game/combat/board/enemy_bar.h"
#include "game/combat/board/hexagonal_cell.h"
#include "game/combat/cards/active_spell_button.h"
#include "game/combat/cards/board_hero_panel.h"
#include "game/combat/cards/board_spells_panel.h"
#include "game/combat/cards/card_cast.h"
#include "game/combat/cards/cheat_add_card_dialog.h"
#include "game/combat/cards/choice_dialogs.h"
#include "game/combat/cards/combat_deck_dialog.h"
#include "game/combat/cards/enemy_hint_panel.h"
#include "game/combat/cards/select_card_level_up_dialog.h"
#include "game/combat/cards/shop_spell_dialog.h"
#include "game/combat/screen/cell_hint.h"
#include "game/combat/screen/combat_effects_dialog.h"
#include "game/combat/screen/combat_end_dialog.h"
#include "game/combat/screen/glyph_warmup.h"
#include "game/menu/hud_buttons.h"

#include "base/collections.h"
#include "base/frame_loop.h"
#include "base/log.h"
#include "base/random.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/ui/controls.h"
#include "engine/ui/theme.h"
#include "game/shell/camera_manager.h"
#include "game/shell/game_env.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "kit/ads/advertisement.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/combat/effects/base_effect.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/spells/targeting.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/bonuses.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"
#include "rules/model/blessing_env.h"
#include "rules/model/navigation.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/lang_helper.h"

namespace vm::game {
namespace {

/// Dialog ids, so that a shop finds its own open dialog.
constexpr std::uint32_t OfferDialogId = 10;
/// The shop finds its own open dialog by these.
constexpr std::uint32_t ShopSpellDialogId = 1;
constexpr std::uint32_t ShopSphereDialogId = 2;

// Kinds that are not listed, such as Ended and Resurrection, give an empty title, and IsOfferKind
// reads that as "no offer to open". A kind added here is therefore opened by PlayerNewTurnActions
// through ShowOffer. It needs its own branch there or in ShowChoice too, or ShowChoice's default
// opens it as a spell shop.
std::string PendingTitle(Pending pending) {
    switch (pending) {
    case Pending::Masteries:
        return "mastery_title";
    case Pending::Spellbox:
        return "spellbox_title";
    case Pending::SphereShop:
        return "shop_sphere";
    case Pending::SpellShop:
        return "shop_spell";
    case Pending::CardLevelUp:
        return "select_card_levelup_title";
    case Pending::ExileChoice:
        return "exile_deck";
    default:
        return {};
    }
}

bool IsOfferKind(Pending pending) {
    return !PendingTitle(pending).empty();
}

} // namespace

// Builds the list for one pile, mixes it and hands it to OpenDeck. Types 0 to 2 are for looking; 3
// and 4 also carry a removal mode and a price.
void BoardMediator::ShowPile(int type) {
    const CombatEnv& env = _run->Env();
    CombatDeckDialogData data;
    switch (type) {
    case 0:
        data = {"current_deck", "current_deck_desc", _run->CreateSpellCardData(env.PlayerDeck())};
        break;
    case 1:
        data = {"discard_deck", {}, _run->CreateSpellCardData(env.PlayerDiscard())};
        break;
    case 2:
        data = {"exile_deck", "exile_deck_desc", _run->CreateSpellCardData(env.PlayerExile())};
        break;
    // Both show the draw pile at the same price; the mode alone tells the dialog which offer the
    // removal belongs to.
    case 3:
    case 4:
        data = {"current_deck", "lb_deckdell_desc", _run->CreateSpellCardData(env.PlayerDeck()),
                type == 3 ? RemoveCardMode::ByShopSpell : RemoveCardMode::BySelectCardLevelUp,
                RunController::RemoveCardPrice()};
        break;
    default:
        throw std::out_of_range(fmt::format("type {}", type));
    }
    // Shuffled by the views' own draws, so that the order on screen says nothing of the order of the draws.
    std::vector<std::pair<int, SpellCardData>> keyed;
    // Moves the cards out, so the list holds emptied entries until it is cleared and refilled
    // below.
    for (SpellCardData& card : data.ShuffledList)
        keyed.emplace_back(Random::ForViews().Next(), std::move(card));
    // Sorting by the drawn keys gives the mixed order: cards A, B, C with keys 40, 7, 19 come out
    // as B, C, A. Equal keys keep the order of the pile.
    StableSortBy(keyed, [](const auto& entry) { return entry.first; });
    data.ShuffledList.clear();
    for (auto& [key, card] : keyed)
        data.ShuffledList.push_back(std::move(card));
    OpenDeck(std::move(data));
}

// Shared by the pile viewer and the exile choice. The dialog takes the lock state as it is now,
// and its answers go through AnswerFromDialog.
void BoardMediator::OpenDeck(CombatDeckDialogData data) {
    CombatDeckDialog& dialog = OpenCombatDeckDialog(std::move(data));
    dialog.SpellsPanel = _view->SpellsPanel;
    dialog.SetLocked(_locked);
    dialog.Answer = [this](const RunInput& input) { return AnswerFromDialog(input); };
    // Must be set before returning: ShowTakeCardFromExileDialog wraps the close handler through it
    // straight after this call.
    _deck = dialog;
}

// Applies the answer to the run immediately, so the dialog gets the verdict and can send its next
// answer against the new state. Only the follow-up in AfterAnswer is put off.
Verdict BoardMediator::AnswerFromDialog(const RunInput& input) {
    // While the controls are locked the input never reaches the run, and the caller gets a default
    // Verdict instead of a ruling.
    if (_locked)
        return {};
    const Verdict verdict = _run->Apply(input);
    if (!verdict)
        return verdict;
    // Several answers of one press play in one replay, which starts once they are all in.
    if (!_replayDue) {
        // Three accepted answers in one press post one callback: the first sets the flag, the
        // other two find it set.
        _replayDue = true;
        // The callback may run after the mediator has gone, hence the Ref. It also does nothing if
        // HoldReplay has cleared the flag, or if an earlier callback has already used it up.
        FrameLoop::Post([self = Ref<BoardMediator>(*this)] {
            if (!self || !self->_replayDue)
                return;
            self->_replayDue = false;
            self->AfterAnswer();
        });
    }
    return verdict;
}

// Clearing the flag turns the posted callback into a no-op; what the run has queued is left
// untouched. The hero and gold are redrawn here because AfterAnswer, which would have done it, no
// longer runs for this press.
void BoardMediator::HoldReplay() {
    _replayDue = false;
    RefreshHero();
    _view->UpdateResourceLabels(VOCost::Gold, _run->Env().User().GetCost(VOCost::Gold));
}

// Brings the dialogs in line with the run before the replay starts. If a purchase leaves SpellShop
// pending, the shop is redrawn; if the pending kind has moved on, the shop is finished and
// forgotten.
void BoardMediator::AfterAnswer() {
    if (_choice && _run->GetPending() != _choiceFor) {
        _choice->Finish();
        _choice = nullptr;
    } else if (_choice) {
        _choice->Refresh();
    }
    // Unlike the choice dialog, this one gets no redraw here while its offer is still pending.
    if (_levelUp && _run->GetPending() != Pending::CardLevelUp) {
        _levelUp->Finish();
        _levelUp = nullptr;
    }
    RefreshHero();
    _view->UpdateResourceLabels(VOCost::Gold, _run->Env().User().GetCost(VOCost::Gold));
    ApplyCombatActions();
}

// A null bar still calls OnHint, with no enemy and an empty rectangle, and that is what hides the
// hint. A bar whose unit index matches no enemy in the run also passes a null enemy.
void BoardMediator::ShowEnemyHint(const BoardEnemyBar* bar) {
    if (!_view)
        return;
    EnemyHintPanel& hint = *_view->EnemyHint;
    const CombatEnemy* enemy = nullptr;
    if (bar)
        for (const std::shared_ptr<CombatEnemy>& candidate : _run->Env().Enemies())
            if (candidate && candidate->UnitIndex() == bar->EnemyUnitIndex)
                enemy = candidate.get();
    hint.OnHint(enemy, bar ? bar->GetNode().WorldRect() : Rect{}, _view->HintRoom(), bar ? &bar->GetNode() : nullptr);
}

// Without a hero it returns before the tutorial is hidden, as no dialog would open whose closing
// brings it back.
void BoardMediator::OnShowHeroEffectsButton() {
    const CombatEnv& env = _run->Env();
    if (!env.PlayerHero())
        return;
    HideTutorial();
    CombatEffectsDialog& dialog = OpenCombatEffectsDialog(*env.PlayerHero());
    // The tutorial's word comes back when the dialog goes.
    dialog.OnHideAnimMethodFinished.Add(this, [this] { ShowTutorialStep(); });
}

// Returns true when an offer was passed on to its dialog, and false when there is nothing to open:
// the replay has ended, the board map is gone, or the pending kind is not an offer.
bool BoardMediator::PlayerNewTurnActions() {
    if (_replay->HasEnded() || !_run->Env().BoardMap())
        return false;
    const Pending pending = _run->GetPending();
    if (!IsOfferKind(pending))
        return false;
    ShowOffer(pending);
    return true;
}

bool BoardMediator::ShowMasteryDialog() {
    if (_run->GetPending() != Pending::Masteries)
        return false;
    ShowOffer(Pending::Masteries);
    return true;
}

void BoardMediator::ShowOffer(Pending pending) {
    if (pending == Pending::CardLevelUp) {
        ShowSelectCardLevelUpDialog();
        return;
    }
    if (pending == Pending::ExileChoice) {
        ShowTakeCardFromExileDialog();
        return;
    }
    ShowChoice(pending);
}

// Remembers the dialog together with the kind it was opened for. AfterAnswer and ShowChoice
// compare that kind with the current one, so the two fields must be set as a pair.
template <class T>
T& BoardMediator::OpenChoice(Pending pending, const char* name) {
    T& dialog = OpenOfferDialog<T>(name, *_run, [this](const RunInput& input) { return AnswerFromDialog(input); });
    _choice = dialog;
    _choiceFor = pending;
    _run->OnPendingShown();
    return dialog;
}

// Leaves one choice dialog at most: the same kind is redrawn in place, without a second
// OnPendingShown, and another kind finishes the old dialog first.
void BoardMediator::ShowChoice(Pending pending) {
    // The open dialog of the same offer is drawn again: a re-roll or a purchase changed it.
    if (_choice && _choiceFor == pending) {
        _choice->SetLocked(_locked);
        _choice->Refresh();
        return;
    }
    if (_choice)
        _choice->Finish();
    switch (pending) {
    case Pending::Masteries:
        OpenChoice<SelectMasteryDialog>(pending, "SelectMasteryDialog");
        break;
    case Pending::Spellbox:
        OpenChoice<SelectSpellDialog>(pending, "SelectSpellDialog");
        break;
    // Serves both shops with one dialog class; SphereShop gets id 2 and Init(true), SpellShop id 1
    // and Init(false).
    default: {
        ShopSpellDialog& shop = OpenChoice<ShopSpellDialog>(pending, "ShopSpellDialog");
        const bool sphere = pending == Pending::SphereShop;
        shop.Id = sphere ? ShopSphereDialogId : ShopSpellDialogId;
        shop.Init(sphere);
        shop.RemoveCardRequested = [this] { ShowRemoveCardDialog(RemoveCardMode::ByShopSpell); };
        break;
    }
    }
    _choice->SetLocked(_locked);
    _choice->Refresh();
}

// Fills two lists in step, so that position i in both is the same card, as it is and as it would
// become. An open dialog is left as it stands.
void BoardMediator::ShowSelectCardLevelUpDialog() {
    if (_levelUp)
        return;
    CombatEnv& env = GameRules::CombatEnv();
    _run->OnPendingShown();
    std::vector<SpellCardData> cards, upgraded;
    for (const PlayerSpell& card : env.GetCardLevelUpList()) {
        cards.push_back(env.GetSpellCardData(card, 0));
        // A card whose index is already among the chosen ones is asked for with 0 instead of 1.
        // With cards 4 and 9 and 9 already chosen, card 4 is previewed one step up and card 9 as
        // it is.
        upgraded.push_back(
            env.GetSpellCardData(card, Contains(env.SelectCardLevelUpSpellIndexes(), card.SpellIndex()) ? 0 : 1));
    }
    SelectCardLevelUpDialog& dialog =
        OpenSelectCardLevelUpDialog(std::move(cards), std::move(upgraded), !env.IsRatingMap(), env);
    dialog.SetLocked(_locked);
    dialog.Answer = [this](const RunInput& input) {
        const Verdict verdict = AnswerFromDialog(input);
        // A card refused in the middle of a press stops it: the upgrades paid before it stay queued and play with the
        // next answer. The dialog tells the player why.
        if (!verdict && std::holds_alternative<input::UpgradeCard>(input))
            HoldReplay();
        return verdict;
    };
    dialog.RemoveCardRequested = [this] { ShowRemoveCardDialog(RemoveCardMode::BySelectCardLevelUp); };
    _levelUp = dialog;
}

// Finishes the dialog and completes once it has left the screen, so a caller that awaits this can
// go on without it in the way.
Task<> BoardMediator::CloseCardLevelUp() {
    // Forgotten first, so that AfterAnswer does not finish the same dialog again during the wait.
    _levelUp = nullptr;
    SelectCardLevelUpDialog* open = Dialogs::FindDialog<SelectCardLevelUpDialog>();
    if (!open)
        co_return;
    const Ref<SelectCardLevelUpDialog> dialog(*open);
    dialog->Finish();
    // Ends when the node is inactive or the dialog itself has gone, whichever comes first.
    while (dialog && dialog->GetNode().IsActiveInHierarchy())
        co_await NextFrame();
}

// Does nothing while a deck dialog is open or when the run holds no exile choice. The list goes
// straight to OpenDeck, so it does not get the shuffle that ShowPile makes.
void BoardMediator::ShowTakeCardFromExileDialog() {
    const CombatEnv& env = _run->Env();
    if (_deck || !env.TakeExileData())
        return;
    _run->OnPendingShown();
    // The card that asked for the choice waits in the hand; its copy must not hang where it was let go, over the
    // dialog. The take plays from the hand once a card is chosen.
    if (_view)
        _view->SpellsPanel->CardActionCancelled();
    OpenDeck({"exile_deck",
              "take_exile_desc",
              _run->ExileChoices(),
              RemoveCardMode::ByTakeFromExile,
              {},
              *env.TakeExileData()});
    // Closing it without a card drops the choice.
    _deck->OnClose = [self = Ref<BoardMediator>(*this), close = std::move(_deck->OnClose)] {
        if (close)
            close();
        // Closing also follows a successful take. By then the pending kind has changed, and the
        // check keeps a CloseOffer from being sent after it.
        if (self && self->_run->GetPending() == Pending::ExileChoice)
            self->AnswerFromDialog(input::CloseOffer{});
    };
}

void BoardMediator::ShowRemoveCardDialog(RemoveCardMode mode) {
    if (_locked)
        return;
    ShowPile(mode == RemoveCardMode::ByShopSpell ? ByShopSpellClickType : BySelectCardLevelUpClickType);
}

// The input is copied into the callback, as the reward arrives long after this call has returned.
void BoardMediator::Advert(const RunInput& input) {
    const std::string placement = _run->AdvertPlacement(input);
    kit::Advertisement::ShowRewardedVideo(
        [self = Ref<BoardMediator>(*this), input](const kit::RewardedVideoReward&) {
            // The reward is owed even when the offer went meanwhile; the rules refuse what no longer applies.
            if (!self)
                return;
            if (std::holds_alternative<input::Resurrect>(input)) {
                self->Revive(input).Forget();
                return;
            }
            // Goes to the run directly, because AnswerFromDialog would drop the input while the
            // controls are locked.
            self->_run->Apply(input);
            self->_view->UpdateResourceLabels(VOCost::Gold, self->_run->Env().User().GetCost(VOCost::Gold));
            self->ApplyCombatActions();
        },
        placement);
}

// Offers one item for each Resurrect among the legal inputs, so a way to rise that the rules do
// not allow now is not shown.
void BoardMediator::ShowResurrection() {
    _resurrectionShown = true;
    _run->OnPendingShown();
    std::vector<OfferItem> items;
    for (const RunInput& legal : _run->LegalInputs()) {
        const auto* rise = std::get_if<input::Resurrect>(&legal);
        if (!rise)
            continue;
        const Payment payment = rise->payment;
        OfferItem item{Lang::GetString("bt_resurrect_" + EnumName(payment)),
                       Lang::getReplaceString("resurrection_hp", "__VALUE__",
                                              std::to_string(RunController::ResurrectionHealthPercent(payment)) + "%"),
                       "Combat/Resurrect"};
        if (payment == Payment::Price)
            item.price = References::RESURRECTION_PRICE;
        // Each way to rise is what the player taps to go on: paid ways in gold, the advert's in green.
        item.button = payment == Payment::Advert ? &ui::theme::Primary : &ui::theme::Premium;
        item.advert = payment == Payment::Advert;
        // Keeps its own copy of the legal input, which is later applied unchanged. An advert must
        // be watched first and reaches Revive from its reward; the other payments go there at
        // once.
        item.choose = [this, legal] {
            if (std::get<input::Resurrect>(legal).payment == Payment::Advert) {
                Advert(legal);
                return;
            }
            Revive(legal).Forget();
        };
        items.push_back(std::move(item));
    }
    _offer = OpenOfferDialog(OfferDialogId, false);
    _offerFor = Pending::Resurrection;
    _offer->Assign(Lang::GetString("resurrection_title"), Lang::GetString("resurrection_desc"), std::move(items),
                   {OfferButton{"GiveUp", "bt_give_up", "", true,
                                [this] {
                                    if (_offer)
                                        _offer->Finish();
                                    _offer = nullptr;
                                    // Sent after the offer is closed and forgotten, so the replay
                                    // that may follow does not run under it.
                                    Input(input::GiveUp{});
                                }}},
                   "Combat/Resurrect");
}

// Plays the rise first and tells the run afterwards, with the controls locked in between. Both the
// offer's buttons and the advert's reward lead here, so the offer may already be gone.
Task<> BoardMediator::Revive(RunInput input) {
    if (_offer)
        _offer->Finish();
    _offer = nullptr;
    // Nothing is taken while the hero rises; the rules revive it once the rise has played.
    ChangeLockControls(true);
    const CombatEnv& env = _run->Env();
    const int hero = env.PlayerHero()->UnitIndex();
    if (_board)
        co_await _board->ReloadPlayerUnit(env.PlayerHero());
    // The clip and the effect run side by side, and the wait lasts until both are over.
    co_await WhenAll({_stage->PlayUnitClip(hero, "resurrection"), _stage->PlayEffect(hero, "addition")});
    ChangeLockControls(false);
    _resurrectionShown = false;
    // A refused input starts no replay, so the controls are brought back in step with the run
    // here.
    if (!Input(input))
        SyncControls();
}

// A map that is not regular leaves without the end dialog; otherwise the player's press on its
// button is awaited.
Task<> BoardMediator::ShowEnd(EndAction end) {
    if (!end.IsRegularMap) {
        // Out of the replay before the screen goes.
        co_await NextFrame();
        Leave(std::move(end));
        co_return;
    }
    // The copy in the button's handler completes the same task that is awaited below.
    const CompletionSource<> left;
    CombatEndDialog& dialog = OpenCombatEndDialog(end.IsWin || end.ForceWinAnim);
    dialog.Assign(end.Rewards, end.ConvertedDust);
    dialog.ShowKeptDust(end.KeptDust);
    dialog.AddEvent(*dialog.Button, [left] { left.SetResult(); });
    Ref<CombatEndDialog> shown(dialog);
    co_await left.GetTask();
    // Out of the button's own press before the screen goes.
    co_await NextFrame();
    if (shown)
        shown->Close();
    Leave(std::move(end));
}

// Closes the run and saves before choosing the exit, so every way out goes through both steps.
void BoardMediator::Leave(EndAction end) {
    _run->Close();
    GameRules::Saves().Save(SaveProgress::None);
    switch (end.Exit) {
    case RunExit::RestartTutorial:
        GameRules::ResetTutorial1();
        GameRules::InitRegularBattle(1, CombatDifficulty::Normal, true);
        return;
    case RunExit::SecondVictory:
        GameEnv::ShowRegion();
        return;
    case RunExit::Castle:
    case RunExit::FirstVictory:
        GameEnv::ShowCastle().Forget();
        return;
    case RunExit::RatingTable:
        // The castle runs this once it is shown, instead of its usual dialogs.
        GameRules::Navigation().ShowContract = [] { GameEnv::ShowRatingTableDialog(false); };
        GameEnv::ShowCastle().Forget();
        return;
    case RunExit::Contract:
        // Copies the map id, because the castle calls this after Leave has returned and its
        // argument has gone. It is set before ShowCastle so that the castle finds it.
        GameRules::Navigation().ShowContract = [mapId = end.MapId] {
            GameEnv::ShowHub(static_cast<int>(HubButton::Type::Contract), mapId);
        };
        GameEnv::ShowCastle().Forget();
        return;
    }
}

// Hides the tutorial while the drops are shown; closing the alert or the tiles brings it back, and
// only in the tutorial fight.
void BoardMediator::ShowDrops() {
    HideTutorial();
    // The alert may outlive the fight, when the fight ends under it.
    const auto resume = [self = Ref<BoardMediator>(*this)] {
        if (self && GameRules::IsTutorial())
            self->ShowTutorialStep();
    };
    const std::vector<VOCost>& drops = _run->Env().CurrentMapDrops();
    if (drops.empty()) {
        Dialogs::ShowAlert(Lang::GetString("lb_no_drops"), resume, "bt_ok", Lang::GetString("lb_drops_title"));
        return;
    }
    // As tiles, like every other reward the player is shown.
    if (ShopRewardsDialog* dialog = GameEnv::ShowShopRewardsDialog(drops, "lb_drops_title"))
        dialog->AddEvent(dialog->OnHideAnimMethodStarted, std::function<void()>(resume));
}

} // namespace vm::game
