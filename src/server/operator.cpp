#include "server/operator.h"

#include "base/text.h"
#include "server/endpoints.h"

namespace vm::server {
namespace {

constexpr const char* MailEventName = "mailbox_message";

/// An event's argument as the game reads it.
std::string GiftArgument(const std::string& text, const std::vector<std::string>& rewards) {
    if (rewards.empty())
        Fail("At least one reward is needed");
    Json::Members argument;
    for (const std::string& reward : rewards) {
        const std::vector<std::string> pieces = Split(reward, ':');
        if (pieces.size() != 2 || pieces[0].empty() || TryParseInt(pieces[1]).value_or(0) <= 0)
            Fail("\"{}\" is not a reward; write it like gold:50", reward);
        argument.emplace_back(fmt::format("reward_{}", argument.size() + 1), reward);
    }
    if (!text.empty())
        argument.emplace_back("description", text);
    return Json(std::move(argument)).ToText();
}

} // namespace

Operator::Operator(const Path& dataFolder) : _database(std::make_shared<Database>(dataFolder)) {}

std::vector<Operator::Player> Operator::Players() const {
    std::vector<Player> players;
    for (const Row& row : _database->Run("SELECT id, coalesce(nickname, ''), is_admin FROM players ORDER BY rowid"))
        players.push_back({row[0].Text(), row[1].Text(), row[2].Int() != 0});
    return players;
}

void Operator::PostMail(const std::string& deviceId, const std::string& text,
                        const std::vector<std::string>& rewards) const {
    PostEvent(*_database, deviceId, EventKind::Simple, MailEventName, GiftArgument(text, rewards));
}

void Operator::PostGlobalMail(const std::string& text, const std::vector<std::string>& rewards) const {
    PostEvent(*_database, std::nullopt, EventKind::Global, MailEventName, GiftArgument(text, rewards));
}

void Operator::AddPromoCode(const std::string& code, const std::vector<std::string>& rewards) const {
    if (code.empty() || code.find_first_of(" /") != std::string::npos)
        Fail("A promo code cannot be empty or have spaces or slashes");
    _database->Run("INSERT OR REPLACE INTO promo_codes VALUES (?, ?)", {code, GiftArgument("", rewards)});
}

void Operator::SetAdmin(const std::string& deviceId, bool admin) const {
    _database->Run("INSERT INTO players (id, is_admin) VALUES (?1, ?2) ON CONFLICT DO UPDATE SET is_admin = ?2",
                   {deviceId, admin});
}

void Operator::DeleteGame(const std::string& deviceId) const {
    _database->Transaction([&] {
        _database->Run("UPDATE games SET is_deleted = 1 WHERE player = ?", {deviceId});
        _database->Run("UPDATE players SET game = NULL WHERE id = ?", {deviceId});
    });
}

void Operator::AdvanceClock(TimeSpan span) const {
    _database->AddToSetting(ClockOffsetSetting, span.ms);
}

} // namespace vm::server
