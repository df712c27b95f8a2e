#include "base/crypto.h"
#include "base/record.h"
#include "base/text.h"
#include "kit/storage/filesystem.h"
#include "server/endpoints.h"

namespace vm::server {
namespace {

using kit::SaveVerdict;

constexpr std::int64_t MaxFilesInGame = 256;
constexpr std::int64_t MaxSaveCounter = std::int64_t{1} << 60;
constexpr int MaxListedSaves = 100;
/// Besides the game they play, a player keeps the last games it replaced, so that a game started anew by mistake can
/// still be brought back; older ones go, or one device could fill the disk with games.
constexpr std::int64_t KeptReplacedGames = 2;

struct StoredGame {
    std::string id;
    std::string player;
    std::int64_t progress;
    std::int64_t saveCounter;
    Bytes lastUpload;
    bool isDeleted;
    /// Dropped to bound the player's games: only its id is left, so that its later uploads, which carry only what
    /// changed, are never stored as a whole game.
    bool isDropped = false;
};

std::optional<StoredGame> FindGame(Database& db, const std::string& id) {
    const auto found =
        db.First("SELECT player, progress, save_counter, last_upload, is_deleted FROM games WHERE id = ?", {id});
    if (!found) {
        const auto dropped = db.First("SELECT player FROM dropped_games WHERE id = ?", {id});
        if (!dropped)
            return std::nullopt;
        return StoredGame{.id = id, .player = dropped->front().Text(), .isDropped = true};
    }
    const Row& row = *found;
    return StoredGame{id, row[0].Text(), row[1].Int(), row[2].Int(), row[3].Binary(), row[4].Int() != 0};
}

std::optional<StoredGame> CurrentGame(const Context& context) {
    const auto row =
        context.db.First("SELECT game FROM players WHERE id = ? AND game NOT NULL", {context.session.player});
    return row ? FindGame(context.db, row->front().Text()) : std::nullopt;
}

std::optional<kit::GameSave> ReadGame(Database& db, const std::optional<StoredGame>& game) {
    if (!game || game->isDropped)
        return std::nullopt;
    const Row row = db.First("SELECT app_version, created_at, client_time, version "
                             "FROM games JOIN players ON players.id = player WHERE games.id = ?",
                             {game->id})
                        .value();
    kit::BlobMap files;
    for (const Row& file : db.Run("SELECT name, data FROM files WHERE game = ? ORDER BY rowid", {game->id}))
        files[file[0].Text()] = kit::MakeBlob(file[1].Binary());
    // The client copies this id into its local file, and looks for the prefixed form when it has no server.
    return kit::GameSave{._id = Guid::TryParse(game->id).value(),
                         .device_id = Quorvane::DevicePrefix() + game->player,
                         .app_version = row[0].TextOrNull(),
                         .created_at = row[1].Time(),
                         .client_timestamp = row[2].Time(),
                         .progress = game->progress,
                         .version = static_cast<std::uint32_t>(row[3].Int()),
                         .files = std::move(files),
                         .save_counter = game->saveCounter};
}

/// The same for every attempt at one upload. Request numbers will not do, as they restart with the game.
Bytes Fingerprint(kit::ReqSaveGame request) {
    request.timestamp = {};
    return HmacMd5(AsBytes("upload"), ToBson(request));
}

void ApplyChanges(Database& db, const std::string& game, const kit::SaveChanges& changes) {
    for (const auto& [name, data] : changes.ModifiedFiles) {
        if (!data || ContainsText(name, "#"))
            throw Refusal("A file has a bad name or no contents");
        db.Run("INSERT INTO files VALUES (?1, ?2, ?3) ON CONFLICT DO UPDATE SET data = ?3", {game, name, *data});
    }
    for (const std::string& name : changes.DeletedFiles)
        db.Run("DELETE FROM files WHERE game = ? AND name = ?", {game, name});
    const Row stored = db.First("SELECT count(*), sum(length(data)) FROM files WHERE game = ?", {game}).value();
    if (stored[0].Int() > MaxFilesInGame)
        throw Refusal("The save has too many files");
    // Thrown inside the transaction, so the stored game stays as it was.
    if (!stored[1].IsNull() && stored[1].Int() > MaxGameSize)
        throw Refusal(fmt::format("The save is too large: a game's files may hold {} MiB in all, and these would hold "
                                  "{:.1f} MiB",
                                  MaxGameSize >> 20, static_cast<double>(stored[1].Int()) / (1 << 20)),
                      413);
}

void Store(const Context& context, const Upload& upload, std::int64_t saveCounter, const std::string& owner) {
    const kit::ReqSaveGame& request = upload.request;
    const std::string id = request.game_id.ToString();
    // Stored file by file, a save is in the current layout at least.
    const std::uint32_t version = std::max(request.version, kit::FSMeta::FS_VERSION);
    // Past the player's other games even within one millisecond, as it is the order of their games that counts.
    const std::int64_t storedAt =
        context.db
            .First("SELECT max(?2, coalesce(max(stored_at) + 1, 0)) FROM games WHERE player = ?1", {owner, context.now})
            .value()[0]
            .Int();
    context.db.Run("INSERT INTO games (id, player, created_at, client_time, progress, version, save_counter, "
                   "last_upload, stored_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT DO UPDATE "
                   "SET client_time = ?4, progress = ?5, version = ?6, save_counter = ?7, last_upload = ?8, "
                   "stored_at = ?9",
                   {id, owner, context.now, request.timestamp, request.progress, version, saveCounter,
                    upload.fingerprint, storedAt});
    ApplyChanges(context.db, id, request.files);
}

/// Drops all but the last played of the games that the player's current one replaced, in the transaction that stored
/// it. A game is current from each of its uploads until another's, so the one stored last was played last, however
/// long ago it was made.
void DropReplacedGames(const Context& context, const std::string& current) {
    const auto dropped = context.db.Run("SELECT id FROM games WHERE player = ? AND id != ? "
                                        "ORDER BY stored_at DESC, rowid DESC LIMIT -1 OFFSET ?",
                                        {context.session.player, current, KeptReplacedGames});
    for (const Row& row : dropped) {
        const std::string id = row[0].Text();
        context.db.Run("DELETE FROM files WHERE game = ?", {id});
        context.db.Run("DELETE FROM games WHERE id = ?", {id});
        context.db.Run("INSERT OR IGNORE INTO dropped_games VALUES (?, ?)", {id, context.session.player});
    }
}

void StoreForOwner(const Context& context, const Upload& upload, const std::optional<StoredGame>& game) {
    context.RequireAdmin();
    if (!game || game->isDropped)
        throw Refusal("There is no such game", 404);
    // Ahead of the owner's counter, so that their game takes this save.
    Store(context, upload, std::max(game->saveCounter, upload.request.save_counter) + 1, game->player);
}

SaveVerdict StoreOwn(const Context& context, const Upload& upload, const std::optional<StoredGame>& game) {
    const kit::ReqSaveGame& request = upload.request;
    if (game && game->player != context.session.player)
        throw Refusal("That game is another player's");
    if (game && game->isDeleted)
        return SaveVerdict::StartAnew;
    // The game that it replaced takes over: that is the one the player played since. Without one the operator
    // deleted the player's games.
    if (game && game->isDropped)
        return CurrentGame(context) ? SaveVerdict::LoadServerSave : SaveVerdict::StartAnew;
    if (const auto current = CurrentGame(context); current && !request.force) {
        const bool isSameGame = game && game->id == current->id;
        const bool isStale = request.save_counter < current->saveCounter && current->lastUpload != upload.fingerprint;
        if (isSameGame ? isStale : current->progress > request.progress)
            return SaveVerdict::LoadServerSave;
    }
    Store(context, upload, request.save_counter + 1, context.session.player);
    context.db.Run("UPDATE players SET game = ? WHERE id = ?", {request.game_id.ToString(), context.session.player});
    DropReplacedGames(context, request.game_id.ToString());
    return SaveVerdict::Stored;
}

kit::Saves FindAdminSaves(const Context& context, const std::string& pattern, int count) {
    context.RequireAdmin();
    kit::Saves found;
    for (const Row& row : context.db.Run("SELECT id, name, comment, stored_at FROM admin_saves "
                                         "WHERE instr(lower(name), lower(?1)) OR instr(lower(comment), lower(?1)) "
                                         "ORDER BY rowid DESC LIMIT ?2",
                                         {pattern, std::clamp(count, 0, MaxListedSaves)}))
        found.saves.push_back({row[0].Binary(), row[1].Text(), row[2].Text(), row[3].Time()});
    return found;
}

} // namespace

kit::RespLoadGame LoadGame(Context& context, const kit::ReqLoadGame& request) {
    kit::RespLoadGame reply{.game = ReadGame(context.db, CurrentGame(context))};
    if (request.request_nickname)
        reply.nickname = context.db.First("SELECT nickname FROM players WHERE id = ?", {context.session.player})
                             .value()[0]
                             .TextOrNull();
    if (request.request_user_events)
        reply.user_events = DeliverEvents(context, false);
    return reply;
}

Upload Upload::FromJson(const Json& json) {
    auto request = vm::FromJson<kit::ReqSaveGame>(json);
    Bytes fingerprint = Fingerprint(request);
    return {std::move(request), std::move(fingerprint)};
}

kit::RespSaveGame SaveGame(Context& context, const Upload& upload) {
    const kit::ReqSaveGame& request = upload.request;
    if (request.game_id.IsEmpty() || request.save_counter < 0 || request.save_counter > MaxSaveCounter)
        throw Refusal("The save has a bad id or counter");
    const auto game = FindGame(context.db, request.game_id.ToString());
    kit::RespSaveGame reply;
    if (request.is_admin_save) {
        StoreForOwner(context, upload, game);
        return reply;
    }
    reply.result = StoreOwn(context, upload, game);
    if (reply.result == SaveVerdict::LoadServerSave)
        reply.game = ReadGame(context.db, CurrentGame(context));
    reply.has_events = HasNewEvents(context);
    return reply;
}

std::int64_t StoredGameSize(Database& db, const std::string& player) {
    // length() reads no more of a file than its size.
    const Row row =
        db.First("SELECT sum(length(data)) FROM files WHERE game = (SELECT game FROM players WHERE id = ?)", {player})
            .value();
    return row[0].IsNull() ? 0 : row[0].Int();
}

kit::GetGameResponse GetGame(Context& context, const kit::GetGameRequest& request) {
    context.RequireAdmin();
    // Written as in a player's support id.
    const Guid id = GuidExt::TryParse(request.GameId).value_or(Guid());
    return {.Game = ReadGame(context.db, FindGame(context.db, id.ToString()))};
}

kit::CheckGameActualityResponse CheckGameActuality(Context& context, const kit::CheckGameActualityRequest& request) {
    const auto game = CurrentGame(context);
    return {!game || (request.Progress >= game->progress && request.SaveCounter >= game->saveCounter)};
}

kit::Saves ListAdminSaves(Context& context, const kit::LastSavesReq& request) {
    return FindAdminSaves(context, "", request.count);
}

kit::Saves SearchAdminSaves(Context& context, const kit::SearchSavesReq& request) {
    return FindAdminSaves(context, request.pattern, MaxListedSaves);
}

kit::EmptyResponse StoreAdminSave(Context& context, const kit::SaveReq& request) {
    context.RequireAdmin();
    context.db.Run("INSERT INTO admin_saves VALUES (?, ?, ?, ?, ?)",
                   {SecureRandomBytes(12), request.name, request.comment, context.now, request.data});
    return {};
}

kit::Save LoadAdminSave(Context& context, const kit::LoadReq& request) {
    context.RequireAdmin();
    const auto row = context.db.First("SELECT data FROM admin_saves WHERE id = ?", {request.id});
    if (!row)
        throw Refusal("There is no such save", 404);
    return {row->front().Binary()};
}

} // namespace vm::server
