#include "game/screens/rating/user_row.h"

#include "base/log.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "game/shell/game_env.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/model/user_env.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr float RowHeight = UserRow::Height;
constexpr float PlaceSize = 96;
constexpr float AvatarSize = 120;
constexpr float StatusSize = 40;

/// Gold, silver and bronze medallions for the first three, and one plain one for the rest and the unplaced.
std::string PlaceBackground(std::optional<int> place) {
    return fmt::format("UI/RatingTable/pos_bg_{}.png", std::clamp(place.value_or(4), 1, 4));
}

/// A rival's item: drawn only when the tables know its kind, since the kind becomes a picture key.
std::string ItemIcon(const std::string& kind) {
    return Conf::ProfileItems.Find(RowKey(kind)) ? VOCost::GetCostPath(kind, true) : std::string();
}

/// A computer rival brings an empty profile: it is dressed from the items of the tables, picked by its id, so each
/// looks its own and alike in every room. Event items stay the prizes of their events.
std::vector<ProfileItemData> RivalLook(const Guid& id) {
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : id.bytes)
        hash = (hash ^ byte) * 16777619u;
    std::vector<ProfileItemData> look;
    for (const std::string_view prefix : {"avatar_", "frame_", "banner_", "ribbon_"}) {
        std::vector<const VOProfileItem*> kinds;
        for (const VOProfileItem& item : Conf::ProfileItems)
            if (item.Kind.starts_with(prefix) && !item.IsEventable())
                kinds.push_back(&item);
        if (!kinds.empty())
            look.push_back({kinds[hash % kinds.size()]->Kind});
        hash = hash * 16777619u + 0x9E3779B9u;
    }
    return look;
}

} // namespace

std::optional<int> UserRowData::Place() const {
    if (Index && Points.value_or(0) >= 1)
        return *Index + 1;
    return std::nullopt;
}

Color UserRow::OddRowColor() {
    return theme::Violet;
}

Element UserRow::Build() {
    Elements statuses;
    for (int i = 0; i < UserEnv::MaxStatusItems; ++i)
        statuses.push_back(Icon(StatusSize).Bind(m_StatusItems).Name(fmt::format("Status{}", i + 1)));
    Element place = Box({Icon(theme::art::Medallion, PlaceSize).Bind(m_PosBg).Name("PosBg"),
                         Icon(theme::art::Glow, PlaceSize * 1.3f).Tint(theme::Gold).Bind(m_PosSelection).Hidden(),
                         Literal("-", theme::Number).NoWrap().Bind(m_PosText).Name("PosText")})
                        .Size(PlaceSize);
    Element avatar = Box({Icon(AvatarSize).Bind(m_FrameImage).Name("AvatarFrame"),
                          Icon(AvatarSize * 0.62f).Bind(m_AvatarIcon).Name("Avatar")})
                         .Size(AvatarSize);
    // The banner and the ribbon stand under the name with the statuses, so that the name has the row's width: the
    // widest name the rename takes still reads at the least size.
    statuses.push_back(Icon(theme::IconSmall).Bind(m_UserBg).Name("Banner"));
    statuses.push_back(Icon(theme::IconSmall).Bind(m_RibbonBg).Name("Ribbon"));
    Element name = Column({Literal("", theme::Strong).NoWrap().Bind(m_NicknameText).Name("Nickname"),
                           Row(std::move(statuses)).Gap(theme::GapSmall)})
                       .Gap(theme::GapSmall)
                       .FillWidth()
                       .Name("NamePanel");
    Element points = Row({Icon(theme::art::Star, theme::IconSmall).Tint(theme::Gold),
                          Literal("-", theme::Number).NoWrap().Bind(m_DamageText).Name("Points")})
                         .Gap(theme::GapSmall)
                         .AlignMiddle()
                         .Name("DamagePanel");
    return Tappable(RowPanel(theme::Rounded, {std::move(place), std::move(avatar), std::move(name), std::move(points)})
                        .Gap(theme::Gap)
                        .AlignMiddle()
                        .FillWidth()
                        .Height(RowHeight)
                        .Bind(m_RowBg))
        .Bind(m_ProfileButton)
        .FillWidth()
        .Height(RowHeight)
        .Name("UserRow");
}

void UserRow::Assign(const UserRowData& data) {
    _data = data;
    const std::optional<int> place = data.Place();
    m_PosText->SetText(place ? std::to_string(*place) : "-");
    m_PosSelection->SetActive(data.IsMy);
    styles::LoadIcon(*m_PosBg, PlaceBackground(place));
    // Another's row that chose nothing, as every computer rival, wears a look of its own rather than the plain one.
    const std::vector<ProfileItemData> none;
    const std::vector<ProfileItemData>& chosen = data.ShortUserInfo ? data.ShortUserInfo->SelectedProfileItems : none;
    const std::vector<ProfileItemData> rival =
        chosen.empty() && !data.IsMy ? RivalLook(data.Guid) : std::vector<ProfileItemData>();
    const std::vector<ProfileItemData>& items = rival.empty() ? chosen : rival;
    const auto worn = [&](Image& image, std::string_view prefix) {
        styles::LoadIcon(image, ItemIcon(GameEnv::GetProfileItemOrDefault(prefix, items)));
    };
    worn(*m_AvatarIcon, "avatar_");
    worn(*m_FrameImage, "frame_");
    worn(*m_UserBg, "banner_");
    worn(*m_RibbonBg, "ribbon_");
    // A rival's name is theirs to choose: it is drawn as written, never as markup.
    m_NicknameText->SetRichText(false);
    m_NicknameText->SetText(GameEnv::ShownNickname(data.Nickname));
    m_DamageText->SetText(data.Points ? std::to_string(*data.Points) : "-");
    Color background = data.IsMy ? theme::Gold.WithAlpha(0.45f)
                                 : (place && *place % 2 == 0 ? theme::Night.WithAlpha(0.6f) : OddRowColor());
    m_RowBg->SetColor(data.OverrideRowBgColor.value_or(background));

    std::vector<std::string> statuses;
    for (const ProfileItemData& item : items)
        if (item.Kind.starts_with("status_"))
            statuses.push_back(item.Kind);
    if (SizeOf(statuses) > SizeOf(m_StatusItems))
        Quorvane::ReportError("UserRow", fmt::format("big statusItemDatas.Count: '{}' when m_StatusItems.Count: '{}', "
                                                     "will take max supported",
                                                     statuses.size(), m_StatusItems.size()));
    for (int i = 0; i < SizeOf(m_StatusItems); ++i) {
        const bool shown = i < SizeOf(statuses);
        m_StatusItems[i]->GetNode().SetActive(shown);
        if (shown)
            styles::LoadIcon(*m_StatusItems[i], ItemIcon(statuses[i]));
    }
}

} // namespace vm::game
