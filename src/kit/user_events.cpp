/*
 * Delivers user events to the game's handler and acknowledges the finished ones to the server; it
 * also turns deep links into such events. Events from the loaded save, from a fetch or from a deep
 * link's reply all meet in AddUserEvents, and wait there until ProcessEvents has installed a
 * handler. Links wait in a queue of their own until the save has loaded, are then reduced to an id
 * and sent, and the reply may put an event into the first queue.
 */
#include "kit/user_events.h"

#include "base/log.h"
#include "kit/client/server.h"
#include "kit/settings.h"
#include "kit/storage/storage.h"

namespace vm::kit {
namespace {

ReplyCallback<EmptyResponse> LogOnReply(const char* message) {
    return [message](const EmptyResponse&) { Log::Info("{}", message); };
}

} // namespace

UserEventsSystem::UserEventsSystem() {
    Storage::GameSaveLoaded().Add(this, [this](const GameInfo& info) {
        Log::Info("[UserEventsSystem]: gamesave loaded");
        if (!info.UserEvents)
            return;
        Log::Info("[UserEventsSystem]: has user events: {}", info.UserEvents->size());
        AddUserEvents(*info.UserEvents);
    });
}

void UserEventsSystem::ProcessEvents(Handler handler) {
    Log::Info("ProcessEvents call!");
    _userEventHandler = std::move(handler);
    ProcessPending();
    // No fetch is needed when the listener has the save's load bring the events along, or when one
    // has been sent before.
    if (!Storage::RequestUserEventsFromGameSave() && !_isUserEventsUpdated)
        UpdateUserEvents();
}

void UserEventsSystem::AddUserEvents(std::vector<UserEvent> events) {
    if (events.empty())
        return;
    _pendingUserEvents.push_back(std::move(events));
    ProcessPending();
}

void UserEventsSystem::ProcessEvent(UserEvent event) {
    AddUserEvents({std::move(event)});
}

void UserEventsSystem::UpdateUserEvents() {
    Server::SendGetUserEventsRequest({Clock::Now()}, [self = Ref<UserEventsSystem>(this)](const auto& reply) {
        self->AddUserEvents(reply.UserEvents);
    });
    // Set once the request is sent, not when it is answered, so installing another handler
    // meanwhile does not fetch again. A direct call to this method always fetches.
    _isUserEventsUpdated = true;
}

void UserEventsSystem::ProcessPending() {
    if (!_userEventHandler || _pendingUserEvents.empty())
        return;
    Log::Info("Process Pending User Events");
    // The queue is emptied before any batch is handed over. A handler that adds events thus starts
    // a new queue, handled in a nested call, and does not alter the vector this loop walks.
    for (auto& batch : std::exchange(_pendingUserEvents, {})) {
        Log::Info("Process Pending User Event: {}", batch.size());
        // The server sends an event again when a fetch overtakes its acknowledgement; it must not pay twice.
        std::erase_if(batch,
                      [&](const UserEvent& event) { return event.IsSimple() && _appliedEvents.contains(event.Id); });
        if (!batch.empty())
            Guarded([&] { HandOver(batch); });
    }
}

// Nothing is acknowledged unless the answers match the events in number. For three events answered
// true, false, true, the first and third are finished; the second is neither acknowledged nor
// queued again here.
void UserEventsSystem::HandOver(const std::vector<UserEvent>& batch) {
    const std::vector<bool> finished = _userEventHandler(batch);
    if (finished.size() != batch.size())
        Fail("The user event handler gave {} answers for {} events", finished.size(), batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i)
        if (finished[i])
            Finish(batch[i]);
}

void UserEventsSystem::Finish(const UserEvent& event) {
    if (event.IsGlobal) {
        Server::SendProcessGlobalEventRequest({event.Id, Clock::Now()}, LogOnReply("Global event completed."));
    } else if (event.IsDeepLinkEvent) {
        Server::SendSetDeepLinkEventStatusRequest({event.Id, Clock::Now()}, LogOnReply("DeepLink event completed."));
    } else if (event.IsSimple()) {
        // Recorded before the request goes out, so a copy that arrives ahead of the
        // acknowledgement is already filtered by ProcessPending. The record lasts only as long as
        // this object.
        _appliedEvents.insert(event.Id);
        Server::SendSetEventStatusRequest({event.Id, Clock::Now()}, LogOnReply("User event completed."));
    } else {
        Log::Info("Is purchase event");
    }
}

DeepLinkHandler::DeepLinkHandler() {
    const QuorvaneSettings& settings = QuorvaneSettings::Instance();
    if (!settings.useDeepLinkHandler)
        return;
    Storage::GameSaveLoaded().Add(this, [this](const GameInfo&) { OnGameSaveLoaded(); });
    // The save has not been reported as loaded yet, so the launch link is queued and sent from
    // OnGameSaveLoaded.
    if (!settings.launchUrl.empty())
        OnDeepLinkActivated(settings.launchUrl);
}

void DeepLinkHandler::OnDeepLinkActivated(std::string link) {
    _isGameLoaded ? ProcessDeepLink(link) : _deepLinksQueue.push_back(std::move(link));
}

void DeepLinkHandler::OnGameSaveLoaded() {
    _isGameLoaded = true;
    for (const std::string& link : std::exchange(_deepLinksQueue, {}))
        ProcessDeepLink(link);
}

void DeepLinkHandler::ProcessDeepLink(std::string_view link) {
    if (const auto id = ParseLinkId(link))
        SendProcessDeepLinkRequest(*id);
}

std::optional<std::string> DeepLinkHandler::ParseLinkId(std::string_view link) {
    const std::size_t schemeEnd = link.find("://");
    if (schemeEnd == 0 || schemeEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view address = link.substr(schemeEnd + 3);
    const std::vector<std::string> parts = Split(address.substr(0, address.find_first_of("?#")), '/');
    if (parts.size() < 2 || !EqualsIgnoreCase(parts[0], QUORVANE_DEEP_LINK_HOST) || parts[1].empty())
        return std::nullopt;
    return parts.size() > 2 ? parts[1] + '/' : parts[1];
}

void DeepLinkHandler::SendProcessDeepLinkRequest(std::string id,
                                                 std::function<void(bool, const std::string&)> callback) {
    // The event is passed on before the callback runs, so a caller told of success can count on it
    // having been queued or handled. Links from the queue come without a callback.
    const auto onReply = [callback](const ProcessDeepLinkResponse& reply) {
        if (reply.DeepLinkEvent)
            Require(Quorvane::UserEvents(), "The user event service").ProcessEvent(*reply.DeepLinkEvent);
        if (callback)
            callback(true, "");
    };
    const auto onError = [callback](const ServerError& error) {
        if (callback)
            callback(false, error.Message);
        return !callback;
    };
    Server::SendProcessDeepLinkRequest({std::move(id), Clock::Now()}, onReply, onError);
}

} // namespace vm::kit
