#pragma once

#include "base/guid.h"
#include "engine/ui/builder.h"
#include "rules/model/public_user_info_env.h"

namespace vm {
class TextLabel;
class Image;
} // namespace vm

namespace vm::game {

/// One line of a rating room as a row shows it.
struct UserRowData {
    std::optional<int> Index;
    vm::Guid Guid;
    std::string Nickname;
    std::optional<int> Points;
    std::optional<PublicUserInfoSave> ShortUserInfo;
    bool IsMy = false;
    /// Replaces the tint that the place gives the row.
    std::optional<Color> OverrideRowBgColor;

    UserRowData Clone() const { return *this; }
    /// Only a row with points has a place.
    std::optional<int> Place() const;
};

/// A leaderboard line: place medallion, avatar in its frame, name, status items and points, and a button over it
/// all that opens the player's profile.
class UserRow : public Component {
public:
    static constexpr float Height = 150;

    ui::Element Build();
    void Assign(const UserRowData& data);
    const UserRowData& Data() const { return _data; }
    /// The tint of an odd place, which the player's own row takes in the competition dialog.
    static Color OddRowColor();

    Ref<Image> m_RowBg, m_PosBg, m_AvatarIcon, m_FrameImage, m_UserBg, m_RibbonBg;
    Ref<Node> m_PosSelection;
    Ref<TextLabel> m_PosText, m_NicknameText, m_DamageText;
    std::vector<Ref<Image>> m_StatusItems;
    Ref<PushButton> m_ProfileButton;

private:
    UserRowData _data;
};

} // namespace vm::game
