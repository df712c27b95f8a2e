#include "game/combat/screen/combat_end_dialog.h"

#include "base/collections.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/over_text.h"
#include "game/ui/dialogs.h"
#include "kit/lang.h"

#include <algorithm>
#include <cmath>

namespace vm::game {

using namespace ui;

namespace {

constexpr float CellWidth = 190;
constexpr float ScrollBarRoom = 24;
constexpr float BurstSeconds = 0.5f;
/// The swell of the dust's picture under a landing piece, out and back.
constexpr float LandingSeconds = 0.16f;

Vec2 CellSize() {
    return ShopReward::SizeFor(CellWidth);
}

} // namespace

std::vector<VOCost> CombatEndDialog::Order(const std::vector<VOCost>& rewards, int convertedDust, int& dust) {
    std::vector<VOCost> shown;
    dust = -1;
    for (const VOCost& reward : rewards) {
        if (reward.Kind == "mdust") {
            shown.insert(shown.begin(), VOCost(reward.Kind, reward.Count()));
            dust = reward.Count();
        } else if (reward.Kind != VOCost::Gold) {
            shown.emplace_back(reward.Kind, reward.Count());
        }
    }
    // There is always a dust cell for converted gold to fly to.
    if (convertedDust > 0 && dust < 0) {
        shown.insert(shown.begin(), VOCost("mdust", 0));
        dust = 0;
    }
    return shown;
}

int CombatEndDialog::GoldAfter(int step, int steps, int convertedDust) {
    return convertedDust - static_cast<int>(std::floor(static_cast<float>(step) / static_cast<float>(steps) *
                                                       static_cast<float>(convertedDust)));
}

int CombatEndDialog::DustAfter(int dust, int step, int steps, int convertedDust) {
    return dust + static_cast<int>(std::floor(static_cast<float>(step) / static_cast<float>(steps) *
                                              static_cast<float>(convertedDust)));
}

Element CombatEndDialog::Build() {
    Elements pieces;
    for (int i = 0; i < GoldPieces; ++i)
        pieces.push_back(Icon(VOCost::GetCostPath(VOCost::Gold, true), theme::IconSmall)
                             .Name(fmt::format("GoldPiece {}", i + 1))
                             .Bind(m_GoldPiecesList)
                             .Hidden());
    const float gridWidth = Columns * CellWidth + (Columns - 1) * theme::GapSmall;
    return DialogFrame(
               "lb_victory", {.title = &m_TitleText},
               {RowPanel(
                    theme::Pill,
                    {Icon(VOCost::GetCostPath(VOCost::Gold, true), theme::IconSmall).Name("GoldIcon").Bind(m_GoldIcon),
                     Literal("0", theme::Number).Name("EndGold").Bind(m_GoldLabel)})
                    .AlignMiddle()
                    .Gap(theme::GapSmall)
                    .Hug(),
                // Gold lives only inside a level: the player is told where it goes.
                Label("lb_gold_to_dust", theme::Caption).Name("GoldToDust").Bind(m_GoldToDust).Hidden(),
                // The count above is what the run brought; the store keeps no more than its room.
                Literal("", theme::Caption).Name("DustStoreFull").Bind(m_DustStoreFull).Tint(theme::Bad).Hidden(),
                // Wider than its cells by the scroll bar on each side, so that a long name in the last column keeps
                // clear of it.
                VirtualScroll(CellSize(), Columns)
                    .Bind(_gridView)
                    .Size(gridWidth + 2 * ScrollBarRoom, CellSize().y)
                    .Name("Rewards"),
                ui::Button("bt_continue", theme::Primary).Name("EndContinue").Bind(Button)})
        .Name("CombatEndDialog")
        // The coins fly across the dialog's words on their way to the dust.
        .Add({Box(std::move(pieces)).Stretch().Name("GoldPieces").PassThrough().With<OverText>(),
              // Placed over the dust, never in the column: shown, it would add a row of its own under the button.
              Icon(theme::art::Glow, 2 * theme::IconMedium)
                  .Tint(theme::Purple)
                  .CenterAt(anchor::Center)
                  .Name("ConversionBurst")
                  .Bind(m_GoldConvertionAnim)
                  .PassThrough()
                  .Hidden()});
}

void CombatEndDialog::OnCreated() {
    GridBaseDialog::OnCreated();
    Grid = &_gridView->GetOrAdd<UIGrid>();
    Grid->CellPrefab = ShopReward::Template(CellWidth).ToPrefab();
    Grid->m_GridSize = Columns;
    Grid->m_HorizontalSpacing = static_cast<int>(theme::GapSmall);
    Grid->m_VerticalSpacing = static_cast<int>(theme::GapSmall);
    // A short row stands centred under the ribbon, not under the first columns.
    Grid->Mode = UIGridMode::REWARD;
}

void CombatEndDialog::SetCellT(ShopReward* cell, int index) {
    if (!cell)
        return;
    // A copy, so that the cell never shares the reward it shows.
    const VOCost& reward = _dp.at(static_cast<std::size_t>(index));
    cell->Assign(ShopRewardData{VOCost(reward.Kind, reward.Count())});
    cell->GetNode().SetName(fmt::format("Reward {}", index + 1));
}

std::vector<ShopReward*> CombatEndDialog::ShownCells() const {
    std::vector<std::pair<int, ShopReward*>> shown;
    for (GridCell* cell : Grid->ReadCellList())
        if (auto* reward = dynamic_cast<ShopReward*>(cell); reward && reward->DataSourceIndex >= 0)
            shown.emplace_back(reward->DataSourceIndex, reward);
    StableSortBy(shown, [](const std::pair<int, ShopReward*>& entry) { return entry.first; });
    std::vector<ShopReward*> cells;
    for (const auto& [index, cell] : shown)
        cells.push_back(cell);
    return cells;
}

ShopReward* CombatEndDialog::DustCell() const {
    for (ShopReward* cell : ShownCells())
        if (cell->Kind() == "mdust")
            return cell;
    return nullptr;
}

void CombatEndDialog::Assign(const std::vector<VOCost>& rewards, int convertedDust,
                             const std::string& overrideTitleKey) {
    int dust = -1;
    _dp = Order(rewards, convertedDust, dust);
    _convertedDust = convertedDust;
    // As high as its rows, up to two; more scroll.
    const int rows = std::clamp((static_cast<int>(_dp.size()) + Columns - 1) / Columns, 1, VisibleRows);
    _gridView->SetHeight(CellSize().y * static_cast<float>(rows) + theme::GapSmall * static_cast<float>(rows - 1));
    Layout::Rebuild(GetNode());
    Grid->Init(*this);
    m_GoldLabel->SetText("0");
    m_GoldToDust->GetNode().SetActive(convertedDust > 0);
    if (convertedDust > 0)
        PlayGoldConversionAnim(dust, convertedDust).Forget();
    if (!overrideTitleKey.empty())
        m_TitleText->SetText(Lang::GetString(overrideTitleKey));
}

void CombatEndDialog::ShowKeptDust(std::optional<int> kept) {
    int brought = _convertedDust;
    for (const VOCost& reward : _dp)
        if (reward.Kind == VOCost::MagicDust)
            brought += reward.Count();
    const bool full = kept && *kept < brought;
    m_DustStoreFull->GetNode().SetActive(full);
    if (full)
        m_DustStoreFull->SetText(Lang::getReplaceString("lb_dust_store_full", "__KEPT__", std::to_string(*kept)));
}

void CombatEndDialog::SetLayout(bool isWin) {
    m_TitleText->SetText(Lang::GetString(isWin ? "lb_victory" : "lb_defeat"));
}

std::string CombatEndDialog::GoldText() const {
    return m_GoldLabel->GetText();
}

std::string CombatEndDialog::DustText() const {
    const ShopReward* cell = DustCell();
    return cell ? cell->CountText().GetText() : std::string();
}

Task<> CombatEndDialog::PlayGoldConversionAnim(int dust, int convertedDust) {
    _converting = true;
    Button->SetInteractable(false);
    m_GoldLabel->SetText(std::to_string(convertedDust));
    ShopReward* cell = DustCell();
    Image* icon = cell ? cell->Icon() : nullptr;
    if (!cell || !icon) {
        // Nowhere to fly to: the counts show where they end.
        m_GoldLabel->SetText("0");
        if (cell)
            cell->CountText().SetText(std::to_string(DustAfter(dust, 1, 1, convertedDust)));
        Button->SetInteractable(true);
        _converting = false;
        co_return;
    }
    Image& dustIcon = *icon;
    TextLabel& dustCount = cell->CountText();
    // The tile shows what the gold turns into in full, neither blank nor washed out; each piece that lands on it
    // swells it for a moment.
    dustIcon.SetColor(dustIcon.GetColor().WithAlpha(1));
    // Laid out first, so that the pieces know where they fly.
    co_await NextFrame();
    const int count = std::min(GoldPieces, convertedDust);
    const Vec3 from = m_GoldIcon->Position();
    const Vec3 to = dustIcon.GetNode().Position();
    const Sequence sequence = Tweens::NewSequence();
    auto dustStep = std::make_shared<int>(0);
    const Ref<TextLabel> gold = m_GoldLabel;
    const Ref<TextLabel> dustLabel(dustCount);
    const NodeRef dustNode(&dustIcon.GetNode());
    const Vec3 restScale = dustIcon.GetNode().LocalScale();
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * PieceStagger;
        const Ref<Image> piece = m_GoldPiecesList.at(static_cast<std::size_t>(i));
        piece->SetColor(piece->GetColor().WithAlpha(1));
        sequence.InsertCallback(t, [piece, from] {
            if (piece) {
                piece->GetNode().SetActive(true);
                piece->GetNode().SetPosition(from);
            }
        });
        sequence.Insert(t, Tweens::Move(piece->GetNode(), to, PieceFlight));
        sequence.Insert(t + PieceFlight, Tweens::Fade(piece, 0, PieceFlight));
        // The gold leaves the counter as its piece lands on the dust: the two move together, and always add up.
        sequence.InsertCallback(t + PieceFlight, [gold, dustLabel, dustStep, dust, count, convertedDust] {
            ++*dustStep;
            if (gold)
                gold->SetText(std::to_string(GoldAfter(*dustStep, count, convertedDust)));
            if (dustLabel)
                dustLabel->SetText(std::to_string(DustAfter(dust, *dustStep, count, convertedDust)));
        });
        sequence.Insert(t + PieceFlight, Tweens::Scale(dustNode, restScale * LandingSwell, LandingSeconds / 2))
            .Insert(t + PieceFlight + LandingSeconds / 2, Tweens::Scale(dustNode, restScale, LandingSeconds / 2));
    }
    sequence.SetOwner(this);
    const Tween played = sequence.Play();
    // The burst glows on the dust while the pieces land, and fades when the last has.
    Image& burst = *m_GoldConvertionAnim;
    burst.GetNode().SetPosition(to);
    burst.GetNode().SetActive(true);
    burst.SetAlpha(0);
    burst.GetNode().SetLocalScale(0.6f);
    const float landed = static_cast<float>(count - 1) * PieceStagger + PieceFlight;
    const Sequence burstSequence = Tweens::NewSequence()
                                       .Append(Tweens::Fade(m_GoldConvertionAnim, 1, landed))
                                       .Insert(0, Tweens::Scale(burst.GetNode(), 1.3f, landed))
                                       .Append(Tweens::Fade(m_GoldConvertionAnim, 0, BurstSeconds));
    burstSequence.SetOwner(this);
    const Tween glow = burstSequence.Play();
    co_await played;
    co_await glow;
    burst.GetNode().SetActive(false);
    for (const Ref<Image>& piece : m_GoldPiecesList)
        piece->GetNode().SetActive(false);
    dustIcon.GetNode().SetLocalScale(restScale);
    Button->SetInteractable(true);
    _converting = false;
}

CombatEndDialog& OpenCombatEndDialog(bool isWin) {
    static const Prefab prefab("CombatEndDialog",
                               [](Node& node) { View<CombatEndDialog>().blueprint.BuildInto(node); });
    auto* dialog = Dialogs::ShowDialog<CombatEndDialog>(prefab);
    Require(dialog, "The result dialog");
    dialog->SetLayout(isWin);
    return *dialog;
}

} // namespace vm::game
