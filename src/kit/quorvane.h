#pragma once

#include "base/event.h"
#include "base/json.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm {
template <class T>
class Task;
} // namespace vm

namespace vm::kit {

class Advertisement;
struct BaseResponse;
class DeepLinkHandler;
class IAdminSaveLoadProxy;
class NetworkConnectionChecker;
class SaveRequestDelayer;
class Server;
class UserEventsSystem;
struct KitServices;
namespace QuorvaneEvents {
enum class Event;
} // namespace QuorvaneEvents
struct QuorvaneSettings;

enum class UpdateStatus { Unknown, NoUpdates, UpdatesRequired, UpdatesRecommended };
enum class DeviceKind { Mobile, Desktop, Unknown };

/// The parameters of an analytics event, in order. A key may not be repeated.
using EventPairs = std::vector<std::pair<std::string, std::string>>;

struct ErrorReport {
    /// Empty for a report of an exception.
    std::string group;
    std::string condition;
    /// The exception's message, if there was one.
    std::string exception;
};

/// A reply that was checked, read and handed to its caller.
struct CompletedRequest {
    std::string path;
    /// Null unless the reply is one of those that may carry the server's time.
    const BaseResponse* baseResponse = nullptr;
};

struct AdImressionData {
    double revenue = 0;
    std::string adNetwork;
    std::string adUnit;
    std::string placement;
};

/// The services kit: starts the server client, analytics, user events and advertising, and names the player's device.
/// Error reports, analytics and the admin flag also work while it is not started.
class Quorvane {
public:
    using Advertisement = kit::Advertisement;
    using Server = kit::Server;
    using Action = std::function<void()>;
    using Routine = std::function<Task<void>()>;

    /// Fixes the profile id at once and runs the start-up chain on the next frame. Open the preferences first.
    static void Start(QuorvaneSettings settings);
    static void Start(QuorvaneSettings settings, KitServices services);
    /// For quitting: writes a held-back save, gives its upload a moment to arrive, then resets.
    static void Stop();
    /// Forgets everything, storage and language included, as if the process had died.
    static void Reset();

    static bool Initialized();
    static void WhenInitialized(Action action);
    /// Hears false after each failed hello and true, once, when there is a session.
    static void OnServerInitialized(std::function<void(bool)> callback);
    static UpdateStatus GetUpdateStatus();
    static int SessionId();
    /// Seconds of play over all sessions, in steps of five.
    static int InGameTime();

    static void OnApplicationPause(bool paused);
    static Event<>& ApplicationPaused();
    static Event<>& ApplicationResumed();

    static bool IsAdmin();
    static void SetIsAdmin(bool admin);
    static void OnAdminActivated(Action action);
    /// Runs the callback in admin mode and otherwise forgets it.
    static void AdminServiceAwake(const Action& callback);
    /// Null until the storage has started to load.
    static IAdminSaveLoadProxy* AdminSaveLoadProxy();

    /// Any thread may queue; one action and one routine start in each frame, in the order they came.
    static void RunInMainThread(Action action);
    static void StartCoroutineInMainThread(Routine routine);
    static void StartInNextFrames(Action action, int framesCount);
    static bool IsMainThread();
    /// While false, the start-up chain waits after counting the session.
    static bool PlatformSDKReady();
    static void SetPlatformSDKReady(bool ready);
    /// Raised after the caller of each successful request has had its reply.
    static Event<const CompletedRequest&>& RequestCompleted();

    // These are null until the start-up chain has made them.
    static UserEventsSystem* UserEvents();
    static DeepLinkHandler* DeepLinks();
    static NetworkConnectionChecker* NetworkChecker();
    static SaveRequestDelayer* SaveDelayer();

    /// Random, and kept in a file of its own so that wiping the preferences does not lose the player.
    static std::string DeviceId();
    static std::string DevicePrefix() { return "st_"; }
    static std::string DeviceIdWithPrefix();
    static int DeviceUptime();
    /// Unix seconds of the machine's start.
    static int DeviceBootTime();
    static void GetDeviceKind(const std::function<void(DeviceKind)>& callback);
    /// The desktop's language as an ISO 639-1 code, or empty.
    static std::string SystemLanguage();
    static std::string Platform();
    static std::string PlatformPrefix();
    static std::string ApplicationIdentifier();
    static std::string ApplicationVersion();
    static std::string ApplicationBuildNumber();
    static std::optional<Guid> ProfileId();
    static std::string SProfileId();
    static bool IsNewProfile();
    static std::optional<std::string> AdvertisingId();
    static std::string SupportID();
    static void SendSupportEmail(std::string_view email, std::optional<std::string> subject = {},
                                 std::string_view message = {});
    static void SendSupportMessage(std::string_view email, std::optional<std::string> subject = {},
                                   std::string_view message = {});
    /// There is no such window on the desktop: the callback hears false.
    static void ShowReviewWindow(std::function<void(bool)> callback);
    /// The callback gets the server's message when the code is refused; the gifts arrive as a user event.
    static void ActivatePromoCode(std::string code, std::function<void(bool, const std::string&)> callback);

    // Analytics wait for the start-up chain. "MMP" also sends the event to the attribution service.
    static void SendEvent(std::string_view eventKey, const EventPairs& pairs = {});
    static void SendEventWithMMP(std::string_view eventKey, const EventPairs& pairs = {});
    static void SendEvent(std::string_view eventKey, const Json::Members& parameters, bool mmp);
    static void SendEvent(QuorvaneEvents::Event event, const EventPairs& pairs = {});
    static void GameStarted();
    static void SendLevelUp(int level, bool mmp);
    /// The values must be ints, texts or bools.
    static void SetProfileData(const Json::Members& attributes);
    static void SetCurrentLevelCallback(std::function<int()> callback);
    static void TrackAdRevenue(const AdImressionData& impression);
    /// Raised at once for every event, started or not.
    static Event<const std::string&, const Json::Members&>& EventSent();

    // A report is logged as an error at once and sent when the kit has started.
    static void ReportError(std::string_view group, std::string_view condition);
    static void ReportError(std::string_view group, std::string_view condition, const std::exception& exception);
    static void ReportError(const std::exception& exception, std::string_view condition);
    template <class T>
    static T ReportErrorWithResult(std::string_view group, std::string_view message, T result) {
        ReportError(group, message);
        return result;
    }
    static bool Assert(bool condition, std::string_view message) { return Assert(condition, "ASSERT", message); }
    static bool Assert(bool condition, std::string_view group, std::string_view message);
    /// Raised at once for every report, started or not.
    static Event<const ErrorReport&>& ErrorReported();

    /// These two write only before the kit has started or with its debug setting on.
    static void Log(std::string_view message);
    static void LogError(std::string_view message);
    static void AdminLog(std::string_view message);
    static void LogEventIfDebug(std::string_view serviceName, std::string_view eventKey, const EventPairs& pairs);
};

struct GuidExt {
    /// The bytes in wire order: 00112233-4455-6677-... is written 33221100-5544-7766-...
    static std::string Stringify(const Guid& id);
    static std::optional<Guid> TryParse(std::string_view text);
};

} // namespace vm::kit

namespace vm {
using kit::EventPairs;
using kit::GuidExt;
using kit::Quorvane;
using kit::UpdateStatus;
} // namespace vm
