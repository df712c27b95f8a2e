#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vm::kit {

class IAdMediation;
class IAnalyticsSink;
class ISocialPlatform;

/// The outside services that the kit talks to. Whatever is left empty gets a stand-in that stays on this machine.
struct KitServices {
    /// By default analytics.jsonl in the user's data folder.
    std::shared_ptr<IAnalyticsSink> analytics;
    /// By default nobody is ever signed in.
    std::shared_ptr<ISocialPlatform> social;
    /// By default ads are simulated.
    std::shared_ptr<IAdMediation> adMediation;
    std::function<std::optional<std::string>()> readAdvertisingId;
    /// By default, whether the machine has a network interface up besides loopback.
    std::function<bool()> hasNetwork;
    std::function<void(const std::string&)> openUrl;
};

} // namespace vm::kit
