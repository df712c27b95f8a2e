#include "server/operator.h"

#include "base/collections.h"
#include "base/text.h"
#include "server/endpoints.h"

#include <unordered_set>

namespace vm::server {
namespace {

constexpr const char* MailEventName = "mailbox_message";

/// What a fight keeps to itself: the next level starts it anew, so a gift of it would be gone before it was used.
constexpr std::array OnlyInALevel = {std::string_view("gold"), std::string_view("mastery_exp"),
                                     std::string_view("mastery_level")};

/// A letter is opened in the castle, where such a gift would be lost.
void RefuseWhatTheNextLevelResets(const std::vector<std::string>& rewards) {
    for (const std::string& reward : rewards)
        if (const std::string kind = Split(reward, ':').front(); Contains(OnlyInALevel, kind))
            Fail("{} lives only inside a level, and the next level starts it anew, so a letter's gift of it would be "
                 "lost. A letter can give what the player keeps: crystal, mdust (magic dust), energy, steel, silver, "
                 "mithril, duranium, vibranium, token_hero, a shard (shard_common, shard_rare, shard_epic, "
                 "shard_legend), a key (such as key_lb_chest_1), a card (sp_...), a hero (hr_...) or an item",
                 kind);
}

/// An event's argument as the game reads it.
std::string GiftArgument(const std::string& text, const std::vector<std::string>& rewards) {
    if (rewards.empty())
        Fail("At least one reward is needed");
    Json::Members argument;
    for (const std::string& reward : rewards) {
        const std::vector<std::string> pieces = Split(reward, ':');
        if (pieces.size() != 2 || pieces[0].empty() || TryParseInt(pieces[1]).value_or(0) <= 0)
            Fail("\"{}\" is not a reward; write it like crystal:50", reward);
        argument.emplace_back(fmt::format("reward_{}", argument.size() + 1), reward);
    }
    if (!text.empty())
        argument.emplace_back("description", text);
    return Json(std::move(argument)).ToText();
}

/// A device id that the list may write as it is: it cannot be taken for a quoted one or hide anything.
bool IsPlain(std::string_view id) {
    return !id.empty() && std::ranges::all_of(id, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("-_.:@+").find(c) != std::string_view::npos;
    });
}

using DeviceIds = std::unordered_set<std::string_view>;

/// The players whom the text could mean: the one of that device id, and the one whose id it spells in quotes.
std::vector<std::string> Meant(const DeviceIds& ids, std::string_view text) {
    std::vector<std::string> meant;
    if (ids.contains(text))
        meant.emplace_back(text);
    if (const auto spelled = UnquoteText(text); spelled && ids.contains(*spelled))
        meant.push_back(*spelled);
    return meant;
}

/// The shortest spelling of the id that no other player's id can be confused with. Another player's id may be that
/// very spelling, but not each of the longer ones as well.
std::string SpellingOf(const DeviceIds& ids, const std::string& id) {
    if (IsPlain(id))
        return id;
    for (int digits = 0;; ++digits)
        if (std::string name = QuoteText(id, digits == 0 ? 0 : digits + 3); Meant(ids, name).size() == 1)
            return name;
}

} // namespace

Operator::Operator(const Path& dataFolder) : _database(std::make_shared<Database>(dataFolder)) {}

std::vector<Operator::Player> Operator::Players() const {
    std::vector<Player> players;
    for (const Row& row : _database->Run("SELECT id, coalesce(nickname, ''), is_admin FROM players ORDER BY rowid"))
        players.push_back({.deviceId = row[0].Text(), .nickname = row[1].Text(), .isAdmin = row[2].Int() != 0});
    DeviceIds ids;
    for (const Player& player : players)
        ids.insert(player.deviceId);
    for (Player& player : players)
        player.name = SpellingOf(ids, player.deviceId);
    return players;
}

std::string Operator::NameOf(const std::string& deviceId) const {
    const std::vector<Player> players = Players();
    const Player* player = FindWhere(players, [&](const Player& each) { return each.deviceId == deviceId; });
    return player ? player->name : QuoteText(deviceId);
}

std::string Operator::FindPlayer(std::string_view named) const {
    const std::vector<Player> players = Players();
    if (named.empty() && players.size() == 1)
        return players.front().deviceId;
    if (named.empty())
        Fail("Name one of the {} players with --player, as the \"players\" command lists them", players.size());
    DeviceIds ids;
    for (const Player& player : players)
        ids.insert(player.deviceId);
    const std::vector<std::string> meant = Meant(ids, named);
    if (meant.empty())
        Fail("No player is named {}: name one as the \"players\" command lists them", QuoteText(named));
    if (meant.size() > 1)
        Fail("{} could mean two players: {}, whose device id it is, and {}, whose id it spells; name one as the "
             "\"players\" command lists them",
             QuoteText(named), SpellingOf(ids, meant[0]), SpellingOf(ids, meant[1]));
    return meant.front();
}

void Operator::PostMail(const std::string& deviceId, const std::string& text,
                        const std::vector<std::string>& rewards) const {
    RefuseWhatTheNextLevelResets(rewards);
    PostEvent(*_database, deviceId, EventKind::Simple, MailEventName, GiftArgument(text, rewards));
}

void Operator::PostGlobalMail(const std::string& text, const std::vector<std::string>& rewards) const {
    RefuseWhatTheNextLevelResets(rewards);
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
    if (!_database->First("SELECT 1 FROM players WHERE id = ? AND game NOT NULL", {deviceId}))
        Fail("{} has no game on this server, so nothing was deleted", NameOf(deviceId));
    _database->Transaction([&] {
        _database->Run("UPDATE games SET is_deleted = 1 WHERE player = ?", {deviceId});
        _database->Run("UPDATE players SET game = NULL WHERE id = ?", {deviceId});
    });
}

void Operator::AdvanceClock(TimeSpan span) const {
    _database->AddToSetting(ClockOffsetSetting, span.ms);
}

} // namespace vm::server
