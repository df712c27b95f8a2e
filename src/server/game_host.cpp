/*
 * Prepares what a game talks to: it locks the data folder, loads the settings, then either starts
 * a server in this process or fills in the address and key of another. Both ways end in the same
 * settings, which callers get as a copy.
 */
#include "server/game_host.h"

#include "base/log.h"
#include "base/paths.h"
#include "server/database.h"
#include "server/http_server.h"
#include "server/operator.h"

namespace vm::server {
namespace {

Path ServerFolder() {
    return Paths::UserData() / "server";
}

FileLock LockDataFolder() {
    std::filesystem::create_directories(Paths::UserData());
    std::optional<FileLock> lock = FileLock::TryAcquire(Paths::UserData() / "lock");
    if (!lock)
        Fail("Vellmoor is already running with the saves in {}. Close that game first.", Paths::UserData().string());
    return std::move(*lock);
}

/// The game then starts from its local save and uploads it to a new database.
void SetDamagedDatabaseAside() {
    if (!Database::IsDamaged(ServerFolder()))
        return;
    // The write-ahead log and its index move with the database, since SQLite could take leftovers
    // for the new one's.
    for (const char* name : {"server.db", "server.db-wal", "server.db-shm"})
        if (std::filesystem::exists(ServerFolder() / name))
            Log::Warning("The server's database is damaged; kept as {}", SetFileAside(ServerFolder() / name).string());
}

std::string ReadSigningKey(const Path& file) {
    const std::optional<std::string> key = ReadFileText(file);
    if (!key)
        Fail("To play on another server, copy its signing.key to {}", file.string());
    return Trim(*key);
}

} // namespace

GameHost::GameHost() : GameHost(Options{}) {}

// The lock is the first member, so it is taken before the server opens its files and released
// after the server is gone.
GameHost::GameHost(const Options& options)
    : _lock(LockDataFolder()), _settings(kit::QuorvaneSettings::Load(Paths::Content() / "kit")) {
    if (options.serverUrl.empty()) {
        // Must precede the server, whose constructor already opens the database.
        SetDamagedDatabaseAside();
        _server = std::make_unique<HttpServer>(HttpServer::Options{.dataFolder = ServerFolder()});
        _settings.productionServers = {_server->Url()};
        _settings.signingKey = _server->SigningKey();
    } else {
        _settings.productionServers = {options.serverUrl};
        _settings.signingKey =
            ReadSigningKey(options.signingKeyFile.empty() ? Paths::UserData() / "signing.key" : options.signingKeyFile);
        _settings.caFile = options.caFile;
    }
}

// Defined here because deleting the server needs HttpServer's complete type, which the header only
// declares.
GameHost::~GameHost() = default;

Operator GameHost::GetOperator() const {
    if (!_server)
        Fail("This game plays on another server");
    return Operator(ServerFolder());
}

} // namespace vm::server
