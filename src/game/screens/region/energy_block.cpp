/*
 * Shows the player's energy as a count, a bar and a countdown, and keeps all three current while
 * the component is enabled. The blueprint hands its named nodes to the component's refs, and
 * enabling then subscribes to cost changes and to the second signal until it is disabled. A change
 * of energy runs Refresh, which redraws count and bar and ends in Tick; a passing second runs Tick
 * alone.
 */
#include "game/screens/region/energy_block.h"

#include "game/screens/region/get_energy_dialog.h"
#include "game/shell/game_env.h"
#include "rules/config/cost.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"
#include "rules/util/lang_helper.h"

namespace vm::game {

using namespace ui;

Of<EnergyBlock> EnergyBlock::Template() {
    constexpr float BarWidth = 220;
    return RowPanel(theme::Pill, {Icon(VOCost::GetCostPath(VOCost::Energy, true), theme::IconSmall),
                                  Column({Row({Literal("", theme::Number).Name("EnergyCount").NoWrap(),
                                               Literal("", theme::Small).Name("EnergyRecovery").NoWrap()})
                                              .Gap(theme::GapSmall)
                                              .AlignMiddle(),
                                          Bar(theme::Amber).Name("EnergyBar").Size(BarWidth, theme::BarHeight * 0.5f)})
                                      .Gap(2),
                                  IconButton(theme::art::Plus, theme::IconSmall).Name("EnergyAddButton")})
        .Gap(theme::GapSmall)
        .AlignMiddle()
        .Name("EnergyBlock")
        .With<EnergyBlock>()
        .Do([](EnergyBlock& block) {
            // The names must match those given in the blueprint above, for each result is used
            // without a check.
            Node& node = block.GetNode();
            block.m_CountText = node.Find("EnergyCount")->Get<TextLabel>();
            block.m_EnergyRecoveryLabel = node.Find("EnergyRecovery")->Get<TextLabel>();
            block.m_AddButton = node.Find("EnergyAddButton")->Get<PushButton>();
            block.m_ProgressbarFiller = node.Find("EnergyBar")->Find("Fill")->Get<Image>();
        });
}

void EnergyBlock::OnCreated() {
    m_AddButton->Clicked.Add(this, [this] {
        GetEnergyDialog::Open(GetEnergyDialogArgs{.Target = NodeRef(GetNode()), .VerticalOffsetFactor = -0.1f});
    });
}

void EnergyBlock::OnEnabled() {
    if (!GameEnv::Exists())
        return;
    // The new amount comes with the signal and goes straight to Refresh, so it is not read from
    // the player again.
    _costChanged = GameEnv::UserEnv().CostChanged.Subscribe([this](const std::string& kind, int, int now) {
        if (kind == VOCost::Energy)
            Refresh(now);
    });
    _second = Signal::Env().OnSecondPassed.Subscribe([this](double) { Tick(); });
    Refresh();
}

void EnergyBlock::OnDisabled() {
    _costChanged = {};
    _second = {};
}

void EnergyBlock::Refresh(std::optional<int> energy) {
    if (!GameEnv::Exists())
        return;
    const vm::UserEnv& user = GameEnv::UserEnv();
    const int amount = energy.value_or(user.GetCost(VOCost::Energy));
    const int cap = user.MAX_ENERGY();
    m_CountText->SetText(fmt::format("{}/{}", amount, cap));
    // A cap of zero draws a full bar instead of dividing by zero; 30 of 120 fills a quarter.
    m_ProgressbarFiller->SetFillAmount(cap > 0 ? static_cast<float>(amount) / static_cast<float>(cap) : 1.0f);
    Tick();
}

void EnergyBlock::Tick() {
    if (!GameEnv::Exists())
        return;
    vm::UserEnv& user = GameEnv::UserEnv();
    const double now = user.ServerTime(true);
    // Energy that is due is processed before the next restore time is read, so the countdown
    // starts from the updated state.
    user.TryProcessEnergy(now);
    const double next = user.NextEnergyRestore();
    // The restore time is a moment on the same clock as now: 1060 against 1000 leaves 60 to show.
    // Zero or less means no countdown, and the label hides.
    m_EnergyRecoveryLabel->GetNode().SetActive(next > 0);
    if (next > 0)
        m_EnergyRecoveryLabel->SetText(LangHelper::getTimeDesc(static_cast<int>(next - now), false, false));
}

} // namespace vm::game
