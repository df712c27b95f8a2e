/*
 * Turns events delivered by the kit into rewards for the player. Init registers Handler, which
 * passes each event to Handle and returns a result for each in the same order. Handle parses the
 * JSON argument into rewards, then either leaves them in a mailbox parcel or credits them at once,
 * and saves. Notices go through Notify, which queues them while no section is open;
 * OnCurrentSectionChanged runs the queue later. Promo codes take a path of their own through
 * ActivatePromoCode.
 */
#include "rules/model/user_events_handler.h"

#include "base/json.h"
#include "base/log.h"
#include "base/text.h"
#include "kit/client/records.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "kit/user_events.h"
#include "rules/game_rules.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/shop/rewards.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

#include <charconv>

namespace vm {
namespace {

constexpr std::string_view amountSuffix = "_amount";
constexpr std::string_view rewardPrefix = "reward_";
constexpr std::string_view descriptionKey = "description";
constexpr std::string_view competitionEndName = "RaitingFinish";
constexpr std::string_view tag = "UserEventsHandler";

/// A refused event: it is reported and nothing of it is granted.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Accepts a whole number with optional outer spaces and a leading plus: " +12 " gives 12, while
// "12x", an empty text and a number too large for int give nothing.
std::optional<int> ReadInt(std::string_view raw) {
    const std::string trimmed = Trim(raw);
    std::string_view text = trimmed;
    // std::from_chars does not accept a leading plus, so it is removed first.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached too, because from_chars stops quietly at the first character that is
    // not a digit.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Takes a JSON integer or a string holding one, so 5 and "5" read alike. Anything else refuses the
// whole event.
int ReadCount(const Json& value) {
    if (value.IsInteger()) {
        const std::int64_t count = value.AsInt64();
        // Checked in 64 bits before narrowing: 2147483648 is refused and not wrapped into a
        // negative count.
        if (count >= INT32_MIN && count <= INT32_MAX)
            return static_cast<int>(count);
    } else if (value.IsString()) {
        if (const auto count = ReadInt(value.AsString()))
            return *count;
    }
    throw Refusal(fmt::format("not a count: '{}'", value.ToText()));
}

// Matches by prefix, so a kind may carry further text after the random marker.
bool NeedsUnpacking(const std::vector<VOCost>& rewards) {
    return std::any_of(rewards.begin(), rewards.end(), [](const VOCost& reward) {
        return reward.Kind.starts_with(VOCost::EquipRandom) || reward.Kind.starts_with(VOCost::CardRandom) ||
               reward.Kind.starts_with(VOCost::HeroCardRandom);
    });
}

std::string Quoted(std::string_view key, const kit::UserEvent& event) {
    // Begins with a closing quote because the caller's message has already opened one around the
    // bad value.
    return fmt::format("', arg key: '{}', name: '{}', id: '{}'", key, event.Name, event.Id);
}

/// The code without all but its first two characters, for the log of facts.
std::string MaskCode(std::string_view code) {
    // "SPRING" becomes "SP****". The minimum keeps the subtraction below from wrapping around for
    // a code of one character.
    const std::size_t shown = std::min<std::size_t>(2, code.size());
    return std::string(code.substr(0, shown)) + std::string(code.size() - shown, '*');
}

} // namespace

void UserEventsHandler::Init() {
    if (_isInited) {
        Log::Info("Init: stop, already inited");
        return;
    }
    kit::UserEventsSystem* events = Quorvane::UserEvents();
    if (!events)
        Fail("The kit's user events are not running");
    // Set after the check for the kit, so a failed attempt can be repeated, and before
    // registering, so a nested call to Init stops at the top.
    _isInited = true;
    // The callback keeps this pointer, so the handler must live as long as the kit may deliver
    // events.
    events->ProcessEvents([this](const std::vector<kit::UserEvent>& batch) { return Handler(batch); });
}

std::vector<bool> UserEventsHandler::Handler(const std::vector<kit::UserEvent>& events) {
    const bool isAdmin = Quorvane::IsAdmin();
    if (isAdmin)
        Log::Info("UserEventsHandler: {} events", events.size());
    std::vector<bool> handled;
    handled.reserve(events.size());
    for (const kit::UserEvent& event : events) {
        if (isAdmin)
            Log::Info("UserEventsHandler: {}", UserEventToString(event));
        handled.push_back(Handle(event));
    }
    return handled;
}

// Returns true when the event is dealt with and false when it is not. Parsed rewards gather in a
// local list, so an argument that fails halfway through grants none of those read before it.
bool UserEventsHandler::Handle(const kit::UserEvent& event) {
    std::vector<VOCost> rewards;
    std::string description;
    std::string data;
    try {
        // An event without an argument is read as an empty object; it yields no rewards and counts
        // as handled.
        const Json argument = Json::Parse(event.Argument.empty() ? "{}" : event.Argument);
        if (!argument.IsObject())
            throw Refusal("the argument is not an object");
        if (event.Name == competitionEndName) {
            const Json& kind = argument["kind"];
            const Json& season = argument["season_id"];
            const Json& place = argument["place"];
            // Exactly these three keys are accepted, so an extra one is refused as well as a
            // missing one.
            if (argument.AsObject().size() != 3 || !kind.IsString() || !season.IsString() || !place.IsInteger())
                throw Refusal("a season's end needs kind, season_id and place");
            const CompetitionEndServerEvent end{kind.AsString(), season.AsString(), place.AsInt()};
            // Travels with the parcel as its Data, which TakePendingRewards reports when the
            // player collects it.
            data = Json::MakeObject({{"kind", end.Kind}, {"season_id", end.SeasonId}, {"place", end.Place}}).ToText();
            AppendAll(rewards, GameRules::RatingCompetitionEnv().HandleCompetitionEndServerEvent(end, false));
        } else {
            for (const auto& [key, value] : argument.AsObject()) {
                // Tested before the "reward_" prefix, so a key with both is read as an amount:
                // "reward_x_amount" gives the kind "reward_x". A plain "exp_amount" with 5 gives 5
                // "exp".
                if (key.find(amountSuffix) != std::string::npos) {
                    rewards.emplace_back(key.substr(0, key.rfind(amountSuffix)), ReadCount(value));
                } else if (key.starts_with(rewardPrefix)) {
                    const std::string text = value.IsString() ? Trim(value.AsString()) : std::string();
                    if (text.empty()) {
                        // An empty or non-text reward is reported and skipped, and the event's
                        // other rewards are still granted. An unknown key below instead stops the
                        // event.
                        Quorvane::ReportError(
                            tag, fmt::format("Handler: bad str: '{}{}", value.ToText(), Quoted(key, event)));
                        continue;
                    }
                    rewards.push_back(CreateVOCost(text));
                } else if (key == descriptionKey) {
                    if (value.IsString())
                        description = Trim(value.AsString());
                } else {
                    Quorvane::ReportError(tag,
                                          fmt::format("Handler: stop, unexpected arg key: '{}', name: '{}', id: '{}'",
                                                      key, event.Name, event.Id));
                    return false;
                }
            }
        }
    } catch (const Refusal& refusal) {
        Quorvane::ReportError(
            tag, fmt::format("Handler: stop, {}, name: '{}', id: '{}'", refusal.what(), event.Name, event.Id));
        return false;
    } catch (const std::exception& error) {
        // Kept by the kit for a later try.
        Quorvane::ReportError(tag, fmt::format("Handler: stop, name: '{}', id: '{}'", event.Name, event.Id), error);
        return false;
    }
    // Nothing to grant, so there is nothing to save either.
    if (rewards.empty())
        return true;

    if (NeedsUnpacking(rewards))
        rewards = UnpackAndAddRewards(rewards, true, true);
    if (event.Name == MailboxMessageName || event.Name == competitionEndName) {
        const std::string id = fmt::format("qv_uev_{}", event.Name);
        // The id depends on the event's name alone, so two events of one kind share it. Passing
        // true for createNew keeps them as separate parcels, each with its own message and data.
        GameRules::UserEnv().AddPendingRewards(id, rewards, true, PendingRewardsStorageType::Mailbox, {}, true,
                                               description, data);
        if (Quorvane::IsAdmin())
            Notify([this, id] { AdminNotice(fmt::format("(adm) + {}", id)); });
    } else {
        GameRules::AddRewards(rewards);
        // The id and rewards are captured by value because the notice may wait in the queue long
        // after the event is gone.
        Notify([this, id = event.Id, rewards] { RewardsGranted(id, rewards); });
    }
    // Comes before the true result, so the kit is not told that the event is handled until the
    // save has been called for.
    GameRules::Saves().Save(SaveProgress::Primary);
    return true;
}

void UserEventsHandler::Notify(std::function<void()> notice) {
    if (_hasSection)
        notice();
    else
        _lateActionsQueue.push_back(std::move(notice));
}

// Opening a section delivers the waiting notices in the order they were queued.
void UserEventsHandler::OnCurrentSectionChanged(bool hasSection) {
    _hasSection = hasSection;
    // The flag is read again on each pass because a notice may itself close the section; the rest
    // then wait for the next one.
    while (_hasSection && !_lateActionsQueue.empty()) {
        // Taken off the queue before it runs, so a notice that leads back into this method is not
        // delivered twice.
        std::function<void()> notice = std::move(_lateActionsQueue.front());
        _lateActionsQueue.pop_front();
        notice();
    }
}

void UserEventsHandler::ActivatePromoCode(std::string code) {
    // The code is captured by value since the answer may arrive after this method has returned.
    Quorvane::ActivatePromoCode(code, [this, code](bool success, const std::string& error) {
        if (success) {
            GameRules::Saves().Save(SaveProgress::Primary);
            GameRules::SendFactToStat("UserEventsHandler", "ActivatePromoCode", {{"s", MaskCode(code)}});
            return;
        }
        std::string text = Lang::GetString("activate_promo_code_failed");
        // The server's reason goes under the refusal for a developer, at the size of the refusal: smaller, it would
        // not read.
        if (GameRules::Developer().IsShowCheats && !error.empty())
            text += "\n\n" + error;
        PromoCodeFailed(text);
    });
}

// Reads a kind and an optional count: "exp:50" and "exp 50" both give 50, and "exp" alone gives 1.
// A colon takes precedence, so a text with one may have spaces inside the kind.
VOCost UserEventsHandler::CreateVOCost(std::string_view text) {
    std::vector<std::string> pieces;
    if (text.find(':') != std::string_view::npos) {
        for (const std::string& piece : Split(text, ':'))
            pieces.push_back(Trim(piece));
    } else {
        for (const std::string& piece : Split(text, ' '))
            if (std::string trimmed = Trim(piece); !trimmed.empty())
                pieces.push_back(std::move(trimmed));
    }
    if (pieces.empty() || pieces[0].empty())
        throw Refusal(fmt::format("no kind in '{}'", text));
    int count = 1;
    // A missing or empty count stays at 1, an unreadable one refuses the event, and pieces after
    // the second are ignored.
    if (pieces.size() > 1 && !pieces[1].empty()) {
        const auto parsed = ReadInt(pieces[1]);
        if (!parsed)
            throw Refusal(fmt::format("not a count in '{}'", text));
        count = *parsed;
    }
    return {pieces[0], count};
}

std::string UserEventsHandler::UserEventToString(const kit::UserEvent& event) {
    return fmt::format("[UserEvent, \n Id: '{}', \n Name: '{}', \n Argument: '{}', \n IsGlobal: '{}', \n "
                       "IsDeepLinkEvent: '{}']",
                       event.Id, event.Name, event.Argument, event.IsGlobal, event.IsDeepLinkEvent);
}

} // namespace vm
