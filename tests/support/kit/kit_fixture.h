#pragma once

#include "kit/analytics/analytics.h"
#include "kit/client/records.h"
#include "kit/services.h"
#include "kit/storage/storage.h"
#include "server/http_server.h"
#include "server/operator.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm::test {

/// Runs frames for that much virtual time, letting real HTTP keep up.
void Play(double seconds);

/// Keeps what the kit sends to the analytics services.
struct RecordingSink : kit::IAnalyticsSink {
    std::vector<Json> records;

    void Write(std::string_view service, std::string_view kind, Json::Members fields) override;
    std::vector<Json> Find(std::string_view service, std::string_view kind) const;
};

/// The smallest game that the storage can serve: it reads every file and remembers what it was told.
struct TinyGame : kit::IStorageListener {
    std::shared_ptr<IFilesystem> save;
    int reloads = 0;
    int requiredVersion = 0;
    std::vector<UserEvent> events;

    /// Saves the text as the file "gold".
    void Save(std::string_view gold, std::int64_t progress);
    /// Empty if there is no such file.
    std::string Gold() const;

    bool RequestNickname() const override { return true; }
    bool RequestUserEvents() const override { return true; }
    void InitializationSuccess(std::shared_ptr<IFilesystem> filesystem) override;
    void InitializationFailed(ErrorCode) override { Fail("The storage has stopped"); }
    void NeedToUpdateApp(int version) override { requiredVersion = version; }
    void NeedToSync() override { Save(Gold(), save->Progress()); }
    void CurrentFSChanged(std::shared_ptr<IFilesystem> filesystem) override;
};

/// The kit against a real server on loopback, both of which a test can stop and start.
class KitFixture : public testing::Test {
protected:
    KitFixture();
    ~KitFixture() override;

    void StartServer();
    void StopServer() { server.reset(); }
    /// Restarts it with an empty database.
    void WipeServer();
    server::Operator Operator() const { return server::Operator(serverFolder.Get()); }

    /// Ends the kit as a crash would and starts it again.
    void StartKit();
    /// That, and loads `game`, which finishes every user event.
    void Launch();

    Sandbox sandbox;
    TempFolder serverFolder;
    int port = 0;
    std::optional<server::HttpServer> server;
    kit::QuorvaneSettings settings;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    kit::KitServices services{.analytics = sink};
    TinyGame game;
};

} // namespace vm::test
