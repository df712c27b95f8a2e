#include "server/operator.h"

#include "base/collections.h"
#include "base/text.h"
#include "server/endpoints.h"

#include <unordered_set>

namespace vm::server {
namespace {

constexpr const char* MailEventName = "mailbox_message";

/// What a fight keeps to itself: the next level starts it anew, so a gift of it would be gone before it was used.
constexpr std::string_view OnlyInALevel[] = {"gold", "mastery_exp", "mastery_level"};

/// The kinds of reward that the game keeps, by name. The server does not link the game's rules, so it names them
/// here: a kind that the game does not know would be stored as a resource that nothing shows or spends.
constexpr std::string_view KeptKinds[] = {"crystal",        "mdust",          "energy",         "steel",
                                          "silver",         "mithril",        "duranium",       "vibranium",
                                          "token_hero",     "shard_common",   "shard_rare",     "shard_epic",
                                          "shard_legend",   "key_lb_chest_1", "key_lb_chest_2", "key_lb_chest_3",
                                          "key_lb_chest_4", "key_lb_book_1",  "key_lb_book_2",  "key_lb_book_3"};
/// And by the prefix of their names: cards, heroes, their skins, items, what a profile shows, and random ones.
constexpr std::string_view KeptPrefixes[] = {
    "sp_",         "hr_",          "sk_hr_",          "pack_",   "wp_",    "gl_",     "am_",     "hl_",
    "ar_",         "bt_",          "spec_",           "avatar_", "frame_", "banner_", "ribbon_", "status_",
    "card_random", "equip_random", "hero_card_random"};

constexpr std::string_view KnownKinds =
    "crystal, mdust (magic dust), energy, steel, silver, mithril, duranium, vibranium, token_hero, a shard "
    "(shard_common, shard_rare, shard_epic, shard_legend), a key (key_lb_chest_1 to 4, key_lb_book_1 to 3), a card "
    "(sp_...), a hero (hr_...), a skin (sk_hr_..., pack_...), an item (wp_..., gl_..., am_..., hl_..., ar_..., "
    "bt_..., spec_...), a profile's (avatar_..., frame_..., banner_..., ribbon_..., status_...) or a random one "
    "(card_random..., equip_random..., hero_card_random...)";

bool IsNamePart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsKeptKind(std::string_view kind) {
    return std::ranges::all_of(kind, IsNamePart) &&
           (Contains(KeptKinds, kind) || std::ranges::any_of(KeptPrefixes, [&](std::string_view prefix) {
                // A random reward may be named by its prefix alone.
                return kind.starts_with(prefix) && (kind.size() > prefix.size() || prefix.ends_with("random"));
            }));
}

/// A count as the game reads one, written plainly: no sign, space or leading zero.
bool IsPlainCount(std::string_view count) {
    return !count.empty() && count.size() <= 9 && count[0] != '0' &&
           std::ranges::all_of(count, [](char c) { return c >= '0' && c <= '9'; });
}

/// Refuses a reward that the game would not give as it is written: it trims and reads what it can, and keeps a kind it
/// does not know.
void CheckReward(const std::string& reward, bool isInALetter) {
    const std::vector<std::string> pieces = Split(reward, ':');
    if (pieces.size() != 2 || pieces[0].empty() || !IsPlainCount(pieces[1]) ||
        std::ranges::any_of(pieces[0], [](char c) { return c == ' ' || (c >= 0 && c < ' ') || c == 0x7f; }))
        Fail("{} is not a reward: write it kind:count, like crystal:50, with no spaces and a plain count",
             QuoteText(reward));
    const std::string& kind = pieces[0];
    if (isInALetter && Contains(OnlyInALevel, ToLower(kind)))
        Fail("{} lives only inside a level, and the next level starts it anew, so a letter's gift of it would be "
             "lost. A letter can give what the player keeps: {}",
             kind, KnownKinds);
    if (!IsKeptKind(kind) && !(!isInALetter && Contains(OnlyInALevel, kind)))
        Fail("{} is not a kind of reward that the game knows{}. It knows {}{}", QuoteText(kind),
             IsKeptKind(ToLower(kind)) || Contains(OnlyInALevel, ToLower(kind))
                 ? " (kinds are written in small letters)"
                 : "",
             KnownKinds,
             isInALetter ? "" : "; and gold, mastery_exp and mastery_level, which last until the next level");
}

/// An event's argument as the game reads it.
std::string GiftArgument(const std::string& text, const std::vector<std::string>& rewards, bool isLetter) {
    if (rewards.empty())
        Fail("At least one reward is needed");
    Json::Members argument;
    for (const std::string& reward : rewards) {
        CheckReward(reward, isLetter);
        argument.emplace_back(fmt::format("reward_{}", argument.size() + 1), reward);
    }
    if (!text.empty())
        argument.emplace_back("description", text);
    return Json(std::move(argument)).ToText();
}

/// The rewards of an event's argument, as the operator wrote them.
std::string RewardsOf(const std::string& argument) {
    std::vector<std::string> rewards;
    const Json gift = Json::Parse(argument);
    for (const auto& [key, value] : gift.AsObject())
        if (key.starts_with("reward_"))
            rewards.push_back(value.AsString());
    return Join(rewards, " ");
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
    PostEvent(*_database, deviceId, EventKind::Simple, MailEventName, GiftArgument(text, rewards, true));
}

void Operator::PostGlobalMail(const std::string& text, const std::vector<std::string>& rewards) const {
    PostEvent(*_database, std::nullopt, EventKind::Global, MailEventName, GiftArgument(text, rewards, true));
}

std::optional<std::string> Operator::AddPromoCode(const std::string& code, const std::vector<std::string>& rewards,
                                                  bool replace) const {
    // The code is typed into the game, whose request is refused unless it is UTF-8, and trimmed of spaces and slashes.
    if (code.empty() || !IsPrintableText(code) || code.find('/') != std::string::npos ||
        std::ranges::any_of(DecodeUtf8(code), DrawsNothing))
        Fail("{} cannot be a promo code: a player could not type it. It needs letters, digits or signs, and no spaces, "
             "slashes or characters that do not show",
             QuoteText(code));
    const std::string gift = GiftArgument("", rewards, false);
    std::optional<std::string> replaced;
    _database->Transaction([&] {
        if (const auto old = _database->First("SELECT code, argument FROM promo_codes WHERE code = ?", {code})) {
            if (!replace)
                Fail("{} is a promo code already, giving {}; add --replace to give {} instead", (*old)[0].Text(),
                     RewardsOf((*old)[1].Text()), Join(rewards, " "));
            replaced = fmt::format("{} gave {}, and now gives {}", (*old)[0].Text(), RewardsOf((*old)[1].Text()),
                                   Join(rewards, " "));
        }
        _database->Run("INSERT OR REPLACE INTO promo_codes VALUES (?, ?)", {code, gift});
    });
    return replaced;
}

TimeSpan Operator::ParseHours(std::string_view text) {
    // Only digits and a point: a number reader would also take nan, inf, hexadecimal and exponents.
    const auto isDigits = [](std::string_view digits) {
        return !digits.empty() && std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t point = text.find('.');
    const bool isPlain = point == std::string_view::npos
                             ? isDigits(text)
                             : isDigits(text.substr(0, point)) && isDigits(text.substr(point + 1));
    constexpr double MaxHours = 1e5;
    if (!isPlain || ParseDouble(text) > MaxHours)
        Fail("{} is not a number of hours: write one from 0 to {:.0f}, such as 24 or 1.5", QuoteText(text), MaxHours);
    return TimeSpan::FromHours(ParseDouble(text));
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
