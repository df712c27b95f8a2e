#pragma once

#include "engine/ui/builder.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/ui_grid.h"

#include <optional>
#include <string>

namespace vm::game {

class RewardPrefab;

/// One reward of a list of rewards: the kind's icon in the frame of its rarity, its count and, under it, its name, so
/// that a heap of dust or a card reads as what it is. Held down, it tells what the reward is.
class ShopReward : public GridCell {
public:
    /// Two lines of the name at the least size for words, so that a two-word name wraps rather than shrinks.
    static constexpr float NameHeight = 2 * 38;

    Ref<RewardPrefab> m_Reward;
    Ref<TextLabel> m_NameText;

    void Assign(const ShopRewardData& data);
    const std::string& Kind() const { return _kind; }
    /// The picture of the reward.
    Image* Icon() const;
    /// The count under the picture.
    TextLabel& CountText() const;
    const std::string& Name() const;

    /// A cell of that width: the frame is square, the name under it. The frame takes most of the width unless a size
    /// is given for it.
    static ui::Of<ShopReward> Template(float width, std::optional<float> frame = {});
    static Vec2 SizeFor(float width, std::optional<float> frame = {});

private:
    std::string _kind;
};

} // namespace vm::game
