/*
 * Checks a device id and a social id against two lists of entries and passes those lists through a
 * Record. Matching compares whole strings exactly, so a difference in case or a stray space means
 * no match.
 */
#include "kit/admin_whitelist.h"

#include "base/record.h"

#include <algorithm>

namespace vm::kit {
namespace {

std::vector<std::string> IdsOf(const std::vector<AdminWhitelist::BaseId>& entries) {
    std::vector<std::string> ids;
    ids.reserve(entries.size());
    for (const AdminWhitelist::BaseId& entry : entries)
        ids.push_back(entry.Id);
    return ids;
}

bool Lists(const std::vector<AdminWhitelist::BaseId>& entries, std::string_view id) {
    // Someone without a social account must not match a row whose id was left blank.
    return !id.empty() &&
           std::ranges::any_of(entries, [id](const AdminWhitelist::BaseId& entry) { return entry.Id == id; });
}

} // namespace

void AdminWhitelist::BaseId::Fields(Record& record) {
    record("Id", Id);
    record("Comment", Comment);
}

// Builds a new vector at each call; changing the result does not change the list.
std::vector<std::string> AdminWhitelist::Device_ids() const {
    return IdsOf(m_DeviceIds);
}

std::vector<std::string> AdminWhitelist::Social_ids() const {
    return IdsOf(m_SocialIds);
}

bool AdminWhitelist::CheckInWhitelist(std::string_view deviceId, std::string_view socialId) const {
    // The social list is searched only when the device is not found, and one match is enough.
    return Lists(m_DeviceIds, deviceId) || Lists(m_SocialIds, socialId);
}

void AdminWhitelist::Fields(Record& record) {
    // Each entry in the list has its own Fields for its id and note.
    record("DeviceIds", m_DeviceIds);
    record("SocialIds", m_SocialIds);
}

} // namespace vm::kit
