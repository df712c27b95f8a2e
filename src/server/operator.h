#pragma once

#include "base/date_time.h"
#include "base/files.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm::server {

class Database;

/// What the person who runs a server can do to it, whether it is running or not. Players are named by their device id,
/// and a reward is written "kind:count".
class Operator {
public:
    explicit Operator(const Path& dataFolder);

    struct Player {
        std::string deviceId;
        /// The device id as the list of players writes it, which names this player alone: the id itself when it is
        /// plain, else in quotes with what does not show escaped.
        std::string name;
        std::string nickname;
        bool isAdmin = false;
    };
    std::vector<Player> Players() const;
    /// The device id of the player that the text names, by their id or as the list writes it; with no text, of the
    /// only player there is. Throws when it names nobody, or could mean two players.
    std::string FindPlayer(std::string_view named) const;

    /// Arrives with the player's next save or launch. The mailbox shows only mail with rewards.
    void PostMail(const std::string& deviceId, const std::string& text, const std::vector<std::string>& rewards) const;
    /// Reaches every player, future ones too, at their next launch.
    void PostGlobalMail(const std::string& text, const std::vector<std::string>& rewards) const;
    /// Each player can redeem it once. A code that is there already is refused unless `replace`; then answers what it
    /// gave, and gives now.
    std::optional<std::string> AddPromoCode(const std::string& code, const std::vector<std::string>& rewards,
                                            bool replace = false) const;
    /// The game learns of it at its next launch. The player need not have played yet.
    void SetAdmin(const std::string& deviceId, bool admin = true) const;
    /// The player's game is told to start anew at its next save. The files stay in the database. Throws when the
    /// player has no game.
    void DeleteGame(const std::string& deviceId) const;
    /// Moves the server's clock, and with it every game's.
    void AdvanceClock(TimeSpan span) const;
    /// Hours written plainly, as digits with a point perhaps. Throws for anything else.
    static TimeSpan ParseHours(std::string_view text);

private:
    /// As the list writes it.
    std::string NameOf(const std::string& deviceId) const;

    std::shared_ptr<Database> _database;
};

} // namespace vm::server
