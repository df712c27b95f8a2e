#include "game/combat/screen/combat_end_dialog.h"

#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/ui/dialogs.h"
#include "kit/lang.h"

#include <cmath>

namespace vm::game {

using namespace ui;

namespace {

constexpr Vec2 CellSize{200, 230};
constexpr float BurstSeconds = 0.5f;

std::string RewardIcon(const std::string& kind) {
    for (const std::string& key : {"Icons/Rares/rares.spriteatlas[" + kind + "]", VOCost::GetCostPath(kind)})
        if (Catalogue::Exists<Sprite>(key))
            return key;
    return "Icons/Equipments/" + kind + ".png";
}

Element RewardCell() {
    return Panel(theme::Card,
                 {Icon(theme::IconMedium).Name("RewardIcon"), Literal("", theme::Number).Name("RewardCount").NoWrap()})
        .AlignMiddle()
        .Gap(theme::GapSmall)
        .Size(CellSize);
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
    Elements cells;
    for (int i = 0; i < MaxRewards; ++i)
        cells.push_back(RewardCell().Name(fmt::format("Reward {}", i + 1)).Bind(_cells).Hidden());
    Elements pieces;
    for (int i = 0; i < GoldPieces; ++i)
        pieces.push_back(Icon(VOCost::GetCostPath(VOCost::Gold, true), theme::IconSmall)
                             .Name(fmt::format("GoldPiece {}", i + 1))
                             .Bind(m_GoldPiecesList)
                             .Hidden());
    return DialogFrame(
               "lb_victory", {.title = &m_TitleText},
               {RowPanel(
                    theme::Pill,
                    {Icon(VOCost::GetCostPath(VOCost::Gold, true), theme::IconSmall).Name("GoldIcon").Bind(m_GoldIcon),
                     Literal("0", theme::Number).Name("EndGold").Bind(m_GoldLabel)})
                    .AlignMiddle()
                    .Gap(theme::GapSmall)
                    .Hug(),
                // A short row stands centred under the ribbon, not under the first columns.
                Grid(4, CellSize, std::move(cells))
                    .Gap(theme::GapSmall)
                    .Do([](GridLayout& grid) { grid.AlignLastRow = true; })
                    .Name("Rewards")
                    .Bind(_grid),
                ui::Button("bt_continue", theme::Primary).Name("EndContinue").Bind(Button)})
        .Name("CombatEndDialog")
        .Add({Box(std::move(pieces)).Stretch().Name("GoldPieces").PassThrough()});
}

void CombatEndDialog::ShowCell(std::size_t index) {
    Node& cell = *_cells.at(index);
    const bool shown = index < _dp.size();
    cell.SetActive(shown);
    if (!shown)
        return;
    const VOCost& reward = _dp[index];
    if (Node* icon = cell.Find("RewardIcon"))
        icon->Get<Image>()->SetSpriteByKey(RewardIcon(reward.Kind));
    if (Node* count = cell.Find("RewardCount"))
        count->Get<TextLabel>()->SetText(std::to_string(reward.Count()));
}

void CombatEndDialog::Assign(const std::vector<VOCost>& rewards, int convertedDust,
                             const std::string& overrideTitleKey) {
    int dust = -1;
    _dp = Order(rewards, convertedDust, dust);
    if (_dp.size() > _cells.size())
        _dp.resize(_cells.size());
    for (std::size_t i = 0; i < _cells.size(); ++i)
        ShowCell(i);
    m_GoldLabel->SetText("0");
    if (convertedDust > 0)
        PlayGoldConversionAnim(dust, convertedDust).Forget();
    if (!overrideTitleKey.empty())
        m_TitleText->SetText(Lang::GetString(overrideTitleKey));
}

void CombatEndDialog::SetLayout(bool isWin) {
    m_TitleText->SetText(Lang::GetString(isWin ? "lb_victory" : "lb_defeat"));
}

std::string CombatEndDialog::GoldText() const {
    return m_GoldLabel->GetText();
}

std::string CombatEndDialog::DustText() const {
    for (std::size_t i = 0; i < _dp.size(); ++i)
        if (_dp[i].Kind == "mdust")
            if (Node* count = _cells[i]->Find("RewardCount"))
                return count->Get<TextLabel>()->GetText();
    return {};
}

Task<> CombatEndDialog::PlayGoldConversionAnim(int dust, int convertedDust) {
    _converting = true;
    Button->SetInteractable(false);
    m_GoldLabel->SetText(std::to_string(convertedDust));
    std::size_t dustIndex = 0;
    while (dustIndex < _dp.size() && _dp[dustIndex].Kind != "mdust")
        ++dustIndex;
    Node& cell = *_cells.at(dustIndex);
    Image& dustIcon = *cell.Find("RewardIcon")->Get<Image>();
    TextLabel& dustCount = *cell.Find("RewardCount")->Get<TextLabel>();
    dustIcon.SetColor(dustIcon.GetColor().WithAlpha(0));
    // Laid out first, so that the pieces know where they fly.
    co_await NextFrame();
    const int count = std::min(GoldPieces, convertedDust);
    const Vec3 from = m_GoldIcon->Position();
    const Vec3 to = dustIcon.GetNode().Position();
    const Sequence sequence = Tweens::NewSequence();
    auto goldStep = std::make_shared<int>(0), dustStep = std::make_shared<int>(0);
    const Ref<TextLabel> gold = m_GoldLabel;
    const Ref<TextLabel> dustLabel(dustCount);
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * PieceStagger;
        const Ref<Image> piece = m_GoldPiecesList.at(static_cast<std::size_t>(i));
        piece->SetColor(piece->GetColor().WithAlpha(1));
        sequence.InsertCallback(t, [piece, from, gold, goldStep, count, convertedDust] {
            if (piece) {
                piece->GetNode().SetActive(true);
                piece->GetNode().SetPosition(from);
            }
            if (gold)
                gold->SetText(std::to_string(GoldAfter(++*goldStep, count, convertedDust)));
        });
        sequence.Insert(t, Tweens::Move(piece->GetNode(), to, PieceFlight));
        sequence.Insert(t + PieceFlight, Tweens::Fade(piece, 0, PieceFlight));
        sequence.InsertCallback(t + PieceFlight, [dustLabel, dustStep, dust, count, convertedDust] {
            if (dustLabel)
                dustLabel->SetText(std::to_string(DustAfter(dust, ++*dustStep, count, convertedDust)));
        });
    }
    sequence.SetOwner(this);
    const Tween played = sequence.Play();
    co_await played;
    // The burst on the dust as the last piece lands.
    dustIcon.SetColor(dustIcon.GetColor().WithAlpha(1));
    dustIcon.GetNode().SetLocalScale(1.4f);
    co_await Tweens::Scale(dustIcon.GetNode(), 1, BurstSeconds).SetEase(Ease::OutBack);
    for (const Ref<Image>& piece : m_GoldPiecesList)
        piece->GetNode().SetActive(false);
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
