#pragma once

#include "kit/client/records.h"
#include "kit/client/server_error.h"

namespace vm::kit {

/// A store's games service.
class ISocialPlatform {
public:
    struct User {
        bool signedIn = false;
        std::string id;
        std::string name;
    };

    virtual ~ISocialPlatform() = default;

    virtual void Activate() = 0;
    /// Answers once, with success and a message.
    virtual void SignIn(std::function<void(bool, const std::string&)> done) = 0;
    virtual User LocalUser() const = 0;
};

/// Signs the player in to the store and keeps the account id that ties their saves to it.
class SocialManager {
public:
    using SignInCallback = std::function<void(bool, const std::string&)>;
    using ChangeCallback = std::function<void(bool, const std::optional<GameSave>&)>;

    static void Activate();
    /// Signs in now, or after the activation.
    static void Authenticate(SignInCallback callback);
    static bool Activated();
    static bool Authenticated();
    /// Follows a sign-out or a change of account that happened while the game was paused.
    static void ValidateSocial();
    static ISocialPlatform::User LocalUser();

    static std::optional<std::string> SocialId();
    static std::optional<std::string> SocialIdWithPrefix();
    static std::string SocialPlatform();
    static std::string SoclialPlatformPrefix();

    /// Goes through the current save, if there is one, so that its uploads are finished first.
    static void SetSocialId(std::optional<std::string> socialId);
    /// Tells the server; the id changes when it agrees.
    static void SendSocialId(std::optional<std::string> socialId, ErrorCallback onError, ChangeCallback onChanged);
    static Event<>& SocialChanged();

    static void Reset();
};

} // namespace vm::kit
