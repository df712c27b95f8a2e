#pragma once

#include "kit/analytics/analytics.h"
#include "kit/client/server_client.h"
#include "kit/countdown.h"
#include "kit/network_checker.h"
#include "kit/services.h"
#include "kit/settings.h"
#include "kit/storage/local_filesystem.h"
#include "kit/user_events.h"

#include <thread>

namespace vm::kit {

/// Everything behind the Quorvane facade that a reset forgets. For the kit's own files only.
struct KitState : Object {
    static KitState& Get();

    /// Quorvane::Start has been called.
    bool exists = false;
    bool initialized = false;
    std::optional<QuorvaneSettings> settings;
    /// The first use of the settings has been logged.
    bool settingsLogged = false;
    KitServices services;

    std::optional<std::string> deviceId;
    std::optional<Guid> profileId;
    std::string profileIdText;
    bool isNewProfile = false;
    std::optional<std::string> advertisingId;

    int sessionId = 0;
    int inGameTime = 0;
    bool platformSDKReady = true;
    bool advertizementEnabled = false;
    bool paused = false;
    bool isAdmin = false;
    UpdateStatus updateStatus = UpdateStatus::Unknown;
    std::thread::id mainThread;

    std::vector<Quorvane::Action> onInitialized;
    std::vector<Quorvane::Action> onAdminActivated;
    std::vector<std::function<void(bool)>> onServerInitialized;
    std::vector<std::function<void(const Json&)>> onConfig;
    std::function<int()> currentLevel;
    bool useDevelServer = false;
    int nextRequestId = 1;

    std::optional<Analytics> analytics;
    std::optional<ServerClient> client;
    std::optional<UserEventsSystem> userEvents;
    std::optional<NetworkConnectionChecker> networkChecker;
    std::optional<SaveRequestDelayer> saveDelayer;
    std::optional<DeepLinkHandler> deepLinks;
};

/// Fixes the profile id for this run.
void SetProfileId();

/// The name of the system that the program runs on, for logs and the hello.
constexpr std::string_view RuntimePlatformName() {
    return "Linux";
}

} // namespace vm::kit
