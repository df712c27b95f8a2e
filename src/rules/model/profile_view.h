#pragma once

#include "rules/model/public_user_info_env.h"
#include "rules/model/user_records.h"

#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// One profile item as a tab lists it.
struct ProfileTabContentItemData {
    std::string Kind;
    std::string DescKey;
    bool IsReceived = false;
    bool IsSelected = false;
    /// False where only the picture is wanted, as in another player's row.
    bool ShowDetails = false;

    bool IsLocked() const { return !IsReceived; }
    bool ShowLockedHint() const { return !IsReceived && ShowDetails; }
};

/// What a profile shows of a player, whether the player's own or another's: its name and the items it wears.
struct ProfileCard {
    std::string Nickname;
    PublicUserInfoSave ShortUserInfo;
    bool IsMy = false;
};

/// The start of the ids of a type's items: "avatar_", "frame_"...
std::string ProfileItemPrefix(ProfileItemType type);

/// The items of a type in table order, each with its state. An event's item that the player has not received is listed
/// only while that event runs.
std::vector<ProfileTabContentItemData> ProfileTabItems(ProfileItemType type,
                                                       const std::vector<ProfileItemData>& received,
                                                       const std::vector<ProfileItemData>& selected,
                                                       std::string_view currentEventId);

/// The same items in the same order.
bool SameProfileSelection(const std::vector<ProfileItemData>& a, const std::vector<ProfileItemData>& b);

/// The item of that prefix that the selection wears, or the type's default one.
std::string WornProfileItem(const std::vector<ProfileItemData>& selected, std::string_view prefix);

} // namespace vm
