#pragma once

#include "base/event.h"
#include "rules/config/cost.h"

#include <deque>
#include <vector>

namespace vm {

namespace kit {
struct UserEvent;
}

/// Gives the server's user events their meaning (mail, a season's end, gifts) and sends promo codes.
class UserEventsHandler : public Object {
public:
    static constexpr std::string_view MailboxMessageName = "mailbox_message";

    /// Starts taking events from the kit, if that is running.
    void Init();
    /// For each event, whether it was handled. A refused one changes nothing.
    std::vector<bool> Handler(const std::vector<kit::UserEvent>& events);
    void ActivatePromoCode(std::string code);
    /// The shell tells whether a section is on screen; notices wait until one is.
    void OnCurrentSectionChanged(bool hasSection);

    /// Reads "gold:50", "gold 50" or "gold".
    static VOCost CreateVOCost(std::string_view text);
    static std::string UserEventToString(const kit::UserEvent& event);

    /// A gift has been credited: the event's id and the rewards to show.
    Event<const std::string&, const std::vector<VOCost>&> RewardsGranted;
    /// A line for an admin, when a parcel reaches the mailbox.
    Event<const std::string&> AdminNotice;
    /// The text for an alert.
    Event<const std::string&> PromoCodeFailed;

private:
    bool Handle(const kit::UserEvent& event);
    void Notify(std::function<void()> notice);

    bool _isInited = false;
    bool _hasSection = false;
    std::deque<std::function<void()>> _lateActionsQueue;
};

} // namespace vm
