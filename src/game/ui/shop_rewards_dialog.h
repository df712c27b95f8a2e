#pragma once

#include "engine/ui/builder.h"
#include "game/ui/queued_dialog.h"
#include "rules/config/cost.h"
#include "rules/config/enums.h"

#include <optional>
#include <string>
#include <vector>

namespace vm::game {

class RewardPrefab;
class ShopReward;

/// One reward in the pop-up.
struct ShopRewardData {
    VOCost Cost;
    /// The hint's text key instead of the kind's.
    std::optional<std::string> CustomHintKey;
    bool HideCount = false;
    bool ShowCompletedMark = false;
};

/// A title in place of the pop-up's own: a text key, or with IsTranslated the text itself.
struct ShopRewardsTitleData {
    std::string Text;
    bool IsTranslated = false;
};

/// What one page of the pop-up shows.
struct ShopRewardsDialogData {
    std::vector<ShopRewardData> Rewards;
    /// Tints the light behind the rewards.
    std::optional<TRarity> Rarity;
    std::optional<ShopRewardsTitleData> CustomTitle;
};

/// The one pop-up that tells the player what they received, from wherever it came. Rewards that arrive while it is
/// open wait in its queue and show one page after another, each as the player closes the one before.
class ShopRewardsDialog : public QueuedBaseDialog<ShopRewardsDialogData> {
public:
    ui::Element Build();
    static Prefab& Template();

    void Assign(ShopRewardsDialogData data) override;

    Ref<PushButton> m_CloseButton;
    Ref<TextLabel> m_TitleLabel;
    /// What of a long title the ribbon cannot hold, in words of reading size under it.
    Ref<TextLabel> m_BelowTitleLabel;
    Ref<Node> m_Grid;
    /// The grid's window: as tall as its rows up to a limit, past which they scroll.
    Ref<ScrollView> m_GridScroll;
    Ref<Node> m_GlowImagesContainer;
    Ref<Image> m_Glow;

    /// A title parted into the ribbon's few words and the rest; one whose head is still too long for the ribbon goes
    /// whole under the fallback.
    struct SplitTitle {
        std::string Ribbon;
        std::string Below;
    };
    static SplitTitle Split(const std::string& title, const std::string& fallback);

    /// The cells that show a reward now, in order.
    std::vector<RewardPrefab*> ShownCells() const;
    /// The rarity whose light stands behind the rewards, if any.
    std::optional<TRarity> GlowRarity() const { return _glow; }

    static constexpr int Columns = 4;
    static constexpr float CellSize = 190;
    static constexpr float MaxGridHeight = 1000;

protected:
    void OnCreated() override;

private:
    /// A reward's cell with its name under it, reused from page to page.
    std::vector<Ref<ShopReward>> _cells;
    std::vector<Ref<Node>> _rows;
    std::string _defaultTitle;
    std::optional<TRarity> _glow;
};

} // namespace vm::game
