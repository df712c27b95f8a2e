#pragma once

#include "base/task.h"
#include "engine/ui/builder.h"
#include "game/ui/grid_base_dialog.h"
#include "game/ui/widgets/shop_reward.h"
#include "rules/config/cost.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {
class Image;
class TextLabel;
} // namespace vm

namespace vm::game {

/// The result of a run on a regular map: the rewards in a grid of reward cells, each named, magic dust first and gold
/// never, and the gold counter. When the run's gold turned into dust, a line says so and gold pieces fly from the
/// counter onto the dust, each landing taking its share off the one and onto the other; the continue button waits for
/// them.
class CombatEndDialog : public GridBaseDialog<ShopReward> {
public:
    static constexpr int GoldPieces = 5;
    static constexpr int Columns = 4;
    /// Rows in sight; more scroll.
    static constexpr int VisibleRows = 2;
    static constexpr float PieceStagger = 0.1f;
    static constexpr float PieceFlight = 1.0f;

    ui::Element Build();
    /// An empty title key keeps the layout's title.
    void Assign(const std::vector<VOCost>& rewards, int convertedDust, const std::string& overrideTitleKey = {});
    /// Says that the castle's store is full when it kept less dust than the run brought.
    void ShowKeptDust(std::optional<int> kept);

    /// The title of the win or the lose layout.
    void SetLayout(bool isWin);
    /// The rewards in the order the grid shows them.
    static std::vector<VOCost> Order(const std::vector<VOCost>& rewards, int convertedDust, int& dust);
    /// The gold counter and the dust after step k of n of a conversion of `convertedDust`.
    static int GoldAfter(int step, int steps, int convertedDust);
    static int DustAfter(int dust, int step, int steps, int convertedDust);
    /// How much the dust's picture swells as a piece lands on it.
    static constexpr float LandingSwell = 1.15f;

    const std::vector<VOCost>& Dp() const { return _dp; }
    Ref<PushButton> Button;
    UIGrid* Grid = nullptr;
    std::string GoldText() const;
    std::string DustText() const;
    bool IsConverting() const { return _converting; }
    /// The cells that show a reward, in the grid's order.
    std::vector<ShopReward*> ShownCells() const;
    ShopReward* DustCell() const;
    Image& Burst() const { return *m_GoldConvertionAnim; }

    int GetItemCount() override { return static_cast<int>(_dp.size()); }
    void OnCreateCellT(ShopReward*) override {}
    void OnDestroyCellT(ShopReward*) override {}
    void SetCellT(ShopReward* cell, int index) override;

protected:
    void OnCreated() override;

private:
    Task<> PlayGoldConversionAnim(int dust, int convertedDust);

    Ref<TextLabel> m_TitleText, m_GoldLabel, m_GoldToDust, m_DustStoreFull;
    int _convertedDust = 0;
    Ref<Node> m_GoldIcon, _gridView;
    std::vector<Ref<Image>> m_GoldPiecesList;
    /// The glow on the dust while the pieces land.
    Ref<Image> m_GoldConvertionAnim;
    std::vector<VOCost> _dp;
    bool _converting = false;
};

/// Opens the result over the fight, its title and look by the outcome.
CombatEndDialog& OpenCombatEndDialog(bool isWin);

} // namespace vm::game
