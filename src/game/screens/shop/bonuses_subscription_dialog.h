#pragma once

#include "base/event.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"

#include <array>
#include <optional>
#include <string>

namespace vm {
class TextLabel;
struct PendingRewardsData;
} // namespace vm

namespace vm::game {

class RewardPrefab;

/// One bonus of the subscription: what it does, and by how much where it says.
class BonusItem : public Component {
public:
    explicit BonusItem(std::string icon = {}) : _icon(std::move(icon)) {}
    ui::Element Build();
    /// No value hides the value text.
    void Assign(const std::string& descKey, const std::string& value);

    bool m_UseDescTextSizeTag = false;
    int m_DescTextSize = 0;

private:
    std::string _icon;
    Ref<TextLabel> m_ValueText, m_DescText;
};

/// The bonuses subscription: its six bonuses, the rewards it puts aside every day, how long it lasts and, while it
/// runs, how long it has left. Nothing here sells it.
class BonusesSubscriptionDialog : public BaseDialog {
public:
    static constexpr int DailyRewardCount = 6;

    ui::Element Build();
    static BonusesSubscriptionDialog* Open();

    /// Without an id, the running subscription's.
    void Assign(std::optional<std::string> id);
    bool HasProductId() const { return !_productId.empty(); }
    void Tick();

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Ref<PushButton> m_CloseButton;
    Ref<BonusItem> m_GameSpeedBonusItem, m_MineSpeedBonusItem, m_EnergyLimitBonusItem, m_LevelStartGoldBonusItem,
        m_LevelExpPercentBonusItem, m_LevelMagicDustPercentBonusItem;
    Ref<TextLabel> m_DurationText, m_TimerText;
    Ref<Node> m_TimerPanel;
    std::array<Ref<RewardPrefab>, DailyRewardCount> _dailyRewards;
    std::string _productId;
    Connection _second, _changed;
};

/// The subscription's rewards that have added up since they were last taken, and the button that takes them.
class BonusesSubscriptionRewardsDialog : public BaseDialog {
public:
    static constexpr int DailyRewardCount = 6;

    ui::Element Build();
    static BonusesSubscriptionRewardsDialog* Open();

    /// Without an id, the first subscription's parcel that there is.
    void Assign(std::optional<std::string> id);
    void Take();
    /// The parcel's id; empty without one.
    const std::string& ParcelId() const { return _parcelId; }

protected:
    void OnCreated() override;

private:
    Ref<PushButton> m_CloseButton, m_TakeButton, m_InfoPanelButton, m_InfoIconButton;
    Ref<Node> m_DailyRewardsContainer;
    std::array<Ref<RewardPrefab>, DailyRewardCount> _dailyRewards;
    std::string _parcelId;
};

} // namespace vm::game
