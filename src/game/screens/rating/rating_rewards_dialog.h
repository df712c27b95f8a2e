#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/rating/rating_views.h"

namespace vm {
class TextLabel;
class Image;
class ScrollView;
} // namespace vm

namespace vm::game {

class RewardPrefab;

/// One line of the season's rewards: the places and what they pay.
class RatingRewardRow : public Component {
public:
    ui::Element Build();
    void Assign(const RatingRewardRowData& data);

    Ref<Image> m_RowBg;
    Ref<TextLabel> m_PlaceText;
    Ref<Node> m_RewardContent;

private:
    std::vector<Ref<RewardPrefab>> _rewardViews;
    RatingRewardRowData _data;
};

/// What each place of a room earns when the season ends.
class RatingRewardsDialog : public BaseDialog {
public:
    ui::Element Build();
    static Prefab& Template();
    static void Open(bool showBackButton);
    void Assign(bool showBackButton);

    Ref<PushButton> m_BackButton, m_CloseButton;
    Ref<Node> m_ItemContent;
    Ref<ScrollView> m_ItemScrollRect;

protected:
    void OnCreated() override;

private:
    std::vector<Ref<RatingRewardRow>> _itemViews;
};

} // namespace vm::game
