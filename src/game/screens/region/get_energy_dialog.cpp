/*
 * Sells energy for crystals or for a watched advert, and shows how long the store takes to fill by
 * itself. Open makes the dialog, hands it its args and refreshes it; after that the per-second
 * signal lets energy regenerate and calls OnSecondPassed, which redraws labels and buttons from
 * the user's state. The first late update places the frame by its target. A completed purchase and
 * a paid-out advert both set _done and close, and _done stops later taps on either button.
 */
#include "game/screens/region/get_energy_dialog.h"

#include "game/menu/main_menu_panel.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/service_buttons.h"
#include "kit/lang.h"
#include "rules/config/cost.h"
#include "rules/config/references.h"
#include "rules/model/level_entry.h"
#include "rules/model/shop/entity_ads_views_helper.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/save/signal.h"
#include "rules/util/lang_helper.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr const char* Placement = "GetEnergyDlg";
constexpr const char* OpenEnergyDialogSound = "Sounds/UI/Open";
constexpr const char* BuyEnergySound = "Sounds/UI/Coin";
constexpr const char* AdEnergySound = "Sounds/UI/Unlock";

/// The market's crystals, by way of the castle when the player is elsewhere.
void ShowCrystalShop() {
    // Captures nothing, so the menu may run it after this function has returned. The opener is
    // looked up only at that moment, and without one nothing opens.
    const auto open = [] {
        if (const auto& opener = Dialogs::ShopOpener())
            opener(std::string(VOCost::Crystal));
    };
    MainMenuPanel* menu = MainMenuPanel::Instance();
    if (menu && GameEnv::GetCurrentSectionId() != GameSectionId::Castle) {
        menu->OnCastleClicked(false, open);
        return;
    }
    open();
}

} // namespace

// Texts built as empty literals here stay blank until OnSecondPassed first runs. The advert's
// button and its countdown share one column, because only one of them shows at a time.
Element GetEnergyDialog::Build() {
    const std::string advert =
        Lang::getReplaceString("lb_ad_energy", "__VALUE__", std::to_string(References::TV_ENERGY_PRIZE));
    Element full =
        Panel(theme::Well,
              {Row({Label("lb_energy_full_in", theme::Body).Name("EnergyFullLabel").Bind(m_FullText).FillWidth(),
                    Literal("", theme::Number).Name("EnergyFullTime").Bind(m_TimeText)})
                   .AlignMiddle()
                   .FillWidth(),
               Bar(theme::Amber).Name("EnergyFullBar").Bind(m_ProgressbarFiller).FillWidth()})
            .Gap(theme::GapSmall)
            .FillWidth();
    Element buy = Row({Icon(VOCost::GetCostPath(VOCost::Energy), theme::IconMedium),
                       Literal("", theme::Body).Name("RefillAmount").Bind(m_BuyAmountText).FillWidth(),
                       ButtonWith({Icon(VOCost::GetCostPath(VOCost::Crystal, true), theme::IconSmall),
                                   Literal(std::to_string(References::BUY_ENERGY_COST), theme::ButtonText)},
                                  theme::Premium)
                           .Name("BuyEnergyButton")
                           .Bind(m_BuyButton)})
                      .Gap(theme::Gap)
                      .AlignMiddle()
                      .FillWidth();
    Element ads =
        Row({Icon(VOCost::GetCostPath(VOCost::Energy), theme::IconMedium),
             Literal(advert, theme::Body).Name("AdsAmount").FillWidth(),
             Column(
                 {ButtonWith({AdsButton::Title("bt_watch_ad")}, theme::Secondary)
                      .Name("AdsEnergyButton")
                      .Bind(m_ShowAdsButton),
                  Literal("", theme::Small).Name("AdsCooldown").Bind(m_ShowAdsButtonCooldownTimer).NoWrap().Hidden()})})
            .Gap(theme::Gap)
            .AlignMiddle()
            .FillWidth();
    return DialogFrame("lb_get_energy", {.close = &CloseBt},
                       {std::move(full), std::move(buy), Divider(), std::move(ads),
                        Row({ResourceView::Template(VOCost::Energy), Spacer(), ResourceView::Template(VOCost::Crystal)})
                            .FillWidth()})
        .Name("GetEnergyDialog");
}

// Keeps a single dialog: one already open is returned as it stands and the new args are dropped,
// so it does not move to another target. A new dialog gets its args after ShowDialog returns, so
// code that runs during creation cannot read them.
GetEnergyDialog* GetEnergyDialog::Open(std::optional<GetEnergyDialogArgs> args) {
    if (GetEnergyDialog* open = Dialogs::FindDialog<GetEnergyDialog>())
        return open;
    static const Prefab prefab("GetEnergyDialog",
                               [](Node& node) { View<GetEnergyDialog>().blueprint.BuildInto(node); });
    GetEnergyDialog* dialog = Dialogs::ShowDialog<GetEnergyDialog>(prefab, nullptr, dialog_mode::Sub, false);
    if (dialog) {
        dialog->_args = std::move(args);
        dialog->OnSecondPassed();
    }
    return dialog;
}

void GetEnergyDialog::OnCreated() {
    OpenSound = OpenEnergyDialogSound;
    m_Content = NodeRef(GetNode());
    AddEvent(*m_BuyButton, [this] { Buy(); });
    AddEvent(*m_ShowAdsButton, [this] { ShowAds(); });
    // Regeneration is processed before the redraw, so that the labels show energy gained in this
    // same second. The handler holds a plain this, so the subscription kept in _second must not
    // outlast the dialog.
    _second = Signal::Env().OnSecondPassed.Subscribe([this](double time) {
        if (GameEnv::Exists())
            GameEnv::UserEnv().TryProcessEnergy(time);
        OnSecondPassed();
    });
}

void GetEnergyDialog::OnLateUpdate() {
    // The frame is laid out by now: hang it by the node it was opened from, once.
    if (!_placed)
        Place();
}

// Stacks the frame against the target so that their edges touch, then shifts it by the factor
// times the target's height. With a target from 100 to 140, and a frame reaching 300 above and
// below its position, half is (40 + 600) / 2 = 320. A factor of 0 puts the centre at 120 + 320 =
// 440, so the frame's bottom edge is at 140. A factor of -0.5 gives 120 - 320 - 20 = -220, so its
// top edge is at 80, 20 under the target.
void GetEnergyDialog::Place() {
    // Set before the target check, so that a dialog opened without a target is not tried again
    // each frame.
    _placed = true;
    if (!_args || !_args->Target)
        return;
    Node* frame = &GetNode();
    const Rect target = _args->Target->WorldRect();
    const Rect panel = frame->WorldRect();
    // The title ribbon stands above the panel and belongs to what must clear the target. The dialog is still growing
    // in: its extents are taken at full size, around the point it grows from.
    const Node* ribbon = frame->Find("TitleRibbon");
    const float top = ribbon ? std::max(panel.max.y, ribbon->WorldRect().max.y) : panel.max.y;
    const Vec3 position = frame->Position();
    const float scale = frame->LocalScale().y > 0 ? frame->LocalScale().y : 1;
    const float above = (top - position.y) / scale;
    const float below = (panel.min.y - position.y) / scale;
    const float f = _args->VerticalOffsetFactor;
    float half = (target.Height() + above - below) / 2;
    if (f < 0)
        half = -half;
    const float centre = target.min.y + target.Height() / 2 + half + target.Height() * f;
    // The position is the point the frame grows from, which need not be its middle, so the offset
    // between the two is taken off; below is negative, hence the sum.
    frame->SetPosition({position.x, centre - (above + below) / 2, position.z});
}

void GetEnergyDialog::OnSecondPassed() {
    if (!GameEnv::Exists())
        return;
    vm::UserEnv& user = GameEnv::UserEnv();
    const double now = user.ServerTime(true);
    const int energy = user.GetCost(VOCost::Energy);
    const int cap = user.MAX_ENERGY();
    const int regen = vm::UserEnv::REGEN_ENERGY_SECONDS();
    const float left = SecondsUntilFullEnergy(energy, cap, user.NextEnergyRestore(), now, regen);
    // The time from empty to full. At a cap of 60 and 300 seconds a point this is 18000, so 4500
    // seconds left fill the bar to 0.75; a total of 0 shows it full.
    const float total = static_cast<float>(cap) * static_cast<float>(regen);
    m_ProgressbarFiller->SetFillAmount(total > 0 ? 1 - left / total : 1);
    // Full already, it says so rather than counting down from nothing.
    const bool full = energy >= cap;
    m_FullText->SetText(Lang::GetString(full ? "lb_energy_full" : "lb_energy_full_in"));
    m_TimeText->GetNode().SetActive(!full);
    m_TimeText->SetText(full ? std::string() : LangHelper::getTimeDesc(static_cast<int>(left), false, false));
    // The crystals still buy a whole refill at full energy; the offer then says that it goes over the full bar.
    m_BuyAmountText->SetText(
        Lang::getReplaceString(full ? "lb_refill_energy_over" : "lb_refill_energy", "__VALUE__", std::to_string(cap)));
    // Too few crystals do not disable the button while the shop can be reached, because Buy then
    // leads there.
    m_BuyButton->SetInteractable(user.CheckCost(VOCost::Crystal, References::BUY_ENERGY_COST) ||
                                 MainMenuPanel::CheckShopAvailable());
    // The advert: not at full energy, and after the limit only the time until it comes back.
    EntityAdsViewsHelper& ads = user.EnergyAdsViewsHelper();
    ads.RefreshAdsViews(false);
    const EntityAdsViewsHelper::Cooldown cooldown = ads.GetAdsViewsCooldown(now);
    const bool waiting = ads.IsLimit() && cooldown.isActive;
    m_ShowAdsButton->GetNode().SetActive(!waiting);
    // Energy above the cap gives a negative difference, such as 60 - 70 = -10, and the advert
    // stays off then too.
    m_ShowAdsButton->SetInteractable(cap - energy > 0);
    m_ShowAdsButtonCooldownTimer->GetNode().SetActive(waiting);
    if (waiting)
        m_ShowAdsButtonCooldownTimer->SetText(
            LangHelper::getTimeDesc(static_cast<int>(cooldown.secondsLeft), false, false));
}

// A failed TryBuyEnergy is treated as a lack of crystals. With no shop to go to, the dialog stays
// open and _done stays false, so that the advert can still be used; otherwise it closes in favour
// of the shop.
void GetEnergyDialog::Buy() {
    if (_done || !GameEnv::Exists())
        return;
    if (!TryBuyEnergy(GameEnv::UserEnv())) {
        if (!MainMenuPanel::CheckShopAvailable()) {
            UIFactory::FlightText(Lang::GetString("lb_not_enough_crystal"));
            return;
        }
        // Short of crystals: the refill waits while the player goes to buy them.
        _done = true;
        Close();
        ShowCrystalShop();
        return;
    }
    _done = true;
    SoundManager::PlayOneShot(BuyEnergySound);
    SaveManager::Instance().Save(SaveProgress::None);
    GameEnv::SendFactToStat(Placement, "AddEnergy", GameEnv::Reason_BtPrice_Resource, false);
    Close();
}

// Leaves the limit to the views helper, giving it one callback for the reward and one that plays
// the video. _done is set only when the reward arrives, so an advert that pays nothing leaves both
// offers usable.
void GetEnergyDialog::ShowAds() {
    if (_done || !GameEnv::Exists())
        return;
    // The reward may come after the dialog is gone; this reference then tests false, where a
    // captured this would dangle.
    const Ref<GetEnergyDialog> self(*this);
    const bool started = GameEnv::UserEnv().EnergyAdsViewsHelper().OnShowAdsButtonClicked(
        Placement,
        [self] {
            // The energy is owed even when the dialog went meanwhile.
            if (!GameEnv::Exists())
                return;
            GameEnv::UserEnv().ChangeEnergy(References::TV_ENERGY_PRIZE);
            SaveManager::Instance().Save(SaveProgress::None);
            GameEnv::SendFactToStat(Placement, "AddEnergy", GameEnv::Reason_BtPrice_AdsRewardedVideo, false);
            if (self) {
                self->_done = true;
                self->Close();
            }
        },
        [](const std::string& placement, std::function<void()> onReward) {
            GameEnv::ShowRewardedVideo(std::move(onReward), placement);
        });
    if (started)
        SoundManager::PlayOneShot(AdEnergySound);
    else
        UIFactory::FlightText(GameEnv::UserEnv().EnergyAdsViewsHelper().LimitText());
}

} // namespace vm::game
