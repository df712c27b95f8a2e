/*
 * Keeps the player's profile items, the news and info pages seen, the nickname counter and the
 * statistics stages already sent. A profile item's kind carries its type as the text before the
 * first underscore, and selection limits are applied per type. Items must be received before they
 * can be selected, and the selection functions work on lists passed in by the caller. The
 * statistics methods remember what was sent, so that a stage is reported once.
 */
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm {
namespace {

/// The text before the first "_", or nothing when there is none.
std::optional<std::string_view> TypeText(std::string_view kind) {
    const std::size_t end = kind.find('_');
    return end == std::string_view::npos ? std::nullopt : std::optional(kind.substr(0, end));
}

bool HasKind(const UserEnv::ProfileItems& items, std::string_view kind) {
    return std::any_of(items.begin(), items.end(), [&](const ProfileItemData& item) { return item.Kind == kind; });
}

} // namespace

// The compared prefix includes the underscore: "avatar_x" is tested as "avatar_", and a bare
// "avatar" is not an item.
bool UserEnv::IsProfileItem(std::string_view kind) {
    const std::size_t end = kind.find('_');
    return end != std::string_view::npos && Contains(ProfileItemPrefixes, kind.substr(0, end + 1));
}

// Accepts a full kind or a bare type, so "frame_x" and "frame" both give Frame. Any other type
// text fails, so test uncertain kinds with IsProfileItem first.
ProfileItemType UserEnv::GetProfileItemType(std::string_view kind) {
    const std::string_view type = TypeText(kind).value_or(kind);
    constexpr std::array<std::pair<std::string_view, ProfileItemType>, 5> types{{{"avatar", ProfileItemType::Avatar},
                                                                                 {"frame", ProfileItemType::Frame},
                                                                                 {"banner", ProfileItemType::Banner},
                                                                                 {"ribbon", ProfileItemType::Ribbon},
                                                                                 {"status", ProfileItemType::Status}}};
    for (const auto& [text, value] : types)
        if (text == type)
            return value;
    Fail("bad typeStr: '{}', kind: '{}'", type, kind);
}

// The name belongs to the type, not the item: "frame_x" gives the key "profile_tab_frame". Without
// translate the key itself is returned.
std::string UserEnv::GetProfileItemCommonName(std::string_view kind, bool translate) {
    const std::string key = fmt::format("profile_tab_{}", TypeText(kind).value_or(kind));
    return translate ? Lang::GetString(key) : key;
}

bool UserEnv::HasReceivedProfileItem(std::string_view kind) const {
    return HasKind(ReceivedProfileItems, kind);
}

// The result points into ReceivedProfileItems, so use it before that list changes.
const ProfileItemData* UserEnv::GetReceivedProfileItemOrNull(std::string_view kind) const {
    return FindWhere(ReceivedProfileItems, [&](const ProfileItemData& item) { return item.Kind == kind; });
}

// The first value tells whether the item is received, the second whether it is selected.
std::pair<bool, bool> UserEnv::CalcProfileItemState(const ProfileItems& received, const ProfileItems& selected,
                                                    std::string_view kind) {
    return {HasKind(received, kind), HasKind(selected, kind)};
}

// kind is taken by value because a reference to the Kind of an item in this list would change
// under the comparison while items are erased. An absent kind is no error.
void UserEnv::UnselectProfileItem(ProfileItems& selected, std::string kind) {
    std::erase_if(selected, [&](const ProfileItemData& item) { return item.Kind == kind; });
}

// Selects a received item, making room within its type when the limit is reached. Selecting it
// again changes nothing and keeps its place in the list.
void UserEnv::SelectProfileItem(const ProfileItems& received, ProfileItems& selected, std::string kind) {
    if (HasKind(selected, kind))
        return;
    const ProfileItemType type = GetProfileItemType(kind);
    const ProfileItemData& item = Single(
        received, [&](const ProfileItemData& own) { return own.Kind == kind; }, fmt::format("received item {}", kind));
    std::vector<std::string> same;
    // IsProfileItem is asked first because GetProfileItemType fails on a kind it cannot place.
    for (const ProfileItemData& chosen : selected)
        if (IsProfileItem(chosen.Kind) && GetProfileItemType(chosen.Kind) == type)
            same.push_back(chosen.Kind);
    // The item of this type selected last gives way, not the oldest. With a limit of 2 and A, B
    // selected, choosing C leaves A, C.
    if (SizeOf(same) >= (type == ProfileItemType::Status ? MaxStatusItems : MaxDefaultItems))
        UnselectProfileItem(selected, same.back());
    selected.push_back(item);
}

// Adds an item once. Unknown and duplicate kinds are reported and return false with the list
// unchanged. No save is requested here.
bool UserEnv::ReceiveProfileItem(const std::string& kind) {
    if (!Conf::ProfileItems.Find(RowKey(kind))) {
        Quorvane::ReportError("[UserEnv]", fmt::format("ReceiveProfileItem: failed, conf == null, kind: '{}'", kind));
        return false;
    }
    if (HasReceivedProfileItem(kind)) {
        Quorvane::ReportError("[UserEnv]",
                              fmt::format("ReceiveProfileItem: failed, already received, kind: '{}'", kind));
        return false;
    }
    ReceivedProfileItems.push_back({kind});
    PlayerLinks::Fact("UserEnv", "ReceiveProfileItem", {{"kind", kind}});
    return true;
}

// NewsId only moves forward here: after 7, viewing 5 or 7 again does nothing and raises no event.
void UserEnv::ViewNews(int newsId) {
    if (newsId <= NewsId)
        return;
    // Sent before the assignment because it reports the old id as well.
    PlayerLinks::Fact("UserEnv", "ViewNews",
                      {{"oldNewsId", std::to_string(NewsId)}, {"newNewsId", std::to_string(newsId)}});
    NewsId = newsId;
    NewsIdChanged();
}

// Looks at the last news item alone, so several unread items still yield one.
const VONewsItem* UserEnv::GetNewNewsItemOrNull() const {
    const VONewsItem* last = Conf::GetLastNewsItemOrNull();
    return last && last->Id > NewsId ? last : nullptr;
}

// Counts the change and reports it; the nickname itself is not stored here. The reported
// oldCounter is the value before the increment.
void UserEnv::ChangeNicknameCounter(const std::string& oldNickname, const std::string& newNickname, bool invokeEvent) {
    PlayerLinks::Fact("UserEnv", "ChangeNicknameCounter",
                      {{"old", oldNickname}, {"new", newNickname}, {"oldCounter", std::to_string(_nicknameCounter)}});
    ++_nicknameCounter;
    if (invokeEvent)
        NicknameChanged();
}

void UserEnv::ChangeLibraryInfoViewedVersion(int value) {
    _libraryInfoViewedVersion = value;
    LibraryInfoVersionChanged(value);
}

void UserEnv::ChangeForgeInfoViewedVersion(int value) {
    _forgeInfoViewedVersion = value;
    ForgeInfoVersionChanged(value);
}

// Reports a stage the first time it is reached. With save false the mark stays in memory until
// something else saves it, so the caller has to see to that.
void UserEnv::TrySendStatisticsStageFlag(StatisticsStage flag, bool save) {
    if (Contains(SentStagesList, flag))
        return;
    SentStagesList.push_back(flag);
    PlayerLinks::Fact("Stage", EnumName(flag));
    if (save)
        PlayerLinks::RequestSave(SaveProgress::Secondary);
}

// Reports a stage once per map and difficulty, so the same map on Hard is counted apart from
// Normal.
void UserEnv::TrySendStatisticsMapFlag(int map, CombatDifficulty difficulty, StatisticsMapStage flag) {
    StatisticsMapStage& bits = SentMapStages[difficulty][map];
    const auto have = static_cast<std::uint16_t>(bits);
    const auto add = static_cast<std::uint16_t>(flag);
    // Flags are bits of one value. With 0101 stored, 0100 is already there and returns, while 0010
    // is new and makes it 0111.
    if ((have & add) == add)
        return;
    bits = static_cast<StatisticsMapStage>(have | add);
    FactArgs args{
        {"difficulty", EnumName(difficulty)}, {"map", std::to_string(map)}, {"level_id", std::to_string(map)}};
    // The start of a level also carries the current crystal balance and the starting amount for
    // new players.
    if (flag == StatisticsMapStage::StartLevel) {
        args.emplace_back("uCr", std::to_string(GetCost(VOCost::Crystal)));
        args.emplace_back("rCr", std::to_string(References::NEW_PLAYER_CRYSTAL));
    }
    // How far players get into a map is what the attribution service measures campaigns by.
    PlayerLinks::Fact("Stage", EnumName(flag), args, true);
    // The new bit must reach the save, or the stage would be sent again after a restart.
    PlayerLinks::RequestSave(SaveProgress::Secondary);
}

} // namespace vm
