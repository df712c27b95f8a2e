/*
 * Lays out a price line and keeps it in step with what the player holds. Assign stores the kind
 * and price and draws icon and frame; after that Refresh alone decides the colour and the shop
 * button, fed by Assign, by enabling and by the CostChanged subscription. That subscription lives
 * only between enabling and disabling. The small grid cell at the end shows a plain count and
 * compares nothing.
 */
#include "game/screens/castle/widgets/cost_prefab.h"

#include "engine/ui/controls.h"
#include "game/menu/main_menu_panel.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/model/user_env.h"
#include "rules/util/utils.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr float CostIcon = theme::IconMedium;

} // namespace

Element CostPrefab::Build() {
    return Row({Box({BoxPanel(theme::Slot).Bind(m_Bg).Stretch(), Icon(CostIcon * 0.8f).Bind(m_Icon).Name("CostIcon")})
                    .Size(CostIcon),
                // The count and the shop shortcut lay out side by side, so the line is as wide as what it reads.
                Row({Label(theme::Number).Bind(m_Text).Name("CostText").NoWrap(),
                     Tappable(Icon(theme::art::Plus, theme::IconSmall * 0.7f).Tint(theme::Good))
                         .Bind(m_ShopButton)
                         .Name("ShopButton")
                         .Hidden()})
                    .Gap(theme::GapSmall * 0.5f)
                    .AlignMiddle()})
        .Gap(theme::GapSmall)
        .AlignMiddle()
        .Name("CostPrefab");
}

void CostPrefab::OnCreated() {
    HintComponent& hint = m_Icon->GetNode().GetOrAdd<HintComponent>();
    hint.Init(*this);
    hint.YAnchor = HintYAnchor::Bottom;
    hint.YPos = 0;
    hint.SetTarget(HintTarget{NodeRef(m_Icon->GetNode()), 0.57f});
    hint.WidthFactor = 0.7f;
    m_HintComponent = Ref<HintComponent>(hint);
    // The kind is read at click time, so one handler still fits after the line is reassigned or
    // cleared.
    m_ShopButton->Clicked.Add(this, [this] {
        if (m_Kind)
            Dialogs::ShowShopOrAlert(*m_Kind);
    });
}

void CostPrefab::OnEnabled() {
    // Without a game environment the line keeps the amount that Assign gave it.
    if (!GameEnv::Exists())
        return;
    _costChanged = GameEnv::UserEnv().CostChanged.Subscribe([this](const std::string& kind, int, int amount) {
        if (m_Kind && kind == *m_Kind)
            Refresh(amount);
    });
    // Changes made while the line was disabled went unheard, so the amount is read afresh and
    // replaces the one passed to Assign.
    if (m_Kind)
        Refresh(GameEnv::UserEnv().GetCost(*m_Kind));
}

void CostPrefab::OnDisabled() {
    _costChanged.Disconnect();
}

void CostPrefab::OnDestroyed() {
    Clear();
}

void CostPrefab::Assign(const VOCost& cost, int haveCount, bool applyRarity) {
    Assign(cost.Kind, cost.Count(), haveCount, applyRarity);
}

void CostPrefab::Assign(const VOHaveCost& cost, bool applyRarity) {
    Assign(cost.Kind, cost.Count(), cost.HaveCount, applyRarity);
}

// The other overloads end here. Kind and count are stored first because RefreshBg and Refresh read
// them.
void CostPrefab::Assign(const std::string& kind, int count, int haveCount, bool applyRarity) {
    m_Kind = kind;
    m_Count = count;
    styles::LoadIcon(*m_Icon, VOCost::GetCostPath(kind, true));
    RefreshBg(applyRarity);
    Refresh(haveCount);
}

void CostPrefab::RefreshBg(bool applyRarity) {
    // The plain slot, or the slot in the colour of the kind's rarity.
    const std::optional<TRarity> rarity = applyRarity && m_Kind ? VOCost::FindRarity(*m_Kind) : std::nullopt;
    // A kind with no rarity, or with All, gets white, so no rarity colour shows.
    m_Bg->SetColor(rarity && *rarity != TRarity::All ? theme::RarityColor(static_cast<int>(*rarity)) : Color::White());
}

void CostPrefab::Refresh(int haveCount) {
    if (!m_Kind)
        return;
    // Holding exactly the price is enough: for a price of 50, 50 held stays white, while 49 takes
    // the not-enough colour and brings up the plus if the shop is available.
    _enough = haveCount >= m_Count;
    m_Text->SetText(Utils::ConvertNumberToPrettyString(m_Count, 9999));
    m_Text->SetColor(_enough ? Color::White() : m_NotEnoughTextColor);
    const bool shop = !_enough && MainMenuPanel::CheckShopAvailable();
    m_ShopButton->GetNode().SetActive(shop);
}

void CostPrefab::Clear() {
    m_Kind.reset();
    // The icon is tested because this also runs on destruction.
    if (m_Icon)
        m_Icon->SetSprite(nullptr);
}

void CostPrefab::GetHintData(std::string& title, std::string& desc) {
    title.clear();
    desc = m_Kind ? Lang::GetString(*m_Kind) : std::string();
}

Element CostPanelSmall::Build() {
    return Column({Icon(theme::IconMedium).Bind(m_Icon).Name("CostIcon"),
                   Label(theme::Number).Bind(m_CountLabel).Name("CostCount").NoWrap()})
        .Gap(theme::GapSmall * 0.5f);
}

Of<CostPanelSmall> CostPanelSmall::Template() {
    return View<CostPanelSmall>().Size(180, 150);
}

void CostPanelSmall::Assign(const VOCost& cost) {
    m_CountLabel->SetText(std::to_string(cost.Count()));
    styles::LoadIcon(*m_Icon, VOCost::GetCostPath(cost.Kind, true));
}

} // namespace vm::game
