#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vm {
class Record;
}

namespace vm::kit {

/// The devices and social accounts of the people who test the game, each with a note for whoever keeps the list. It
/// grants nothing: only the server makes a device an admin's, and it checks that at every admin request. The game
/// ships it empty, as the ids are no one's to carry in a build.
struct AdminWhitelist {
    struct BaseId {
        std::string Id;
        std::string Comment;

        void Fields(Record& record);
    };

    std::vector<BaseId> m_DeviceIds;
    std::vector<BaseId> m_SocialIds;

    /// The ids alone, in list order.
    std::vector<std::string> Device_ids() const;
    std::vector<std::string> Social_ids() const;
    /// The device is listed or, failing that, the social account. A blank id names nobody, on either side.
    bool CheckInWhitelist(std::string_view deviceId, std::string_view socialId) const;

    void Fields(Record& record);
};

} // namespace vm::kit
