/*
 * Prepares profile items for display by matching the prefix of each kind, which ProfileItemPrefix
 * derives from the item type.
 */
#include "rules/model/profile_view.h"

#include "base/text.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/model/user_env.h"

namespace vm {

std::string ProfileItemPrefix(ProfileItemType type) {
    return ToLower(EnumName(type)) + "_";
}

std::vector<ProfileTabContentItemData> ProfileTabItems(ProfileItemType type,
                                                       const std::vector<ProfileItemData>& received,
                                                       const std::vector<ProfileItemData>& selected,
                                                       std::string_view currentEventId) {
    const std::string prefix = ProfileItemPrefix(type);
    std::vector<ProfileTabContentItemData> items;
    for (const VOProfileItem& row : Conf::ProfileItems) {
        if (!row.Kind.starts_with(prefix))
            continue;
        const auto [isReceived, isSelected] = UserEnv::CalcProfileItemState(received, selected, row.Kind);
        // An event item the player lacks is listed only during its own event; once received, it
        // stays listed.
        if (!isReceived && row.IsEventable() && row.EventId != currentEventId)
            continue;
        items.push_back({row.Kind, row.DescKey, isReceived, isSelected, true});
    }
    return items;
}

// Order counts: the same items in another sequence compare as different.
bool SameProfileSelection(const std::vector<ProfileItemData>& a, const std::vector<ProfileItemData>& b) {
    return a == b;
}

// The first match wins. The prefix is expected to end in its underscore, since "x_" with nothing
// worn gives "x_default".
std::string WornProfileItem(const std::vector<ProfileItemData>& selected, std::string_view prefix) {
    for (const ProfileItemData& item : selected)
        if (item.Kind.starts_with(prefix))
            return item.Kind;
    return fmt::format("{}default", prefix);
}

} // namespace vm
