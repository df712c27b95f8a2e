/*
 * Shows a resource's amount and passes changes on to the widgets around it. The player's cost
 * event drives the view's refresh, which stores count and capacity and then raises its own event;
 * a progress bar listens to that one and reads both values back from the view. The add button
 * takes only the kind from the view and hands it to a shared opener function.
 */
#include "game/ui/widgets/resource_view.h"

#include "base/log.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/hub/castle_resource_hint.h"
#include "game/ui/hint_panel.h"
#include "game/ui/ui_button.h"
#include "game/ui/widgets/widget_styles.h"
#include "rules/config/cost.h"
#include "rules/game_rules.h"
#include "rules/model/castle_env.h"
#include "rules/model/user_env.h"

namespace vm::game {

void ResourceView::Refresh(std::optional<int> customCount) {
    const bool hasPlayer = GameRules::Exists();
    // A custom count wins even without a player; otherwise the player's holding is read, or 0 when
    // there is no player.
    _count = customCount ? *customCount : hasPlayer ? GameRules::UserEnv().GetCost(m_Kind) : 0;
    if (Contains(VOCost::UnlimitedResourcesList, m_Kind) || !hasPlayer)
        _capacity.reset();
    else
        _capacity = GameRules::CastleEnv().GetCostStorage(m_Kind);
    if (m_Text)
        m_Text->SetText(std::to_string(_count));
    if (m_HasIcon && m_IsLoadIcon && m_Icon)
        styles::LoadIcon(*m_Icon, VOCost::GetCostPath(m_Kind, m_IsSmallIcon));
    // Raised last, so that handlers reading Count and Capacity get the new values.
    _refreshed.RaiseGuarded();
}

Connection ResourceView::Refreshed(std::function<void()> handler) {
    // The direct call after subscribing lets a late listener draw the current state without
    // waiting for the next change.
    Connection connection = _refreshed.Subscribe(handler);
    handler();
    return connection;
}

void ResourceView::OnEnabled() {
    // Without a player nothing is subscribed, and the view keeps its old text until it is enabled
    // again or refreshed by a caller.
    if (!GameRules::Exists())
        return;
    _costChanged = GameRules::UserEnv().CostChanged.Subscribe([this](const std::string& kind, int, int value) {
        // The new value is shown as it is, without asking the player's state again.
        if (kind == m_Kind)
            Refresh(value);
    });
    // Catches up with changes made while the view was disabled and not subscribed.
    Refresh();
}

void ResourceView::OnDisabled() {
    _costChanged.Disconnect();
}

ui::Of<ResourceView> ResourceView::Template(const std::string& kind, bool withAdd) {
    using namespace ui;
    Elements parts{
        Icon(theme::IconSmall).Name("Icon"),
        Label<UIText>(theme::Number).NoWrap().Name("Amount").Do([](UIText& text) { text.uiStyle = styles::Amount(); })};
    if (withAdd)
        parts.push_back(IconButton<UIButton>(theme::art::Plus, theme::IconSmall)
                            .Name("Add")
                            // Its "+" greys out while the shop is closed.
                            .Set(&UIButton::IsChangeStateAppliesToText, false)
                            .With<ResourceAddButton>()
                            .Do([](ResourceAddButton& add) {
                                add.m_ActionType = ResourceAddButton::ActionType::ShowShop;
                                add.m_Button = add.GetNode().Get<UIButton>();
                            }));
    return RowPanel(theme::Pill, std::move(parts))
        .Gap(theme::GapSmall)
        .AlignMiddle()
        .Name("Resource_" + kind)
        .With<ResourceView>()
        .Do([kind](ResourceView& view) {
            view.m_Kind = kind;
            view.m_HasIcon = true;
            view.m_IsLoadIcon = true;
            view.m_IsSmallIcon = true;
            // The lookup goes by the name given to the icon above and is used unchecked, so the
            // two names must change together.
            view.m_Icon = view.GetNode().Find("Icon")->Get<Image>();
            view.m_Text = view.GetNode().GetInChildren<UIText>();
            if (auto* add = view.GetNode().GetInChildren<ResourceAddButton>())
                add->m_ResourceView = &view;
        });
}

void ResourceProgressbar::OnCreated() {
    // m_HasHint is read only here, so changing it after creation has no effect; m_EnableHint is
    // tested at each press and can be switched at any time.
    if (m_HasHint && m_ShowHintButton)
        m_ShowHintButton->Clicked.Add(this, [this] { ShowHint(); });
}

void ResourceProgressbar::OnEnabled() {
    // Subscribing also runs Refresh at once, so the bar is right from the moment it is enabled.
    if (m_ResourceView)
        _viewRefreshed = m_ResourceView->Refreshed([this] { Refresh(); });
}

void ResourceProgressbar::OnDisabled() {
    _viewRefreshed.Disconnect();
}

void ResourceProgressbar::Refresh() {
    const std::optional<int> capacity = Capacity();
    // 30 of 120 gives 0.25, and 150 of 120 is clamped to 1. An absent or zero capacity gives an
    // empty bar and avoids a division by zero.
    _fraction = capacity && *capacity > 0 ? Clamp01(static_cast<float>(Count()) / static_cast<float>(*capacity)) : 0;
    if (m_Filler && m_FillerMaxArea)
        m_Filler->SetSize(Horizontal, _fraction * m_FillerMaxArea->Width());
}

void ResourceProgressbar::ShowHint() {
    if (!m_EnableHint)
        return;
    // The castle's own hint is preferred; the general panel with a plain "count/capacity" text
    // serves when that one has no instance. Both point at m_HintPoint, or at the bar itself when
    // it is unset.
    if (CastleResourceHint* hint = CastleResourceHint::Instance()) {
        hint->Show(m_HintPoint ? *m_HintPoint : GetNode(), Count(), Capacity().value_or(0));
        return;
    }
    HintPanel* hint = HintPanel::Instance();
    if (!hint)
        return;
    const std::string text = fmt::format("{}/{}", Count(), Capacity().value_or(0));
    hint->Show({}, text, HintYAnchor::Bottom, 0, HintTarget{m_HintPoint ? m_HintPoint : Ref<Node>(&GetNode()), 0.5f});
}

std::function<void(const std::string&)>& ResourceAddButton::ShopOpener() {
    // One function shared by all the buttons, built at the first call and empty until someone
    // assigns it through the returned reference.
    static std::function<void(const std::string&)> opener;
    return opener;
}

void ResourceAddButton::OnCreated() {
    if (m_Button)
        m_Button->Clicked.Add(this, [this] { OnPressed(); });
}

void ResourceAddButton::OnEnabled() {
    if (m_ActionType != ActionType::ShowShop) {
        Log::Error("unexpected m_ActionType: '{}', this: {}", static_cast<int>(m_ActionType), GetNode().FullName());
        return;
    }
    // Evaluated only on enabling: a shop that opens or closes while the button stays enabled does
    // not change it.
    if (m_Button)
        m_Button->SetInteractable(GameRules::Exists() && MainMenuPanel::CheckShopAvailable());
}

void ResourceAddButton::OnPressed() {
    if (m_ActionType != ActionType::ShowShop) {
        Log::Error("unexpected m_ActionType: '{}', this: {}", static_cast<int>(m_ActionType), GetNode().FullName());
        return;
    }
    if (!m_ResourceView)
        return;
    if (ShopOpener())
        ShopOpener()(m_ResourceView->Kind());
    else
        Log::Warning("No shop to open for '{}'", m_ResourceView->Kind());
}

} // namespace vm::game
