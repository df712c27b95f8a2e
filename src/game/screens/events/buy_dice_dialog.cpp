/*
 * Lets the player choose how many of the day's remaining dice to buy, shows the price and carries
 * out the purchase for crystals. Assign is the hub: the opening, both arrows, a change of the
 * purchase counter, a change in crystals and the event's refresh all lead to it, and it redraws
 * the labels, the bar and the buttons from the counter and the chosen number. The choice and the
 * number left are kept for the arrows, the purchase and the countdown. OnBuyButtonClicked checks
 * the choice again before it asks EventService for the dice.
 */
#include "game/screens/events/buy_dice_dialog.h"

#include "base/log.h"
#include "base/text.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/references.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/events/event_service.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"
#include "rules/util/lang_helper.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;

// The buy button and the locked one share one box of fixed size. Assign shows exactly one of them,
// by whether dice are left, so nothing around them moves when the last die is bought.
Element BuyDiceDialog::Build() {
    return DialogFrame("buy_dice_dialog", {.close = &_closeButton},
                       // The crystals held stand across from the dice they pay for.
                       {Row({Row({Icon(VOCost::GetCostPath(VOCost::EVENT_DICE), theme::IconLarge),
                                  Literal("", theme::Banner).Bind(m_CountText).Name("SelectedCount").NoWrap()})
                                 .Gap(theme::Gap)
                                 .AlignMiddle(),
                             Spacer(), ResourceView::Template(VOCost::Crystal).Name("DiceCrystals")})
                            .Gap(theme::Gap)
                            .AlignMiddle()
                            .FillWidth(),
                        Literal("", theme::Body).Bind(m_LimitText).Name("LimitText").FillWidth(),
                        Row({IconButton(theme::art::ArrowLeft, theme::IconMedium).Name("DecButton").Bind(m_DecButton),
                             Box({Bar(theme::Gold, 0).Bind(m_LimitProgressbarFiller).Stretch(),
                                  Literal("", theme::Outlined).Bind(m_LimitProgressbarText).Name("Progress")})
                                 .Size(520, theme::BarHeight)
                                 .Name("LimitProgressbar"),
                             IconButton(theme::art::ArrowRight, theme::IconMedium).Name("IncButton").Bind(m_IncButton)})
                            .Gap(theme::Gap)
                            .AlignMiddle(),
                        Box({ButtonWith({Row({Icon(theme::IconSmall).Bind(m_BuyButtonPriceIcon),
                                              Literal("", theme::ButtonText).Bind(m_BuyButtonPriceText).NoWrap()})
                                             .Gap(6)
                                             .AlignMiddle()},
                                        theme::Premium)
                                 .Name("BuyButton")
                                 .Bind(m_BuyButton)
                                 .Width(420),
                             ButtonWith({Row({Icon(theme::art::Lock, theme::IconSmall),
                                              Literal("", theme::ButtonText).Bind(m_LockedButtonText).NoWrap()})
                                             .Gap(6)
                                             .AlignMiddle()},
                                        theme::Quiet)
                                 .Name("LockedButton")
                                 .Bind(m_LockedButton)
                                 .Width(420)
                                 .Hidden()})
                            .Size(440, theme::ButtonSize.y)})
        .Gap(theme::Gap)
        .Name("BuyDiceDialog");
}

BuyDiceDialog* BuyDiceDialog::Open() {
    GameEnv::DiceEventEnv().SeenAddDice();
    const Prefab prefab("BuyDiceDialog", [](Node& node) {
        // Narrower than the screen by the close button that stands out of its corner.
        View<BuyDiceDialog>().Width(theme::DialogWidth - theme::IconMedium).HugHeight().blueprint.BuildInto(node);
    });
    BuyDiceDialog* dialog = Dialogs::ShowDialog<BuyDiceDialog>(prefab, nullptr, dialog_mode::Sub, false);
    // A null from ShowDialog is passed on to the caller. The first Assign comes after it because
    // the labels it writes are bound while the prefab is built.
    if (dialog)
        dialog->Assign(std::nullopt);
    return dialog;
}

void BuyDiceDialog::OnCreated() {
    _closeButton->Clicked.Add(this, [this] { Close(); });
    // The arrows step past the ends without a check of their own, since Assign clamps the number.
    m_DecButton->Clicked.Add(this, [this] { Assign(_selectedDiceCount - 1); });
    m_IncButton->Clicked.Add(this, [this] { Assign(_selectedDiceCount + 1); });
    m_BuyButton->Clicked.Add(this, [this] { OnBuyButtonClicked(); });
    m_LockedButton->SetInteractable(false);
    // Heard while another dialog covers this one too, so that the end of the fair closes it wherever it is.
    AddEvent(GameEnv::DiceEventEnv().DiceEventRefreshEvent, std::function<void()>([this] { Assign(std::nullopt); }));
}

void BuyDiceDialog::OnEnabled() {
    BaseDialog::OnEnabled();
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    // A purchase resets the choice to all that is left: with 10 left and 4 bought, it becomes 6.
    _enabledConnections.push_back(dice.PurchasedDiceCounterChanged.Subscribe([this] { Assign(std::nullopt); }));
    _enabledConnections.push_back(Signal::Env().OnSecondPassed.Subscribe([this](double) { RefreshLockedTimer(); }));
    // The price turns red or back as the crystals held change, the choice kept.
    _enabledConnections.push_back(GameEnv::UserEnv().CostChanged.Subscribe([this](const std::string& kind, int, int) {
        if (kind == VOCost::Crystal)
            Assign(_selectedDiceCount);
    }));
}

void BuyDiceDialog::OnDisabled() {
    // Dropped here because OnEnabled subscribes afresh; if kept, they would pile up with each
    // return to the dialog.
    _enabledConnections.clear();
    BaseDialog::OnDisabled();
}

void BuyDiceDialog::Assign(std::optional<int> selectedDiceCount) {
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    // Without a running event there is nothing to sell, so the dialog closes before the counter is
    // read.
    if (!dice.CurrentEvent()) {
        WeakClose();
        return;
    }
    const int bought = dice.PurchasedDiceCounter();
    const int left = References::BUY_DICE_LIMIT - bought;
    _leftDiceCounter = left;
    // With 5 left, none gives 5, 6 gives 5 and -1 gives 0. The upper bound is held at 0 or more
    // because std::clamp needs its bounds in order, and left is negative if the counter ever
    // passes the limit.
    _selectedDiceCount = std::clamp(selectedDiceCount.value_or(left), 0, std::max(left, 0));
    const VOCost total = EventService::DicePrice(_selectedDiceCount);
    const bool ok = dice.IsOkBuyDiceLimit(_selectedDiceCount);

    std::string limit = Lang::GetString(LimitKey);
    // A missing translation is taken to come back empty or as the key behind a '#'. The fallback
    // text carries the same placeholders, so the replacements below work on it too.
    if (limit.empty() || limit.starts_with(std::string("#") + LimitKey)) {
        Log::Warning("bad limitStr: '{}', this: {}", limit, DialogName(*this));
        limit = "! buy dice, bought: __BOUGHT__, left: __LEFT__, max: __MAX__";
    }
    limit = ReplaceAll(limit, "__BOUGHT__", std::to_string(bought));
    limit = ReplaceAll(limit, "__LEFT__", std::to_string(std::max(left, 0)));
    limit = ReplaceAll(limit, "__MAX__", std::to_string(References::BUY_DICE_LIMIT));
    m_LimitText->SetText(limit);
    m_CountText->SetText(fmt::format("x{}", _selectedDiceCount));

    m_BuyButton->GetNode().SetActive(left > 0);
    if (left > 0) {
        m_BuyButton->SetInteractable(ok);
        m_BuyButtonPriceText->SetText(std::to_string(total.Count()));
        styles::MarkPrice(m_BuyButton->GetNode(), *m_BuyButtonPriceText, total, theme::Premium);
        m_BuyButtonPriceIcon->SetSpriteByKey(VOCost::GetCostPath(total.Kind, true));
    }
    m_LockedButton->GetNode().SetActive(left <= 0);
    // Comes after SetActive, because RefreshLockedTimer does nothing while the locked button is
    // hidden; called now, the countdown need not wait for the next second.
    RefreshLockedTimer();

    // With 3 chosen of 5 left the bar is filled to 0.6. The casts keep the division from being a
    // whole-number one, and none left gives 0 instead of a division by zero.
    const float fill =
        left > 0 ? std::clamp(static_cast<float>(_selectedDiceCount) / static_cast<float>(left), 0.f, 1.f) : 0.f;
    m_LimitProgressbarFiller->SetFillAmount(fill);
    m_LimitProgressbarText->SetText(fmt::format("{}/{}", _selectedDiceCount, std::max(left, 0)));
    m_DecButton->SetInteractable(_selectedDiceCount > 0);
    m_IncButton->SetInteractable(_selectedDiceCount < left);
}

void BuyDiceDialog::RefreshLockedTimer() {
    if (_leftDiceCounter > 0 || !m_LockedButton->GetNode().IsActive())
        return;
    if (const std::optional<double> left = GameEnv::DiceEventEnv().GetDiceEventDailyQuestsRemainingTime())
        m_LockedButtonText->SetText(LangHelper::getTimeDesc(static_cast<int>(std::max(0.0, *left)), true, true));
}

void BuyDiceDialog::OnBuyButtonClicked() {
    // The left arrow can bring the choice down to 0, and such a purchase must not reach BuyDice.
    if (_selectedDiceCount <= 0) {
        Quorvane::ReportError(
            "BuyDiceDialog", fmt::format("OnBuyButtonClicked: stop, bad _selectedDiceCount: '{}'", _selectedDiceCount));
        return;
    }
    if (!GameEnv::DiceEventEnv().IsOkBuyDiceLimit(_selectedDiceCount)) {
        UIFactory::FlightError(Lang::GetString("max_limit"));
        return;
    }
    // Taken before the purchase: if BuyDice raises PurchasedDiceCounterChanged, Assign overwrites
    // the choice and the price would be for another number.
    const VOCost price = EventService::DicePrice(_selectedDiceCount);
    const Receipt receipt = EventService::BuyDice(_selectedDiceCount);
    if (!receipt) {
        if (!receipt.refusalKey.empty())
            UIFactory::FlightError(Lang::GetString(receipt.refusalKey));
        return;
    }
    // An accepted receipt must hold at least one reward, since front needs one; the statistics
    // name this first reward, while the dialog is given them all.
    const VOCost& reward = receipt.rewards.front();
    GameEnv::SendFactToStat("BuyDiceDialog", "BuyDice",
                            {{"price", fmt::format("{}:{}", price.Kind, price.Count())},
                             {"reward", fmt::format("{}:{}", reward.Kind, reward.Count())}});
    GameEnv::ShowShopRewardsDialog(receipt.rewards, "");
}

} // namespace vm::game
