/*
 * Runs the re-roll buttons of an offer and the closing and answering shared by the offer dialogs.
 * For a re-roll, the owner hands over a snapshot of the run's state through Assign, the buttons
 * show it, and a press ends in Generate, which calls the owner's callback and reports a success to
 * the statistics. The dialogs pass their input to the run through Give and stay open when the run
 * refuses to close the offer. In both halves a refusal is told in a floating text if it carries a
 * hint key.
 */
#include "game/combat/cards/items_generation_panel.h"

#include "base/log.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/shell/game_env.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/service_buttons.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/combat/control/run_controller.h"
#include "rules/game_rules.h"

namespace vm::game {

using namespace ui;

// Generate is left unset here; the owner has to fill it in before Assign, or the buttons do
// nothing but log.
ItemsGenerationPanelData ItemsGenerationPanelData::Of(const RunController& run, std::string ownerPlacement) {
    ItemsGenerationPanelData data;
    data.Price = run.RerollPrice();
    data.PriceOpen = run.IsRerollOffered(Payment::Price);
    data.VipOpen = run.IsRerollOffered(Payment::Vip);
    data.AdvertOpen = run.IsRerollOffered(Payment::Advert);
    data.OwnerPlacement = std::move(ownerPlacement);
    return data;
}

Element ItemsGenerationPanel::Build() {
    return Row({Button("bt_reroll_Vip", theme::Premium).Name("RerollVip").Bind(m_VipButton).Hidden(),
                ButtonWith({AdsButton::Title("bt_reroll_Advert")}, theme::Secondary)
                    .Name("RerollAdvert")
                    .Bind(m_AdsButton),
                ButtonWith({Label("bt_reroll_Price", theme::ButtonText).NoWrap(),
                            Icon(theme::IconSmall).Bind(m_PriceButtonIcon),
                            Literal("", theme::ButtonText).Bind(m_PriceButtonText).NoWrap()},
                           theme::Quiet)
                    .Name("RerollPrice")
                    .Bind(m_PriceButton)})
        .Gap(theme::GapSmall)
        .AlignMiddle()
        .Name("ItemsGenerationPanel");
}

void ItemsGenerationPanel::OnCreated() {
    m_PriceButton->Clicked.Add(this, [this] { OnPriceButton(); });
    m_AdsButton->Clicked.Add(this, [this] { OnAdsButton(); });
    m_VipButton->Clicked.Add(this, [this] { OnVipButton(); });
}

// Works on the bound controls, so it can run only after Build. The snapshot is not updated by
// itself: after a re-roll the owner has to assign a fresh one for the buttons to change.
void ItemsGenerationPanel::Assign(ItemsGenerationPanelData data) {
    Data = std::move(data);
    LoadSprite(*m_PriceButtonIcon, VOCost::GetCostPath(Data.Price.Kind, true));
    m_PriceButtonText->SetText(std::to_string(Data.Price.Count()));
    styles::MarkPrice(m_PriceButton->GetNode(), *m_PriceButtonText, Data.Price, theme::Quiet);
    m_PriceButton->SetInteractable(Data.PriceOpen);
    m_VipButton->GetNode().SetActive(Data.VipOpen);
    m_AdsButton->GetNode().SetActive(!Data.VipOpen);
    m_AdsButton->SetInteractable(Data.AdvertOpen);
}

void ItemsGenerationPanel::OnPriceButton() {
    // The run refuses a price that cannot be paid, and says so.
    Generate(Payment::Price, "btRes");
}

void ItemsGenerationPanel::OnVipButton() {
    Generate(Payment::Vip, "btVip");
}

void ItemsGenerationPanel::OnAdsButton() {
    if (!Data.AdvertOpen)
        return;
    // The panel may be gone when the video ends, so the callback holds a reference it can test
    // instead of a bare this.
    GameEnv::ShowRewardedVideo(
        [panel = Ref<ItemsGenerationPanel>(this)] {
            if (panel)
                panel->Generate(Payment::Advert, "btAdsRV");
        },
        Data.Placement());
}

void ItemsGenerationPanel::Generate(Payment payment, const char* reason) {
    Log::Info("GenerateItems, buttonType: {}, statButtonType: {}, this: {}", EnumName(payment), reason,
              GetNode().FullName());
    if (!Data.Generate)
        return;
    // Copies: the owner may assign the panel afresh while the re-roll runs, which replaces Data.
    const auto generate = Data.Generate;
    const std::string placement = Data.Placement();
    const Verdict verdict = generate(payment);
    // A refused re-roll returns before the statistics, so that they count only re-rolls that took
    // place.
    if (!verdict) {
        if (!verdict.HintKey.empty())
            UIFactory::FlightText(Lang::GetString(verdict.HintKey));
        return;
    }
    GameRules::SendFactToStat(placement, "GenerateItems", reason, false);
}

// The offer dialogs.

void OfferDialogBase::Close() {
    if (_locked || !OnClose || !CanLeave())
        return;
    if (Answer && !Give(input::CloseOffer{}))
        return;
    BaseDialog::Close();
}

// Skips the lock, CanLeave and the run, so it also closes a dialog that is locked for a replay.
void OfferDialogBase::Finish() {
    if (OnClose)
        BaseDialog::Close();
}

// False means that the input was not accepted, be it for the lock, a missing Answer or a refusal
// by the run; only the last can show a text.
bool OfferDialogBase::Give(const RunInput& input) {
    if (_locked || !Answer)
        return false;
    const Verdict verdict = Answer(input);
    if (!verdict && !verdict.HintKey.empty())
        UIFactory::FlightText(Lang::GetString(verdict.HintKey));
    return static_cast<bool>(verdict);
}

} // namespace vm::game
