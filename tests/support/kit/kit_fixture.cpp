/*
 * Runs the kit against an HTTP server in the same process, with a tiny game as the storage's
 * listener and a sink that keeps analytics records. The server starts first, because the settings
 * need its address and key. Time passes for the kit only when frames are played.
 */
#include "support/kit/kit_fixture.h"

#include "base/frame_loop.h"
#include "base/http.h"
#include "base/paths.h"
#include "kit/user_events.h"

namespace vm::test {

void Play(double seconds) {
    constexpr double frame = 0.125;
    // A frame of 0.125 adds up without rounding error, and a part of a frame counts as a whole
    // one: 0.5 seconds play 4 frames, 0.3 play 3.
    for (double played = 0; played < seconds; played += frame) {
        Http::WaitForReplies(20);
        FrameLoop::Tick(frame);
    }
}

void RecordingSink::Write(std::string_view service, std::string_view kind, Json::Members fields) {
    fields.emplace_back("source", fmt::format("{} {}", service, kind));
    records.emplace_back(std::move(fields));
}

std::vector<Json> RecordingSink::Find(std::string_view service, std::string_view kind) const {
    std::vector<Json> found = records;
    std::erase_if(found, [&](const Json& record) { return record["source"] != fmt::format("{} {}", service, kind); });
    return found;
}

void TinyGame::Save(std::string_view gold, std::int64_t progress) {
    if (!Require(save, "The save").Begin())
        Fail("The transaction was refused");
    save->Create("gold")->Write(ToBytes(gold));
    save->End(progress);
}

std::string TinyGame::Gold() const {
    const auto file = Require(save, "The save").Load("gold");
    return file ? std::string(AsText(*file->Data())) : "";
}

void TinyGame::InitializationSuccess(std::shared_ptr<IFilesystem> filesystem) {
    save = std::move(filesystem);
    // The text is dropped; the call is here to load the file from the filesystem just received.
    Gold();
}

void TinyGame::CurrentFSChanged(std::shared_ptr<IFilesystem> filesystem) {
    ++reloads;
    InitializationSuccess(std::move(filesystem));
}

KitFixture::KitFixture() : settings(kit::QuorvaneSettings::Load(Paths::Content() / "kit")) {
    Quorvane::Reset();
    StartServer();
    settings.productionServers = {server->Url()};
    settings.signingKey = server->SigningKey();
}

KitFixture::~KitFixture() {
    // Runs before the members go, so the kit is reset while its server and folders still exist.
    Quorvane::Reset();
}

void KitFixture::StartServer() {
    // The port that the server reports is kept and asked for again at the next start, so the
    // address in the settings stays good after a restart.
    port = server.emplace(server::HttpServer::Options{.dataFolder = serverFolder.Get(), .port = port}).Port();
}

void KitFixture::WipeServer() {
    StopServer();
    // Only the database goes, once the server that uses it has stopped; the rest of the folder
    // stays.
    std::filesystem::remove(serverFolder / "server.db");
    StartServer();
}

void KitFixture::StartKit() {
    // Preferences and user data are left alone, so the new kit finds what the last one stored.
    FrameLoop::Reset();
    Quorvane::Reset();
    Quorvane::Start(settings, services);
}

void KitFixture::Launch() {
    StartKit();
    game = {};
    kit::Storage::InitializeAsync(game);
    Play(0.5);
    Quorvane::UserEvents()->ProcessEvents([this](const std::vector<UserEvent>& batch) {
        AppendAll(game.events, batch);
        // One answer for each event of the batch, all of them true.
        return std::vector<bool>(batch.size(), true);
    });
    Play(0.25);
}

} // namespace vm::test
