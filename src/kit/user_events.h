#pragma once

#include "kit/client/records.h"

#include <set>

namespace vm::kit {

/// Hands the server's user events to the game in batches and acknowledges those that it finished.
class UserEventsSystem : public Object {
public:
    /// Answers one flag for each event: whether the game finished it.
    using Handler = std::function<std::vector<bool>(const std::vector<UserEvent>&)>;

    UserEventsSystem();

    /// Installs the game's handler and gives it whatever has been waiting.
    void ProcessEvents(Handler handler);
    void AddUserEvents(std::vector<UserEvent> events);
    void ProcessEvent(UserEvent event);
    /// Asks the server for waiting events.
    void UpdateUserEvents();

private:
    void ProcessPending();
    void HandOver(const std::vector<UserEvent>& batch);
    void Finish(const UserEvent& event);

    bool _isUserEventsUpdated = false;
    std::vector<std::vector<UserEvent>> _pendingUserEvents;
    Handler _userEventHandler;
    std::set<std::string> _appliedEvents;
};

/// Turns links of the form scheme://qvlink/ID, and promo codes, into user events once the save has loaded.
class DeepLinkHandler : public Object {
public:
    static constexpr std::string_view QUORVANE_DEEP_LINK_HOST = "qvlink";

    DeepLinkHandler();

    void OnDeepLinkActivated(std::string link);
    void SendProcessDeepLinkRequest(std::string id, std::function<void(bool, const std::string&)> callback = {});
    /// The first segment of the path, with its closing "/" if it has one. Nothing for any other kind of link.
    static std::optional<std::string> ParseLinkId(std::string_view link);

private:
    void OnGameSaveLoaded();
    void ProcessDeepLink(std::string_view link);

    bool _isGameLoaded = false;
    std::vector<std::string> _deepLinksQueue;
};

} // namespace vm::kit
