#pragma once

#include "base/event.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/shop/vip_bonuses.h"

#include <array>
#include <optional>

namespace vm {
class Image;
class TextLabel;
} // namespace vm

namespace vm::game {

class RewardPrefab;

/// One bonus of a VIP level: its icon, what it does and by how much, written brighter where the level raised it and
/// gold where the level first gives it.
class VipBonus : public Component {
public:
    ui::Element Build();
    void Assign(const VipBonusData& data);
    const VipBonusData& Data() const { return _data; }

private:
    Ref<Image> m_Icon;
    Ref<TextLabel> m_ValueText, m_DescText;
    VipBonusData _data;
};

/// Pages through the five VIP levels: each level's bonuses, its rewards, and for a level the player holds the button
/// that takes them while they wait. It only shows the bonuses; they work elsewhere.
class VipDialog : public BaseDialog {
public:
    static constexpr int LevelCount = ReferencesVip::MAX_VIP_LEVEL;
    /// The most rows a level has: two percents and thirteen other bonuses.
    static constexpr int MaxBonusRows = 15;
    static constexpr int MaxRewards = 3;

    ui::Element Build();
    /// On the player's level, or on that one.
    static VipDialog* Open(std::optional<int> level);

    void Assign(int level, bool loadBackground);
    int Level() const { return _vipLevel; }
    const std::vector<VipBonusData>& BonusDatas() const { return _bonusDatas; }
    void Navigate(int direction);
    void Take();

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void SetBackground(int level);

    Ref<PushButton> m_CloseButton, m_TakeButton, m_PrevButton, m_NextButton;
    Ref<Node> m_TakenButton, m_RewardsContainer, m_LockedNote;
    Ref<Image> m_Bg, m_TitleImage;
    /// On either side of the crest, from the second level on.
    std::array<Ref<Image>, 2> m_CrystalImages;
    Ref<TextLabel> m_InfoText;
    std::array<Ref<VipBonus>, MaxBonusRows> _bonusViews;
    std::array<Ref<RewardPrefab>, MaxRewards> _rewardViews;
    int _vipLevel = 1;
    std::string _levelId;
    std::vector<VipBonusData> _bonusDatas;
    Connection _levelChanged;
};

} // namespace vm::game
