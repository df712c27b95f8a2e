#include "base/text.h"
#include "kit/client/server.h"
#include "server/endpoints.h"

namespace vm::server {
namespace {

constexpr std::size_t MaxDeviceIdSize = 128;
constexpr std::size_t MaxNicknameLength = 32;
/// New players that one address may make in an hour: more than a school's classes that start the game together, and
/// few enough that one address cannot fill the disk with players.
constexpr std::int64_t MaxNewPlayersPerHour = 200;
constexpr std::int64_t HourMs = 3'600'000;

/// A character of the text that draws nothing and only steers the others, which would let one id pass for another.
std::optional<char32_t> FirstFormatCharacter(std::string_view text) {
    for (std::size_t position = 0; position < text.size();)
        if (const char32_t character = NextCharacter(text, position); IsFormatCharacter(character))
            return character;
    return std::nullopt;
}

/// Counts a new player against their address, or refuses them with a status that the game tries again later. A caller
/// without sockets has no address and no limit.
void AdmitNewPlayer(const Context& context, const std::string& deviceId) {
    if (context.address.empty() || context.db.First("SELECT 1 FROM players WHERE id = ?", {deviceId}))
        return;
    const std::int64_t now = context.now.UnixMs();
    context.db.Run("DELETE FROM arrivals WHERE at <= ?", {now - HourMs});
    const Row made = context.db.First("SELECT count(*) FROM arrivals WHERE address = ?", {context.address}).value();
    if (made[0].Int() >= MaxNewPlayersPerHour)
        throw Refusal(
            fmt::format("This address has made {} new players in the last hour; try again later", MaxNewPlayersPerHour),
            503);
    context.db.Run("INSERT INTO arrivals VALUES (?, ?)", {context.address, now});
}

} // namespace

bool Context::IsAdmin() const {
    return db.First("SELECT 1 FROM players WHERE id = ? AND is_admin", {session.player}).has_value();
}

void Context::RequireAdmin() const {
    if (!IsAdmin())
        throw Refusal("Only an admin may do that");
}

kit::HelloResponsePacket Hello(Context& context, const kit::HelloRequestPacket& request) {
    // The operator names a player by this id, and reads it in the list of players.
    if (const auto hidden = FirstFormatCharacter(request.DeviceId))
        throw Refusal(
            fmt::format("The device id holds U+{:04X}, which does not show", static_cast<std::uint32_t>(*hidden)));
    if (request.DeviceId.empty() || request.DeviceId.size() > MaxDeviceIdSize || !IsPrintableText(request.DeviceId))
        throw Refusal(fmt::format("The device id must be printable text of 1 to {} bytes", MaxDeviceIdSize));
    AdmitNewPlayer(context, request.DeviceId);
    context.session.player = request.DeviceId;
    context.db.Run("INSERT INTO players (id, social_id, app_version) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT DO UPDATE SET social_id = ?2, app_version = ?3",
                   {request.DeviceId, request.SocialId, request.AppVersion});
    const bool isOutdated = request.ProtoVersion < kit::Server::PROTO_VERSION;
    return {.admin = context.IsAdmin(),
            .showads = true,
            .game_config = Json::MakeObject({{"abname", "default"}, {"csv", "a"}, {"speed", "a"}}).ToBson(),
            .time = context.now,
            .UpdateStatus = isOutdated ? UpdateStatus::UpdatesRequired : UpdateStatus::NoUpdates};
}

kit::GetTimeResponse GetTime(Context& context, const kit::EmptyRequest&) {
    return {context.now};
}

kit::OnSetSocialIdPacket SetSocialId(Context& context, const kit::SetSocialIdPacket& request) {
    // Nothing proves the account, so it never leads to another player's game.
    context.db.Run("UPDATE players SET social_id = ? WHERE id = ?", {request.social_id, context.session.player});
    return {.admin = context.IsAdmin()};
}

kit::ChangeNicknameResponse SetNickname(Context& context, const kit::ChangeNicknameRequest& request) {
    // Other players read it, and a name that shows nothing, or hides a part, can pass for anyone's.
    if (IsInvisibleText(request.nickname))
        throw Refusal("The nickname shows nothing: it needs a letter, a digit or a sign");
    if (CharacterCount(request.nickname) > MaxNicknameLength || !IsPrintableText(request.nickname))
        throw Refusal(fmt::format("The nickname must be printable text of at most {} characters", MaxNicknameLength));
    // A name is one player's, whatever its letters' case; the answer no means exactly that.
    const std::string folded = ToLower(request.nickname);
    for (const Row& row : context.db.Run("SELECT nickname FROM players WHERE id != ? AND nickname IS NOT NULL",
                                         {context.session.player}))
        if (ToLower(row.at(0).Text()) == folded)
            return {false};
    context.db.Run("UPDATE players SET nickname = ? WHERE id = ?", {request.nickname, context.session.player});
    return {true};
}

} // namespace vm::server
