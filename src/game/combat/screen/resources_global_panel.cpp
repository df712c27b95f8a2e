/*
 * Shows the player's gold and crystals and keeps panels from overlapping through two events that
 * all panels share. A panel that is enabled brings its labels up to date, subscribes to stock
 * changes if its options ask for it, and then announces itself; when disabled it drops that
 * subscription and announces that it goes. A yielding panel listens to these announcements from
 * its creation on, and hides or returns as a panel that does not yield comes or goes.
 */
#include "game/combat/screen/resources_global_panel.h"

#include "engine/text/text_label.h"
#include "engine/ui/layout.h"
#include "rules/config/cost.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"

namespace vm::game {

using namespace ui;

Element ResourcesGlobalPanel::Build() {
    const auto counter = [](std::string_view kind, std::string name, Ref<TextLabel>& label) {
        return Row({Icon(VOCost::GetCostPath(std::string(kind), true), theme::IconSmall),
                    Literal("0", theme::Number).Name(std::move(name)).Bind(label).NoWrap()})
            .AlignMiddle()
            .Gap(theme::GapSmall);
    };
    return RowPanel(theme::Pill,
                    {counter(VOCost::Gold, "GoldLabel", m_GoldText).Name("GoldPanel").Bind(m_GoldPanel),
                     counter(VOCost::Crystal, "CrystalLabel", m_CrystalText).Name("CrystalPanel").Bind(m_CrystalPanel)})
        .AlignMiddle()
        .Gap(theme::Gap)
        .Name("ResourcesGlobalPanel");
}

// The event lives in a function-local static, so every panel reaches the same one and it exists
// from the first call.
Event<ResourcesGlobalPanel&>& ResourcesGlobalPanel::Enabled() {
    static Event<ResourcesGlobalPanel&> event;
    return event;
}

Event<ResourcesGlobalPanel&>& ResourcesGlobalPanel::Disabled() {
    static Event<ResourcesGlobalPanel&> event;
    return event;
}

void ResourcesGlobalPanel::RefreshText(TextLabel& label, std::string_view kind) {
    label.SetText(std::to_string(GameRules::UserEnv().GetCost(kind)));
}

bool ResourcesGlobalPanel::IsCrystalShown() const {
    return m_CrystalPanel && m_CrystalPanel->IsActive();
}

void ResourcesGlobalPanel::OnCreated() {
    if (!_options.yieldToOthers)
        return;
    // Heard while hidden too, so that the panel comes back when the other one goes.
    // Two screens' panels never yield to each other, or each would hide the other in turn.
    _othersShown = Enabled().Subscribe([this](ResourcesGlobalPanel& panel) {
        if (&panel != this && !panel._options.yieldToOthers)
            GetNode().SetActive(false);
    });
    _othersHidden = Disabled().Subscribe([this](ResourcesGlobalPanel& panel) {
        if (&panel != this && !panel._options.yieldToOthers)
            GetNode().SetActive(true);
    });
}

void ResourcesGlobalPanel::OnEnabled() {
    // The layout is marked dirty only when the crystals' visibility really changes, since the row
    // then needs a new width.
    if (m_CrystalPanel && m_CrystalPanel->IsActive() != _options.showCrystalPanel) {
        m_CrystalPanel->SetActive(_options.showCrystalPanel);
        Layout::MarkDirty(GetNode());
    }
    if (_options.autoRefreshGold && m_GoldText)
        RefreshText(*m_GoldText, VOCost::Gold);
    if (_options.autoRefreshCrystal && m_CrystalText)
        RefreshText(*m_CrystalText, VOCost::Crystal);
    // The labels were read just above, as the event tells only of later changes. With both refresh
    // options off nothing is subscribed, and the owner's texts stay.
    if (_options.autoRefreshGold || _options.autoRefreshCrystal)
        _costs = GameRules::UserEnv().CostChanged.Subscribe(
            [this](const std::string& kind, int, int value) { OnCostChanged(kind, value); });
    Enabled()(*this);
}

void ResourcesGlobalPanel::OnDisabled() {
    // Only the stock subscription ends here; the two that listen to other panels must outlast
    // hiding, or a yielding panel would never return.
    _costs = {};
    Disabled()(*this);
}

// The value is written as the new stock, not added to the old: a gold change with value 120 shows
// 120. Other kinds are ignored.
void ResourcesGlobalPanel::OnCostChanged(const std::string& kind, int value) {
    if (_options.autoRefreshGold && kind == VOCost::Gold)
        m_GoldText->SetText(std::to_string(value));
    else if (_options.autoRefreshCrystal && kind == VOCost::Crystal)
        m_CrystalText->SetText(std::to_string(value));
}

} // namespace vm::game
