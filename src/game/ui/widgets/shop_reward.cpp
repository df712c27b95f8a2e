/*
 * Builds and fills a reward cell made of a framed icon over a name. Template makes the parts and
 * stores references to them; Assign and the accessors use those references unchecked, so a cell
 * has to come from Template or be wired the same way first.
 */
#include "game/ui/widgets/shop_reward.h"

#include "engine/text/text_label.h"
#include "game/ui/widgets/reward_icon.h"
#include "game/ui/widgets/reward_prefab.h"
#include "kit/lang.h"

namespace vm::game {

using namespace ui;

namespace {

float FrameOf(float width, std::optional<float> frame) {
    // A width of 200 gives a frame of 160 unless a size is passed.
    return frame.value_or(width * 0.8f);
}

} // namespace

Vec2 ShopReward::SizeFor(float width, std::optional<float> frame) {
    // The height has to cover what Template stacks, so a change to its column or gap belongs here
    // as well.
    return {width,
            FrameOf(width, frame) + (theme::Small.size + 2 * theme::GapSmall) / 2 + theme::GapSmall + NameHeight};
}

Of<ShopReward> ShopReward::Template(float width, std::optional<float> frame) {
    return Column({RewardPrefab::Template(FrameOf(width, frame)),
                   // Two lines at most: a long name wraps rather than running into the next cell.
                   Label(theme::Small).Name("RewardName").Width(width).Height(NameHeight).AlignTop()})
        .Gap(theme::GapSmall)
        .Size(SizeFor(width, frame))
        .Name("ShopReward")
        .With<ShopReward>()
        .Do([](ShopReward& cell) {
            Node& node = cell.GetNode();
            cell.m_Reward = Require(node.GetInChildren<RewardPrefab>(), "The reward's frame");
            cell.m_NameText = Require(node.Find("RewardName"), "The reward's name").Get<TextLabel>();
        });
}

void ShopReward::Assign(const ShopRewardData& data) {
    _kind = data.Cost.Kind;
    RewardPrefab& reward = *m_Reward;
    reward.Clear();
    reward.Assign(data.Cost, data.ShowCompletedMark, true, data.CustomHintKey);
    reward.m_TextBg->SetActive(!data.HideCount);
    m_NameText->SetText(Lang::GetString(data.Cost.Kind));
}

Image* ShopReward::Icon() const {
    // Null when the reward holds no icon widget, so callers have to check.
    return m_Reward->m_Icon ? m_Reward->m_Icon->Icon() : nullptr;
}

TextLabel& ShopReward::CountText() const {
    return *m_Reward->m_Text;
}

const std::string& ShopReward::Name() const {
    return m_NameText->GetText();
}

} // namespace vm::game
