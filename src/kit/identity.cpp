/*
 * Tells who and what this installation is: its profile and device ids, platform, language and
 * version, and the support mail that gathers them. SetProfileId has to run first, because it fills
 * the profile fields of KitState that the getters merely read; until then ProfileId is empty and
 * SProfileId is an empty text. The device id needs no such step and is fetched on first use.
 */
#include "base/crypto.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/preferences.h"
#include "kit/kit_state.h"
#include "kit/secrets.h"
#include "kit/social.h"
#include "kit/storage/storage.h"

#include <cstring>
#include <sys/utsname.h>

namespace vm::kit {
namespace {

std::string DescribeDevice() {
    // Zeroed so that the fields read as empty text should uname fail.
    utsname system{};
    uname(&system);
    return fmt::format("{} ({} {})", system.machine, system.sysname, system.release);
}

// Quoted('d', "ab12") gives d'ab12', while an empty value gives nothing at all, not even the
// letter.
std::string Quoted(char letter, const std::string& value) {
    return value.empty() ? "" : fmt::format("{}'{}'", letter, value);
}

} // namespace

// The wire bytes are taken as if they were a plain GUID and printed, so the text shows them in
// wire order and can differ from id.ToString(). TryParse undoes exactly this.
std::string GuidExt::Stringify(const Guid& id) {
    return Guid{id.ToWireBytes()}.ToString();
}

std::optional<Guid> GuidExt::TryParse(std::string_view text) {
    const auto inWireOrder = Guid::TryParse(text);
    return inWireOrder ? std::optional(Guid::FromWireBytes(inWireOrder->bytes)) : std::nullopt;
}

// A readable PROFILE_ID wins, then a readable UUID, and otherwise a new id is made. A damaged
// PROFILE_ID leads straight to a new id, without a look at UUID. An id found under UUID is not
// copied to PROFILE_ID, so later runs find it there again.
void SetProfileId() {
    KitState& kit = KitState::Get();
    Log::Info("SetProfileId");
    if (Preferences::HasKey("PROFILE_ID")) {
        Log::Info("HAS ProfileId");
        if ((kit.profileId = Guid::TryParse(Preferences::GetString("PROFILE_ID")))) {
            kit.profileIdText = GuidExt::Stringify(*kit.profileId);
            return;
        }
        Log::Error("The stored profile id is no GUID and is replaced");
    } else if (Preferences::HasKey("UUID")) {
        // Older installations kept their id here, in a text form of its own that the server knows them by.
        Log::Info("HAS UUID");
        const std::string olderId = Preferences::GetString("UUID");
        if ((kit.profileId = Guid::TryParse(olderId))) {
            // Kept letter for letter, since passing it through Stringify could change the text
            // that the server knows.
            kit.profileIdText = olderId;
            return;
        }
        Log::Error("The older profile id is no GUID and is replaced");
    }
    Log::Info("GenerateNewProfileID");
    kit.profileId = Guid::New();
    kit.profileIdText = GuidExt::Stringify(*kit.profileId);
    kit.isNewProfile = true;
    // Saved in the plain form that Guid::TryParse reads above. Saving profileIdText instead would
    // bring back a different id on the next start, as its bytes are in wire order.
    Preferences::SetString("PROFILE_ID", kit.profileId->ToString());
}

std::string Quorvane::DeviceId() {
    std::optional<std::string>& id = KitState::Get().deviceId;
    if (!id)
        id = ToHex(LoadOrCreateSecret(Paths::UserData() / "device.id", 16));
    return *id;
}

std::string Quorvane::DeviceIdWithPrefix() {
    return DevicePrefix() + DeviceId();
}

int Quorvane::DeviceUptime() {
    return static_cast<int>(Clock::Uptime());
}

int Quorvane::DeviceBootTime() {
    return static_cast<int>(Clock::Now().UnixSeconds() - static_cast<std::int64_t>(Clock::Uptime()));
}

void Quorvane::GetDeviceKind(const std::function<void(DeviceKind)>& callback) {
    // The game is laid out as on a phone, whatever it runs on.
    callback(DeviceKind::Mobile);
}

std::string Quorvane::SystemLanguage() {
    // The first variable that is set and not empty decides, and its value is cut at the first
    // separator: "de_DE.UTF-8" gives "de".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return ToLower(std::string_view(value, std::strcspn(value, "_.@-")));
    return {};
}

std::string Quorvane::Platform() {
    const std::string& platform = QuorvaneSettings::Instance().platform;
    return platform.empty() ? "Google" : platform;
}

std::string Quorvane::PlatformPrefix() {
    static const OrderedMap<std::string, std::string> prefixes = {{"Google", "g_"},       {"RuStore", "rs_"},
                                                                  {"Apple", "a_"},        {"FacebookInstant", "fg_"},
                                                                  {"YandexGames", "yg_"}, {"VKDirect", "vk_"}};
    return prefixes.ValueOr(Platform(), "unk_");
}

std::string Quorvane::ApplicationIdentifier() {
    return QuorvaneSettings::Instance().appIdentifier;
}

std::string Quorvane::ApplicationVersion() {
    return std::string(GameVersion());
}

std::string Quorvane::ApplicationBuildNumber() {
    return QuorvaneSettings::Instance().buildNumber;
}

std::optional<Guid> Quorvane::ProfileId() {
    return KitState::Get().profileId;
}

std::string Quorvane::SProfileId() {
    return KitState::Get().profileIdText;
}

bool Quorvane::IsNewProfile() {
    return KitState::Get().isNewProfile;
}

std::optional<std::string> Quorvane::AdvertisingId() {
    return KitState::Get().advertisingId;
}

// The four places between the # signs stay even when a value is missing, so a part can be told by
// position: without a social id and a game id the result looks like d'ab'##p'cd'#.
std::string Quorvane::SupportID() {
    return fmt::format("{}#{}#{}#{}", Quoted('d', DeviceId()), Quoted('s', SocialManager::SocialId().value_or("")),
                       Quoted('p', SProfileId()), Quoted('g', Storage::CurrentFSID().value_or("")));
}

void Quorvane::SendSupportEmail(std::string_view email, std::optional<std::string> subject, std::string_view message) {
    std::string body = Lang::getReplaceString(
        "user_feedback_body", {{"__DEVICE__", DescribeDevice()},
                               {"__DEVICE_ID__", DeviceId()},
                               {"__APP_VERSION__", ApplicationVersion()},
                               {"__APP_BUILD__", KitState::Get().exists ? ApplicationBuildNumber() : ""},
                               {"__SOCIAL_ID__", SocialManager::SocialId().value_or("")},
                               {"__GAME_ID__", Storage::CurrentFSID().value_or("")},
                               {"__PROFILE_ID__", SProfileId()},
                               {"__SUPPORT_ID__", SupportID()}});
    // The message goes in after the replacements, so markers or braces typed by the player stay as
    // they are. It becomes the second line: "Hello\nDevice" with "Help" turns into
    // "Hello\nHelp\nDevice". In a body without a line break it goes to the end.
    if (!message.empty())
        body.insert(std::min(body.find('\n'), body.size()), fmt::format("\n{}", message));
    // Encoding keeps the parts whole: the # signs of the support id or an & in the message would
    // otherwise cut the body short.
    const std::string url =
        fmt::format("mailto:{}?subject={}&body={}", PercentEncode(email),
                    PercentEncode(subject.value_or(Lang::GetString("user_feedback_subject"))), PercentEncode(body));
    if (const auto& openUrl = KitState::Get().services.openUrl)
        openUrl(url);
    else
        vm::Log::Warning("There is nothing to open an e-mail with");
}

void Quorvane::SendSupportMessage(std::string_view email, std::optional<std::string> subject,
                                  std::string_view message) {
    SendSupportEmail(email, std::move(subject), message);
}

} // namespace vm::kit
