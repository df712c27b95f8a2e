/*
 * Checks when the client repeats, renews, signs or gives up a request, by running it against small
 * HTTP servers inside the test. ScriptedServer answers on its own threads and records what
 * arrives; the test thread plays frames, which is when the client sends and reads replies, and
 * then takes the record to compare it. Retries replaces the fixture's server with the scripted
 * one, and SaveUploads adds a launched game whose uploads are decoded. Take also empties the
 * record, so each call begins a new phase of a test.
 */
#include "base/frame_loop.h"
#include "base/http.h"
#include "base/record.h"
#include "kit/client/envelope.h"
#include "kit/client/server.h"
#include "kit/storage/local_filesystem.h"
#include "support/kit/kit_fixture.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace vm::test {
namespace {

using kit::Server;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

/// A server that gives each hello a new session, "s1" first, and answers each other request with the next status it was
/// given, or else with its clock.
class ScriptedServer {
public:
    // One request as it arrived, kept raw so that a test can work out the signature again.
    // `session` is the Authorization header; a header that was not sent reads as empty.
    struct Seen {
        std::string path;
        std::string requestId;
        std::string signature;
        std::string session;
        Bytes body;
    };

    explicit ScriptedServer(std::string key) : _key(std::move(key)) {
        _http.Post(".*",
                   [this](const httplib::Request& request, httplib::Response& response) { Answer(request, response); });
        // A connection kept open would hold up stopping for seconds.
        _http.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so the port is known and stays fixed from here
        // on.
        _port = _http.bind_to_any_port("127.0.0.1");
        _listener = std::thread([this] { _http.listen_after_bind(); });
        // Once the constructor returns the server accepts requests, and stop() has a running
        // server to stop.
        while (!_http.is_running())
            std::this_thread::yield();
    }
    ~ScriptedServer() {
        // The listener returns only after stop(), so joining first would wait forever. The join
        // itself is needed because destroying a running std::thread ends the program.
        _http.stop();
        _listener.join();
    }

    std::string Url() const { return fmt::format("http://127.0.0.1:{}", _port); }
    // Replaces what was left of an earlier script. One status is used up by each request other
    // than a hello, and a spent script means 200: after {502, 503} three requests get 502, 503 and
    // 200.
    void Script(std::initializer_list<int> statuses) {
        const std::scoped_lock lock(_mutex);
        _statuses.assign(statuses);
    }
    /// From now on a request on that path that is answered with 200 gets this reply.
    void ReplyTo(const std::string& path, Bytes body) {
        const std::scoped_lock lock(_mutex);
        _replies[path] = std::move(body);
    }
    /// Forgets what it has seen and answers what it saw.
    std::vector<Seen> Take() {
        const std::scoped_lock lock(_mutex);
        // Leaves the list empty, so a later call returns just what came since.
        return std::exchange(_seen, {});
    }
    /// A request on its way takes real time to arrive, however busy the machine is.
    void AwaitRequests(std::size_t count) {
        std::unique_lock lock(_mutex);
        // Gives up after 20 seconds without failing; the caller finds out from what Take returns.
        _arrived.wait_for(lock, std::chrono::seconds(20), [&] { return _seen.size() >= count; });
    }

private:
    void Answer(const httplib::Request& request, httplib::Response& response) {
        // Held for the whole answer, so requests are handled one after another and the entry added
        // here stays the last one until the reply is made.
        const std::scoped_lock lock(_mutex);
        // Recorded before the reply goes out: once the client has an answer, Take is sure to show
        // its request.
        _seen.push_back({request.path, request.get_header_value(kit::REQUEST_ID_HEADER),
                         request.get_header_value(kit::SIGN_HEADER), request.get_header_value("Authorization"),
                         ToBytes(request.body)});
        _arrived.notify_all();
        // A hello leaves the script alone, so a renewed session does not shift the statuses meant
        // for other requests. Its reply is signed with an empty session, since the client has none
        // yet.
        if (request.path == "/hello") {
            const kit::HelloResponsePacket hello{.sid = fmt::format("s{}", ++_sessions),
                                                 .time = DateTime::FromDate(2027, 3, 10),
                                                 .UpdateStatus = UpdateStatus::NoUpdates};
            return Reply(response, ToBson(hello), "");
        }
        const int status = _statuses.empty() ? 200 : _statuses.front();
        if (!_statuses.empty())
            _statuses.pop_front();
        // Failures go out unsigned, with the status as text that tests find again in the error.
        // The comma expression ends in void so that it can be returned.
        if (status != 200)
            return response.set_content(fmt::format("status {}", status), "text/plain"), void(response.status = status);
        const auto scripted = _replies.find(request.path);
        // Signed with the session this request came with, as the client will check it. The default
        // time is a day later than the hello's, which lets a test tell which of the two set the
        // clock.
        Reply(response,
              scripted != _replies.end() ? scripted->second
                                         : ToBson(kit::GetTimeResponse{DateTime::FromDate(2027, 3, 11)}),
              _seen.back().session);
    }
    // The signature covers the body and the session together, so a reply made for one session does
    // not pass in another.
    void Reply(httplib::Response& response, const Bytes& body, std::string_view sid) const {
        response.set_header(kit::SIGN_HEADER, kit::SignRequest(_key, body, sid));
        response.set_content(std::string(AsText(body)), "application/octet-stream");
    }

    std::string _key;
    httplib::Server _http;
    int _port = 0;
    std::thread _listener;
    // Guards the script, the replies, the session count and the record, which the test thread and
    // the server's threads share.
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::deque<int> _statuses;
    std::map<std::string, Bytes> _replies;
    // Raised before use, so the first session is "s1" and a renewed one "s2".
    int _sessions = 0;
    std::vector<Seen> _seen;
};

struct Retries : KitFixture {
    // Built after the KitFixture base, whose settings already hold the signing key; both sides
    // therefore sign alike.
    ScriptedServer scripted{settings.signingKey};
    std::vector<std::string> outcomes;

    Retries() {
        // Takes the real server away and leaves the scripted one as the sole address. It must
        // happen before the kit starts.
        StopServer();
        settings.productionServers = {scripted.Url()};
    }
    /// Asks for the time; the error callback answers `retry`.
    void Ask(bool retry = true) {
        // Each failed try adds an entry such as "ConnectionError:502:status 502", and success adds
        // "ok", so `outcomes` tells the whole history of a request.
        Server::SendGetTimeRequest([this](const kit::GetTimeResponse&) { outcomes.emplace_back("ok"); },
                                   [this, retry](const ServerError& error) {
                                       outcomes.push_back(error.ToString());
                                       return retry;
                                   });
    }
};

TEST_F(Retries, RequestsMadeBeforeTheHelloLeaveAfterItWithItsSession) {
    StartKit();
    // Both are made before a frame has played, so there is no session yet and they have to queue
    // behind the hello.
    Ask();
    Ask();
    Play(1);
    const auto seen = scripted.Take();
    ASSERT_THAT(seen, SizeIs(3));
    EXPECT_EQ(seen[0].path, "/hello");
    EXPECT_EQ(seen[0].session, "") << "the hello has no session to send";
    EXPECT_EQ(seen[0].signature, kit::SignRequest(settings.signingKey, seen[0].body, ""));
    // The two may arrive in either order. A set sorts their numbers, which must follow directly on
    // the hello's.
    std::set<int> numbers;
    for (const auto& request : {seen[1], seen[2]}) {
        EXPECT_EQ(request.path, "/gettime");
        EXPECT_EQ(request.session, "s1");
        EXPECT_EQ(request.signature, kit::SignRequest(settings.signingKey, request.body, "s1"));
        numbers.insert(ParseInt(request.requestId));
    }
    const int hello = ParseInt(seen[0].requestId);
    EXPECT_THAT(numbers, ElementsAre(hello + 1, hello + 2));
    EXPECT_THAT(outcomes, ElementsAre("ok", "ok"));
}

TEST_F(Retries, OnlyABusyServerIsAskedAgainAndAlwaysWithTheSameRequest) {
    StartKit();
    Play(1);
    scripted.Take();

    // Three failures and then the default 200 make four attempts. All carry the same id and
    // signature, and the caller hears of every failure.
    scripted.Script({502, 503, 503});
    Ask();
    Play(5);
    const auto seen = scripted.Take();
    ASSERT_THAT(seen, SizeIs(4));
    for (const auto& attempt : seen) {
        EXPECT_EQ(attempt.requestId, seen[0].requestId);
        EXPECT_EQ(attempt.signature, seen[0].signature);
    }
    EXPECT_THAT(outcomes, ElementsAre("ConnectionError:502:status 502", "ConnectionError:503:status 503",
                                      "ConnectionError:503:status 503", "ok"));

    // Refusals are final whatever the caller answers; a busy server is not asked again if the caller gives up.
    const std::pair<int, bool> finals[] = {{500, true}, {504, true}, {404, true}, {502, false}};
    for (const auto& [status, retry] : finals) {
        outcomes.clear();
        scripted.Script({status});
        Ask(retry);
        // Long enough for a second attempt to show up if one were made.
        Play(3);
        EXPECT_THAT(scripted.Take(), SizeIs(1)) << status;
        EXPECT_THAT(outcomes,
                    ElementsAre(fmt::format("{}:{}:status {}", status == 502 ? "ConnectionError" : "ProtocolError",
                                            status, status)));
    }
}

TEST_F(Retries, LostSessionIsRenewedAndTheRequestSignedForTheNewOne) {
    StartKit();
    Play(1);
    scripted.Take();

    // A 403 tells the client that its session is gone.
    scripted.Script({403});
    Ask();
    Play(9);
    EXPECT_THAT(scripted.Take(), SizeIs(1)) << "a new hello waits for ten seconds";
    // Nine and three make twelve seconds, past the ten that the new hello waits.
    Play(3);
    const auto seen = scripted.Take();
    ASSERT_THAT(seen, SizeIs(2));
    EXPECT_EQ(seen[0].path, "/hello");
    EXPECT_EQ(seen[1].session, "s2");
    EXPECT_EQ(seen[1].signature, kit::SignRequest(settings.signingKey, seen[1].body, "s2"));
    // The 403 is handled inside the client: the caller's error callback does not run, and the one
    // answer it gets is "ok".
    EXPECT_THAT(outcomes, ElementsAre("ok"));
}

std::vector<std::string> PathsOf(const std::vector<ScriptedServer::Seen>& seen) {
    std::vector<std::string> paths;
    for (const auto& request : seen)
        paths.push_back(request.path);
    return paths;
}

TEST_F(Retries, ServerClockIsPolledOnlyWhenAskedAndNeverWhileTheGameStands) {
    settings.syncTimeInterval = 2;
    // Off first, then on, with the kit started anew for each setting.
    for (const bool sync : {false, true}) {
        settings.syncServerTime = sync;
        StartKit();
        Play(1);
        scripted.Take();
        // With the second before it this makes 7.9 seconds: room for three intervals of two, but
        // not for a fourth.
        Play(6.9);
        // The parentheses matter: they build that many copies of the path, so an empty list is
        // expected with polling off.
        EXPECT_EQ(PathsOf(scripted.Take()), std::vector<std::string>(sync ? 3 : 0, "/gettime")) << sync;
    }
    EXPECT_EQ(Server::CurrentTime().Date(), DateTime::FromDate(2027, 3, 11)) << "the poll's answer set the clock";

    // Ten seconds would hold five polls; with game time standing still none may leave. The scale
    // belongs to FrameLoop rather than to this test's settings, so it is put back.
    FrameLoop::SetTimeScale(0);
    Play(10);
    FrameLoop::SetTimeScale(1);
    EXPECT_THAT(scripted.Take(), SizeIs(0));
}

TEST_F(Retries, UnansweredPollIsRetriedAloneUntilTheServerIsBack) {
    settings.syncServerTime = true;
    settings.syncTimeInterval = 2;
    StartKit();
    Play(1);
    scripted.Take();
    scripted.Script({502, 502, 502});
    Play(6.5);
    const auto seen = scripted.Take();
    // Four attempts are certain, three refused and one answered. More are allowed, since the next
    // poll may already have left.
    ASSERT_GE(seen.size(), 4u);
    for (std::size_t attempt = 1; attempt < 4; ++attempt)
        EXPECT_EQ(seen[attempt].requestId, seen[0].requestId) << "a poll came while the first was unanswered";
    // Twice the interval, so at least one new poll falls into it.
    Play(4);
    EXPECT_THAT(scripted.Take(), testing::Not(SizeIs(0))) << "polls go on once it was answered";
}

TEST_F(Retries, ReplyThatCarriesTheServersTimeSetsTheClock) {
    StartKit();
    Play(1);
    const DateTime later = DateTime::FromDate(2031, 5, 6);
    kit::BaseResponse reply{.Time = later};
    // Raised by hand, as if a request had completed. The clock follows the reply's Time, whichever
    // path it came from.
    Quorvane::RequestCompleted()({"/raitings/get-room", &reply});
    EXPECT_NEAR((Server::CurrentTime() - later).TotalSeconds(), 0, 1);
    // A reply without a time, and then a completion without any reply, must both leave the clock
    // as it was.
    reply.Time.reset();
    Quorvane::RequestCompleted()({"/raitings/get-room", &reply});
    Quorvane::RequestCompleted()({"/gettime", nullptr});
    EXPECT_NEAR((Server::CurrentTime() - later).TotalSeconds(), 0, 1);
}

/// The player's save, uploaded to the scripted server, which takes every upload that it answers with 200.
struct SaveUploads : Retries {
    // Runs after the Retries constructor, so the launch already goes to the scripted server. What
    // the launch sent is dropped.
    SaveUploads() {
        Launch();
        scripted.Take();
    }
    /// Plays until a request has left and stops before its answer is read.
    void PlayUntilOnTheWire() {
        // At most 16 steps of 0.125, two seconds of play. It stops at the first step that leaves a
        // request pending, because a further one could read the answer.
        for (int frame = 0; frame < 16 && Http::PendingCount() == 0; ++frame)
            Play(0.125);
        ASSERT_EQ(Http::PendingCount(), 1u);
    }
    // Uploads in order of arrival, with their request ids. Requests to other paths are thrown away
    // along with them.
    std::vector<std::pair<std::string, kit::ReqSaveGame>> TakeUploads() {
        std::vector<std::pair<std::string, kit::ReqSaveGame>> uploads;
        for (const auto& request : scripted.Take())
            if (request.path == "/games/save")
                uploads.emplace_back(request.requestId, FromBson<kit::ReqSaveGame>(request.body));
        return uploads;
    }

    std::vector<bool> answers;
};

TEST_F(SaveUploads, OneRequestAtATimeWithLaterSavesMergedBehindItUnlessTheyWouldUnforceIt) {
    // Leaves the transaction open; `commit` has to follow to send it.
    const auto write = [this](const std::map<std::string, std::string>& files) {
        ASSERT_TRUE(game.save->Begin());
        for (const auto& [name, text] : files)
            game.save->Create(name)->Write(ToBytes(text));
    };
    const auto commit = [this](bool force) {
        game.save->Commit([this](bool success) { answers.push_back(success); }, std::nullopt, force);
    };
    using Upload = std::pair<bool, std::map<std::string, std::string>>;
    // What is saved, and the uploads it must lead to, in order: the force flag and the files with
    // their text.
    struct Case {
        const char* name;
        std::function<void()> saves;
        std::vector<Upload> uploads;
    };
    const Case cases[] = {
        {"a forced commit behind an ordinary save that has not left",
         [&] {
             game.Save("1", 1);
             write({{"gems", "5"}});
             commit(true);
         },
         {{true, {{"gems", "5"}, {"gold", "1"}}}}},
        {"an ordinary save behind a forced commit that has not left",
         [&] {
             write({{"gold", "2"}});
             commit(true);
             // The commit gives way to the game's next save, as when the game goes to the background.
             game.save->Begin();
             game.Save("3", 1);
         },
         {{true, {{"gold", "2"}}}, {false, {{"gold", "3"}}}}},
        {"a save while one is on the wire",
         [&] {
             game.Save("4", 1);
             PlayUntilOnTheWire();
             game.Save("5", 2);
         },
         {{false, {{"gold", "4"}}}, {false, {{"gold", "5"}}}}},
    };
    for (const Case& test : cases) {
        // Every case starts a new game, so its save counter begins at 0 again.
        remove_all(kit::Filesystem::DirectoryFullPath());
        Launch();
        TakeUploads();
        answers.clear();
        test.saves();
        Play(2);

        std::vector<Upload> uploads;
        std::int64_t counter = 0;
        for (const auto& [id, upload] : TakeUploads()) {
            // Works on the element just added, so filling `files` fills the list. The map's type
            // is written out because emplace_back cannot deduce it from empty braces.
            auto& [force, files] = uploads.emplace_back(upload.force, std::map<std::string, std::string>());
            for (const auto& [name, data] : upload.files.ModifiedFiles)
                files[name] = AsText(*data);
            // Expects 0 for the first upload and 1 for the second. The second can carry 1 only if
            // it was made after the answer to the first was read.
            EXPECT_EQ(upload.save_counter, counter++) << test.name << ": sent after the answer before it";
        }
        EXPECT_EQ(uploads, test.uploads) << test.name;
        // Holds for an empty list too, as in the last case, which commits nothing.
        EXPECT_THAT(answers, testing::Each(true)) << test.name;
    }
}

TEST_F(SaveUploads, CommitWithNothingNewJoinsTheUploadOnTheWireAndHasTriesOfItsOwn) {
    struct Case {
        const char* name;
        std::function<void(IFilesystem&)> queue;
        std::function<void(IFilesystem&, std::function<void(bool)>)> commit;
        // The force flag expected once the commit has joined. The upload already on the wire is
        // unforced in both cases.
        bool forced;
    };
    const Case cases[] = {
        {"a commit that only raises the progress", [this](IFilesystem&) { game.Save("1", 1); },
         [](IFilesystem& save, auto done) { save.Commit(done, save.Progress() + 1); }, false},
        // Forced, and with no file left to send.
        {"a forced commit of a save just erased", [](IFilesystem&) { kit::Storage::ResetCurrentFS(); },
         [](IFilesystem& save, auto done) { save.Commit(done, std::nullopt, true); }, true},
    };
    for (const Case& test : cases) {
        Launch();
        game.Save("0", 1);
        Play(1);
        answers.clear();
        TakeUploads();

        // Three failures give up a commit: counted from when it joined the upload, not from the upload's first try.
        scripted.Script({502, 502, 502, 200});
        test.queue(*game.save);
        PlayUntilOnTheWire();
        // True, because the upload on the wire comes from an ordinary save and leaves no
        // transaction open.
        ASSERT_TRUE(game.save->Begin()) << test.name;
        test.commit(*game.save, [this](bool success) { answers.push_back(success); });
        Play(6);

        EXPECT_THAT(answers, ElementsAre(true)) << test.name;
        const auto uploads = TakeUploads();
        ASSERT_EQ(uploads.size(), 4u) << test.name;
        const auto& [firstId, first] = uploads[0];
        EXPECT_FALSE(first.force) << test.name;
        // The first try has an id of its own, and the other three share a new one. Files and
        // progress match the first try, so beyond the id just the force flag may differ.
        for (std::size_t again = 1; again < uploads.size(); ++again) {
            const auto& [id, upload] = uploads[again];
            EXPECT_NE(id, firstId) << test.name << ": sent as a new request";
            EXPECT_EQ(id, uploads[1].first) << test.name << ": and always as the same one";
            EXPECT_EQ(upload.force, test.forced) << test.name;
            EXPECT_EQ(upload.progress, first.progress) << test.name;
            EXPECT_EQ(ToBson(upload.files), ToBson(first.files)) << test.name;
        }
        // The answer has closed the transaction, so the game can begin another.
        EXPECT_FALSE(game.save->Open()) << test.name;
    }
}

TEST_F(SaveUploads, SaveToGoOnWithThatCannotBeReadLeavesTheGameSavingWhatItHas) {
    game.Save("1", 1);
    Play(1);
    // Missing its files, which the save being played cannot be replaced by.
    const kit::RespSaveGame refusal{.result = kit::SaveVerdict::LoadServerSave,
                                    .game = kit::GameSave{._id = Guid::New(), .version = kit::FSMeta::FS_VERSION}};
    // Set after the first save was accepted, so the refusal meets "2" and "3". The verdict asks
    // the client to load the server's save, but the one that comes with it cannot be read.
    scripted.ReplyTo("/games/save", ToBson(refusal));
    game.Save("2", 2);
    Play(1);
    game.Save("3", 3);
    Play(1);

    EXPECT_EQ(game.reloads, 0);
    EXPECT_THAT(sandbox.log.errors, Contains(HasSubstr("invalid data from server")));
    EXPECT_EQ(*kit::Filesystem::FindOrCreate()->Load("gold")->Data(), ToBytes("3"));
    // One upload for each save: "1" taken, "2" and "3" refused.
    EXPECT_THAT(TakeUploads(), SizeIs(3)) << "and goes on offering its uploads";
}

/// Takes connections and never answers.
class SilentServer {
public:
    // There is no accept call on purpose: the system completes connections into the listening
    // queue by itself, so a client connects, sends its request and waits.
    SilentServer() : _socket(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
        socklen_t size = sizeof address;
        // The order matters: binding to port 0 lets the system choose a port, and getsockname then
        // writes the chosen one back into `address`, from which the URL is made.
        if (bind(_socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(_socket, 8) != 0 ||
            getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            Fail("Cannot listen");
        _url = fmt::format("http://127.0.0.1:{}", ntohs(address.sin_port));
    }
    // The object owns the socket, and a copy would close it a second time.
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    ~SilentServer() { close(_socket); }

    const std::string& Url() const { return _url; }

private:
    int _socket;
    std::string _url;
};

TEST_F(Retries, HelloThatGetsNoAnswerIsGivenUpAfterTenSecondsOfGameTime) {
    const SilentServer silent;
    // The silent address goes first, so the hello reaches the scripted server only after it has
    // been given up here.
    settings.productionServers.insert(settings.productionServers.begin(), silent.Url());
    StartKit();
    // Frames come faster than real time here, so only the game's clock can run out.
    const auto playQuickly = [](double seconds) {
        for (double played = 0; played < seconds; played += 0.125) {
            // Gives replies a brief moment of real time before each step of the game's clock; 9.5
            // seconds of play take 76 such steps.
            Http::WaitForReplies(0.005);
            FrameLoop::Tick(0.125);
        }
    };
    playQuickly(9.5);
    EXPECT_THAT(scripted.Take(), SizeIs(0));
    // Brings the total to 10.5 seconds, just past the limit of ten.
    playQuickly(1);
    // The second hello has been sent but may not have arrived, since hardly any real time has
    // passed. Taking the record at once could find it empty.
    scripted.AwaitRequests(1);
    EXPECT_THAT(scripted.Take(), SizeIs(1)) << "the hello went on to the next address";
    // Lets the client read the answer to that hello, which completes the start.
    Play(1);
    EXPECT_TRUE(Server::IsInitialized());
}

} // namespace
} // namespace vm::test
