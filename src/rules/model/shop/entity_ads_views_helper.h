#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vm {

/// Limits how often one thing, such as energy or a building's upgrade, may be boosted by rewarded adverts.
/// Owners hold it by shared pointer, so that a reward that arrives after the owner is gone is still paid.
class EntityAdsViewsHelper : public std::enable_shared_from_this<EntityAdsViewsHelper> {
public:
    struct Cooldown {
        bool isActive = false;
        double secondsLeft = 0;
    };

    /// The duration ends a window that many seconds after its first view; the cooldown starts at the last one.
    EntityAdsViewsHelper(std::string id, std::function<double()> serverTime, int limit, std::optional<int> duration,
                         std::optional<int> cooldown, int counter = 0, double startTime = 0);

    bool IsLimit() const { return AdsViewsCounter >= RefAdsViewsLimit; }
    bool HasAnyTimer() const { return RefAdsViewsDuration || RefAdsViewsCooldown; }
    Cooldown GetAdsViewsCooldown(std::optional<double> time = {}) const;
    /// What a press of the button shows in place of an advert while IsLimit().
    std::string LimitText() const;

    /// Ends a window that has run out. With `incCounter` it then counts a view: pass that when the reward arrives.
    void RefreshAdsViews(bool incCounter);
    void ResetProgress();

    /// Starts a rewarded video for a placement and calls `onReward` once the player has earned it.
    using ShowVideo = std::function<void(const std::string& placement, std::function<void()> onReward)>;
    /// The advert button's press: below the limit and out of cooldown it shows a video through `show`, and the
    /// video's reward counts the view and then runs `reward`. Otherwise it starts nothing and returns false, and
    /// the button shows LimitText().
    bool OnShowAdsButtonClicked(const std::string& placement, std::function<void()> reward, const ShowVideo& show);

    std::string Id;
    std::function<double()> ServerTime;
    int RefAdsViewsLimit;
    std::optional<int> RefAdsViewsDuration;
    std::optional<int> RefAdsViewsCooldown;
    /// The owner saves and restores these two.
    int AdsViewsCounter;
    double AdsViewsStartTime;
};

} // namespace vm
