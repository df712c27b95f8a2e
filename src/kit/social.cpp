/*
 * Signs the player in through the store service held by KitState and keeps the account id in one
 * static state. Authenticate queues its callbacks until Activate has run, then asks the service. A
 * new id goes from SetSocialId through the current save or, without one, straight to SendSocialId,
 * which asks the server and then stores it.
 */
#include "kit/social.h"

#include "base/log.h"
#include "kit/kit_state.h"
#include "kit/storage/storage.h"

namespace vm::kit {
namespace {

struct SocialState {
    bool activated = false;
    std::vector<SocialManager::SignInCallback> waitingSignIns;
    bool authenticated = false;
    // The id as the service gives it, without a prefix; nullopt while there is none.
    std::optional<std::string> socialId;
};

SocialState& State() {
    static SocialState state;
    return state;
}

ISocialPlatform* Service() {
    return KitState::Get().services.social.get();
}

} // namespace

void SocialManager::Activate() {
    // The flag goes up before the queue is worked off; otherwise Authenticate would put the
    // waiting sign-ins back in it.
    if (std::exchange(State().activated, true))
        return;
    if (Service())
        Service()->Activate();
    for (auto& callback : std::exchange(State().waitingSignIns, {}))
        Authenticate(std::move(callback));
}

void SocialManager::Authenticate(SignInCallback callback) {
    if (!State().activated)
        return State().waitingSignIns.push_back(std::move(callback));
    if (!Service())
        return callback(false, "There is no sign-in service");
    Service()->SignIn([callback](bool success, const std::string& message) {
        Log::Info("OnAuth: {}", BoolText(success));
        if (const auto user = LocalUser(); success && user.signedIn)
            SetSocialId(user.id);
        State().authenticated = success;
        callback(success, message);
    });
}

bool SocialManager::Activated() {
    return State().activated;
}

bool SocialManager::Authenticated() {
    return State().authenticated;
}

// Without a service, LocalUser gives a user who is not signed in, which counts as a sign-out. If
// "a" was stored and the service now reports "b", SetSocialId gets "b".
void SocialManager::ValidateSocial() {
    const auto user = LocalUser();
    const bool wasSignedIn = std::exchange(State().authenticated, user.signedIn);
    if (!user.signedIn && wasSignedIn)
        SetSocialId(std::nullopt);
    else if (user.signedIn && user.id != SocialId())
        SetSocialId(user.id);
}

ISocialPlatform::User SocialManager::LocalUser() {
    return Service() ? Service()->LocalUser() : ISocialPlatform::User{};
}

std::optional<std::string> SocialManager::SocialId() {
    return State().socialId;
}

std::optional<std::string> SocialManager::SocialIdWithPrefix() {
    return SocialId() ? std::optional(SoclialPlatformPrefix() + *SocialId()) : std::nullopt;
}

std::string SocialManager::SocialPlatform() {
    static const OrderedMap<std::string, std::string> platforms = {
        {"Google", "Google"},           {"RuStore", "VK"}, {"Apple", "Apple"}, {"FacebookInstant", "Facebook"},
        {"YandexGames", "YandexGames"}, {"VKDirect", "VK"}};
    return platforms.ValueOr(Quorvane::Platform(), "Unknown");
}

// Goes from store to account system to prefix: "RuStore" gives "VK" and then "vk_", the same as
// "VKDirect"; an unlisted store ends at "unk_".
std::string SocialManager::SoclialPlatformPrefix() {
    static const OrderedMap<std::string, std::string> prefixes = {
        {"Google", "g_"}, {"VK", "vk_"}, {"Apple", "a_"}, {"Facebook", "fb_"}, {"YandexGames", "yg_"}};
    return prefixes.ValueOr(SocialPlatform(), "unk_");
}

void SocialManager::SetSocialId(std::optional<std::string> socialId) {
    Log::Info("SetSocialID: {}, storage: {}", socialId.value_or(""), BoolText(Storage::IsInitialized()));
    if (Storage::CurrentFS())
        Storage::ChangeSocialId(std::move(socialId));
    else
        SendSocialId(std::move(socialId), {}, {});
}

void SocialManager::SendSocialId(std::optional<std::string> socialId, ErrorCallback onError, ChangeCallback onChanged) {
    Log::Info("_SetSocialId: {}", socialId.value_or(""));
    // Two empty ids are equal as well, so a sign-out with no id stored ends here too, without an
    // event or a request.
    if (socialId == SocialId()) {
        if (onChanged)
            onChanged(false, std::nullopt);
        return;
    }
    Quorvane::SendEvent(QuorvaneEvents::QV_SET_SOCIAL_ID,
                        {{"social_id", socialId.value_or("null")}, {"social_platform", SocialPlatform()}});
    const auto onAccepted = [socialId, onChanged](bool changed, const std::optional<GameSave>& game) {
        // Stored first, so that onChanged and the SocialChanged handlers already see the new id.
        State().socialId = socialId;
        if (onChanged)
            onChanged(changed, game);
        SocialChanged()();
    };
    if (!Server::SetSocialId(socialId, onAccepted, std::move(onError)))
        State().socialId = socialId;
}

Event<>& SocialManager::SocialChanged() {
    static Event<> event;
    return event;
}

// Waiting sign-ins are dropped without an answer, and Activate can run again. Subscribers of
// SocialChanged stay, as the event lives outside the state.
void SocialManager::Reset() {
    State() = {};
}

} // namespace vm::kit
