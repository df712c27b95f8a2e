/*
 * Shows one VIP level at a time, with its bonuses, its rewards and whether they can be taken.
 * Build makes a fixed pool of hidden bonus rows and reward slots, and Assign fills as many as the
 * level needs and hides the rest. Opening, paging, taking and a change of the player's level all
 * end in Assign. The level on the page is kept apart from the player's own level, and the two are
 * compared to tell a locked page from a held one.
 */
#include "game/screens/shop/vip_dialog.h"

#include "engine/assets/catalogue.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/widgets/reward_prefab.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/shop_records.h"
#include "rules/model/user_env.h"

#include <algorithm>

namespace vm::game {

using namespace ui;

namespace {

constexpr float RowWidth = theme::DialogWidth - 120;
constexpr float RowHeight = 104;
// A row together with the gap after it, so that the list's height is a whole number of rows.
constexpr float BonusRow = RowHeight + theme::GapSmall;
constexpr int LeastBonusRows = 7;
/// What the dialog takes of the screen's height besides its list, with the top bar's room above it kept clear.
constexpr float Chrome = 1320;

/// Seven whole rows at least: a taller screen shows more of them rather than a band of empty screen under a list that
/// scrolls, up to the most that any level has, so that the dialog keeps one size from level to level.
float BonusListHeight() {
    // Starting from the least count keeps the upper bound of the clamp below from falling under
    // its lower one, which std::clamp does not allow.
    std::size_t most = LeastBonusRows;
    for (int level = 1; level <= VipDialog::LevelCount; ++level)
        most = std::max(most, VipBonuses::GetBonusDatas(level).size());
    // If a row with its gap took 120, a screen 2400 high would leave 2400 - 1320 = 1080, room for
    // 9 rows. Were 8 the most that a level has, the clamp would give 8 and the list would be 960
    // high. On a short screen the count may come out low or negative, and the clamp lifts it to 7.
    const int rows = FloorToInt((static_cast<float>(Screen::Height()) - Chrome) / BonusRow);
    return static_cast<float>(std::clamp(rows, LeastBonusRows, static_cast<int>(most))) * BonusRow;
}
constexpr float RewardSize = 150;
constexpr float CrystalSize = 88;

/// A raised bonus reads brighter than one carried over, and a new one in gold.
TextStyle StyleOf(VipBonusState state) {
    TextStyle style = state == VipBonusState::Old ? theme::Body : theme::Strong;
    if (state == VipBonusState::Inc)
        style.color = theme::Good;
    else if (state == VipBonusState::New)
        style.color = theme::Gold;
    return style;
}

void LoadSprite(Image& image, const std::string& key, const char* fallback) {
    image.SetSpriteByKey(Catalogue::Exists<Sprite>(key) ? key : std::string(fallback));
}

} // namespace

// One bonus.

Element VipBonus::Build() {
    return RowPanel(theme::Well, {Icon(theme::IconMedium).Bind(m_Icon).Name("Icon"),
                                  // Held to the row, so that a long bonus shrinks inside its frame.
                                  Literal("", theme::Body).Bind(m_DescText).Name("Desc").FillWidth().FillHeight(),
                                  Literal("", theme::Strong).Bind(m_ValueText).Name("Value").NoWrap()})
        .Gap(theme::Gap)
        // A thin rim above and below leaves a two-line bonus its room.
        .Pad(Insets::Sides(theme::Well.padding.left, 4))
        .AlignMiddle()
        .Size(RowWidth, RowHeight);
}

void VipBonus::Assign(const VipBonusData& data) {
    _data = data;
    const TextStyle style = StyleOf(data.State);
    LoadSprite(*m_Icon, VipBonuses::IconPath(data), theme::art::Star);
    // Only a new bonus colours its description. A raised one keeps the plain text and shows the
    // change in its value alone.
    m_DescText->SetStyle(data.State == VipBonusState::New ? style : StyleOf(VipBonusState::Old));
    m_DescText->SetText(Lang::GetString(data.DescKey));
    // Set both ways, because a row is reused from level to level and may have been left without a
    // value by the last one.
    m_ValueText->GetNode().SetActive(!data.ValueStr.empty());
    m_ValueText->SetStyle(style);
    m_ValueText->SetText(data.ValueStr);
}

// The dialog.

Element VipDialog::Build() {
    Elements rows;
    // Names count from 1 and indexes from 0, so _bonusViews[0] is "VipBonus1". The pool is also
    // the limit: bonuses past MaxBonusRows would get no row.
    for (std::size_t i = 0; i < MaxBonusRows; ++i)
        rows.push_back(View<VipBonus>().Name(fmt::format("VipBonus{}", i + 1)).Bind(_bonusViews[i]).Hidden());
    Elements rewards;
    for (std::size_t i = 0; i < MaxRewards; ++i)
        rewards.push_back(RewardPrefab::Template(RewardSize).Bind(_rewardViews[i]).Hidden());
    return DialogFrame(
               "vip_title", {.close = &m_CloseButton},
               {Panel(theme::Band,
                      {Row({IconButton(theme::art::ArrowLeft, theme::IconMedium).Name("PrevLevel").Bind(m_PrevButton),
                            Column({Box({Icon(CrystalSize)
                                             .Bind(m_CrystalImages[0])
                                             .Name("CrystalLeft")
                                             .At(anchor::BottomLeft, 0, 0),
                                         Icon(theme::art::Medallion, theme::IconLarge)
                                             .Name("Crest")
                                             .Bind(m_TitleImage)
                                             .At(anchor::Center),
                                         Icon(CrystalSize)
                                             .Bind(m_CrystalImages[1])
                                             .Name("CrystalRight")
                                             .At(anchor::BottomRight, 0, 0)})
                                        .Size(theme::IconLarge * 2, theme::IconLarge),
                                    Literal("", theme::Title).Name("VipLevel").Bind(m_InfoText).NoWrap()})
                                .Gap(theme::GapSmall)
                                .AlignMiddle()
                                .Width(theme::IconLarge * 2),
                            IconButton(theme::art::ArrowRight, theme::IconMedium).Name("NextLevel").Bind(m_NextButton)})
                           .Gap(theme::GapLarge)
                           .AlignMiddle()})
                    .Bind(m_Bg)
                    .Name("VipHeader")
                    .FillWidth(),
                Label("vip_bonuses_title", theme::Heading),
                Scroll(Column(std::move(rows)).Gap(theme::GapSmall).AlignMiddle().FillWidth())
                    .Name("VipBonuses")
                    .Size(RowWidth + 20, BonusListHeight()),
                Label("vip_rewards_title", theme::Heading),
                Row(std::move(rewards)).Gap(theme::Gap).AlignMiddle().Name("VipRewards").Bind(m_RewardsContainer),
                Box({Button("bt_take").Name("TakeButton").Bind(m_TakeButton),
                     Label("lb_taken", theme::Strong).Name("TakenMark").Bind(m_TakenButton).Hidden(),
                     Label("vip_not_reached", theme::Caption).Name("NotReached").Bind(m_LockedNote).Hidden()})
                    .Size(theme::ButtonSize.x * 2, theme::ButtonSize.y)})
        .Name("VipDialog");
}

VipDialog* VipDialog::Open(std::optional<int> level) {
    // Being static, the prefab is created on the first call and shared by later ones.
    static const Prefab prefab("VipDialog", [](Node& node) { View<VipDialog>().blueprint.BuildInto(node); });
    VipDialog* dialog = Dialogs::ShowDialog<VipDialog>(prefab, nullptr, dialog_mode::Sub, false);
    // When no dialog comes back, the null is passed on, so callers have to check the result.
    // Without a level given the page is the player's own, and Assign clamps it: a player at level
    // 0 sees level 1.
    if (dialog)
        dialog->Assign(level.value_or(GameEnv::UserEnv().VipLevel()), true);
    return dialog;
}

void VipDialog::OnCreated() {
    m_CloseButton->Clicked.Add(this, [this] { Close(); });
    m_PrevButton->Clicked.Add(this, [this] { Navigate(-1); });
    m_NextButton->Clicked.Add(this, [this] { Navigate(1); });
    m_TakeButton->Clicked.Add(this, [this] { Take(); });
}

void VipDialog::OnEnabled() {
    BaseDialog::OnEnabled();
    // The new level is ignored and the page in view is filled again, since the change may unlock
    // it: on page 3, a player going from 2 to 3 turns it from locked to held.
    if (GameEnv::Exists())
        _levelChanged = GameEnv::UserEnv().VipLevelChanged.Subscribe([this](int) { Assign(_vipLevel, true); });
}

void VipDialog::OnDisabled() {
    // Dropping the connection pairs with the subscription in OnEnabled, so that a disabled dialog
    // is not refilled.
    _levelChanged = {};
    BaseDialog::OnDisabled();
}

void VipDialog::SetBackground(int level) {
    // Levels count from 1 and the colours from 0, so level 3 takes colour 2.
    m_Bg->SetColor(theme::RarityColor(std::clamp(level, 1, LevelCount) - 1));
}

// Refills the whole page from the current user state, so it can be called again at any time once
// the widgets are built. Pass false for loadBackground when the header colour is already set.
void VipDialog::Assign(int level, bool loadBackground) {
    _vipLevel = std::clamp(level, 1, LevelCount);
    // The id is the key to both the pending rewards and the shop item below, and Take uses it
    // later, so it has to change together with _vipLevel.
    _levelId = vm::UserEnv::GetVipIdFormat(_vipLevel);
    const vm::UserEnv& user = GameEnv::UserEnv();
    // Levels below the player's count as held too: at level 3 the pages 1, 2 and 3 are.
    const bool held = user.VipLevel() >= _vipLevel;
    _bonusDatas = VipBonuses::GetBonusDatas(_vipLevel);
    if (loadBackground)
        SetBackground(_vipLevel);

    // The first level has no crest or crystals; their room stays, so that the dialog keeps its size from level to
    // level and its close button stays under the finger.
    const bool decorated = _vipLevel > 1;
    m_TitleImage->GetNode().SetActive(decorated);
    LoadSprite(*m_TitleImage, fmt::format("UI/VipDialog/header_vip_{}.png", _vipLevel), theme::art::Medallion);
    for (const Ref<Image>& crystal : m_CrystalImages) {
        crystal->GetNode().SetActive(decorated);
        LoadSprite(*crystal, fmt::format("UI/VipDialog/crystal_vip_{}.png", _vipLevel), theme::art::Star);
    }
    m_InfoText->SetText(Lang::GetPatternString("vip_level", "__LEVEL__", std::to_string(_vipLevel)));

    // Exactly one of three things shows: the take button when the level is held and rewards wait,
    // the taken mark when it is held and none do, and the locked note when it is not held,
    // whatever is pending.
    const bool pending = user.HasPendingRewards(_levelId);
    const bool taken = held && !pending;
    m_TakeButton->GetNode().SetActive(held && pending);
    m_TakenButton->SetActive(taken);
    m_LockedNote->SetActive(!held);
    m_PrevButton->SetInteractable(_vipLevel > 1);
    m_NextButton->SetInteractable(_vipLevel < LevelCount);

    // The loop runs over the views rather than the bonuses, so that rows left from a longer level
    // are hidden: going from 9 bonuses to 6 hides rows 7 to 9.
    for (std::size_t i = 0; i < _bonusViews.size(); ++i) {
        const bool shown = i < _bonusDatas.size();
        _bonusViews[i]->GetNode().SetActive(shown);
        if (shown)
            _bonusViews[i]->Assign(_bonusDatas[i]);
    }
    const VOShopItem* item = Conf::ShopItems.Find(_levelId);
    // A level with no shop item gets an empty list, which hides every reward slot.
    const std::vector<VOCost> rewards = item ? item->Rewards : std::vector<VOCost>{};
    for (std::size_t i = 0; i < _rewardViews.size(); ++i) {
        const bool shown = i < rewards.size();
        _rewardViews[i]->GetNode().SetActive(shown);
        if (shown)
            _rewardViews[i]->Assign(rewards[i], taken, true);
    }
}

void VipDialog::Navigate(int direction) {
    // At either end the clamp keeps the same level: from 1, a step of -1 gives 0 and then 1, and
    // the page is merely filled again.
    const int level = std::clamp(_vipLevel + direction, 1, LevelCount);
    SetBackground(level);
    Assign(level, false);
}

void VipDialog::Take() {
    // Relies on _levelId from the last Assign, so it takes the rewards of the page in view. Assign
    // runs afterwards to read the pending state again and swap the button for the mark once
    // nothing waits.
    GameEnv::TakePendingRewards(_levelId, PendingRewardsStorageType::Default, {});
    Assign(_vipLevel, true);
}

} // namespace vm::game
