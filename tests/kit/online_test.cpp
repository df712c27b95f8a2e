/*
 * Runs the game and the kit against a server that the fixture can stop, start, wipe and operate
 * on. A test launches, saves or sends requests, and calls Play to let time pass so that requests
 * leave and replies are read. Many then launch again from an emptied save directory, where a value
 * can come from nowhere but the server. Callbacks push their results into the shared `answers`,
 * and `settings` has to be changed before the launch that is to use it.
 */
#include "base/http.h"
#include "kit/social.h"
#include "kit/storage/local_filesystem.h"
#include "kit/user_events.h"
#include "support/kit/kit_fixture.h"

namespace vm::test {
namespace {

using kit::Server;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

struct Online : KitFixture {
    /// Launches with no local files, so that what loads is what the server holds.
    void LaunchFromServer() {
        remove_all(kit::Filesystem::DirectoryFullPath());
        Launch();
    }
    // Leaves a transaction waiting for the server: the outcome lands in `answers` during a later
    // Play, not before this returns.
    void Commit(std::string_view gold) {
        game.save->Begin();
        game.save->Create("gold")->Write(ToBytes(gold));
        game.save->Commit([this](bool success) { answers.push_back(success); });
    }

    // Results in the order the callbacks ran; tests compare the order as well as the values.
    std::vector<bool> answers;
};

TEST_F(Online, SaveAndNicknameComeBackFromTheServer) {
    Launch();
    const Guid id = game.save->GameId();
    game.Save("1", 1);
    game.Save("2", 2);
    game.save->TrySetNickname("Рыцарь",
                              [&](bool accepted, const std::optional<std::string>&) { answers.push_back(accepted); });
    // The uploads and the nickname must reach the server before the local directory is emptied, or
    // they would be lost with it.
    Play(2);
    LaunchFromServer();
    EXPECT_EQ(game.save->GameId(), id);
    EXPECT_EQ(game.Gold(), "2");
    EXPECT_EQ(game.save->Nickname(), "Рыцарь");
    EXPECT_THAT(sandbox.log.errors, IsEmpty());
}

TEST_F(Online, LostRepliesCostNoSaveAndNoReload) {
    settings.simulateNetworkFailures = true;
    Launch();
    // With replies being lost the launch may end without a save, so this waits for at most 60
    // rounds, and the assertion after it stops the test before a null save is used.
    for (int wait = 0; wait < 60 && !game.save; ++wait)
        Play(1);
    ASSERT_TRUE(game.save);
    for (int progress = 1; progress <= 10; ++progress) {
        game.Save(std::to_string(progress), progress);
        Play(1.5);
    }
    Play(20);
    EXPECT_EQ(game.reloads, 0);
    // Shows that failures did occur during the run; without them the other checks would prove
    // nothing.
    EXPECT_THAT(sandbox.log.errors, Contains("Simulate network failure!"));

    settings.simulateNetworkFailures = false;
    LaunchFromServer();
    EXPECT_EQ(game.Gold(), "10");
}

TEST_F(Online, QuittingWritesTheSaveThatWasHeldBack) {
    Launch();
    game.Save("1", 1);
    // Same progress as the save before and no frame played between them, so this one is still held
    // back when Stop is called.
    game.Save("2", 1);
    Quorvane::Stop();
    // Has to be read before LaunchFromServer empties the directory. This checks the local copy,
    // the check after it the server's.
    EXPECT_EQ(*kit::Filesystem::FindOrCreate()->Load("gold")->Data(), ToBytes("2"));
    LaunchFromServer();
    EXPECT_EQ(game.Gold(), "2");
}

TEST_F(Online, FileDeletedInASaveThatWouldBeGroupedIsDeletedOnTheServer) {
    Launch();
    game.Save("1", 1);
    // Gets "gold" onto the server first, so that there is a file to delete. The save of "2" and
    // the deletion then follow with no frame between them.
    Play(1);
    game.Save("2", 2);
    game.save->Begin();
    game.save->Delete("gold");
    game.save->End(3);
    Play(1);
    LaunchFromServer();
    EXPECT_EQ(game.save->Progress(), 3);
    // A missing file reads as empty gold.
    EXPECT_EQ(game.Gold(), "");
}

TEST_F(Online, SaveBehindAnUploadInFlightSurvivesQuitting) {
    Launch();
    game.Save("in flight", 1);
    Play(0.1);
    game.Save("last", 1);
    Quorvane::Stop();
    // A plain Launch that keeps the local files: the save may come back from either side, as long
    // as it is the last one.
    Launch();
    EXPECT_EQ(game.Gold(), "last");
}

TEST_F(Online, GameWaitsForALateServerAndThenRunsOnItsClock) {
    // Puts the server two days ahead, so that its clock and the local one cannot be confused.
    Operator().AdvanceClock(TimeSpan::FromDays(2));
    StopServer();
    StartKit();
    Quorvane::OnServerInitialized([&](bool ready) { answers.push_back(ready); });
    Play(1);
    // Before the hello is answered, the local clock stands in for the server's.
    EXPECT_EQ(Server::CurrentTime(), Clock::Now());
    StartServer();
    Play(2);
    // The callback runs more than once: with false while no server answers, then with true once it
    // is up.
    EXPECT_THAT(answers, ElementsAre(false, true));

    const DateTime serverNow = Clock::Now().AddDays(2);
    // A jump of the local clock to 2030 must not carry the server's time along; it stays within a
    // second of local time plus two days as taken before the jump.
    Clock::Set(DateTime::FromDate(2030, 1, 1));
    EXPECT_NEAR((Server::CurrentTime() - serverNow).TotalSeconds(), 0, 1);
}

TEST_F(Online, HelloWalksOnToTheNextAddress) {
    // Placed first so that it is tried first, with the real server's address left behind it in the
    // list.
    settings.productionServers.insert(settings.productionServers.begin(), "http://127.0.0.1:1");
    Launch();
    EXPECT_TRUE(Server::IsInitialized());
}

TEST_F(Online, PlainHttpIsRefusedBeyondLoopback) {
    // The second only begins like a loopback address, and in the third "localhost:1" is user
    // information in front of the @. The host lies elsewhere in all three, so comparing the start
    // of the text would not be enough.
    for (const char* url : {"http://example.org", "http://127.0.0.1.example.org", "http://localhost:1@example.org"}) {
        settings.productionServers = {url};
        EXPECT_THROW(StartKit(), Error) << url;
    }
}

TEST_F(Online, ServerRestartRenewsTheSessionAndLosesNoRequest) {
    Launch();
    StopServer();
    game.Save("while away", 1);
    Play(3);
    StartServer();
    // Three requests at once, made with a session from before the restart: each must wait for the
    // new session and be answered exactly once.
    for (const char* name : {"One", "Two", "Three"})
        Server::ChangeNickname(name, [&](bool accepted) { answers.push_back(accepted); });
    // Longer than the ten seconds that a new hello waits after a session is lost.
    Play(13);
    EXPECT_THAT(answers, ElementsAre(true, true, true));
    LaunchFromServer();
    EXPECT_EQ(game.Gold(), "while away");
    EXPECT_THAT(sandbox.log.errors, IsEmpty());
}

TEST_F(Online, ReplyThatCannotBeTrustedFailsTheRequest) {
    Launch();
    Server::SendGetTimeRequest([&](const auto&) { answers.push_back(true); },
                               [&](const ServerError& error) {
                                   EXPECT_EQ(error.Kind, ServerErrorKind::ProtocolError);
                                   answers.push_back(false);
                                   // Asks for another try, yet `answers` ends with a single entry:
                                   // a ProtocolError is final whatever the callback returns.
                                   return true;
                               });
    // The request has left, signed with the right key.
    const_cast<kit::QuorvaneSettings&>(kit::QuorvaneSettings::Instance()).signingKey = "another";
    Play(3);
    EXPECT_THAT(answers, ElementsAre(false));
}

TEST_F(Online, CommitWaitsForTheServerAndIsGivenUpAfterThreeTries) {
    Launch();
    Commit("confirmed");
    // The transaction stays open until the server has answered.
    EXPECT_TRUE(game.save->Open());
    Play(1);
    StopServer();
    Commit("lost");
    // Time enough for three failed tries. The commit then answers false and its "lost" is rolled
    // back to the last confirmed gold.
    Play(5);
    EXPECT_THAT(answers, ElementsAre(true, false));
    EXPECT_EQ(game.Gold(), "confirmed");
}

TEST_F(Online, LateAnswerToACancelledCommitDoesNotLowerTheProgress) {
    Launch();
    Commit("committed");
    // Begin during a commit that awaits its answer cancels that commit and returns false, after
    // which the game can save as usual.
    EXPECT_FALSE(game.save->Begin());
    game.Save("later", 5);
    Play(1);
    // The answer to the cancelled commit arrives during the Play above and must leave the 5 of the
    // newer save in place.
    EXPECT_EQ(game.save->Progress(), 5);
    LaunchFromServer();
    EXPECT_EQ(game.Gold(), "later");
    // Giving way to a newer save is no fault; a transaction that was broken off is.
    EXPECT_THAT(sandbox.log.errors, IsEmpty());
    // Here the first transaction was still being written, not committed, so breaking it off is
    // logged as an error.
    game.save->Begin();
    EXPECT_FALSE(game.save->Begin());
    EXPECT_THAT(sandbox.log.errors, Contains(testing::HasSubstr("Cancel the last transaction")));
}

TEST_F(Online, NewerLocalSaveIsNotRefusedForItsCounter) {
    Launch();
    game.Save("0", 1);
    // Every confirmed commit moves the server's save counter on, while the progress stays behind
    // that of the file written below.
    for (const char* gold : {"1", "2", "3"}) {
        Play(1);
        Commit(gold);
    }
    Play(1);
    // A file with more progress, written before those commits were confirmed.
    const auto local = kit::Filesystem::FindOrCreate();
    // Stops the kit before the game writes to the file, so that "newest" stays local and the
    // server does not hear of it until the next launch.
    Quorvane::Reset();
    game.InitializationSuccess(local);
    game.Save("newest", 2);
    Launch();
    // Saves whatever the launch loaded, so the final check tells which save won, and the upload
    // gives the server its chance to refuse it.
    game.Save(game.Gold(), 3);
    Play(1);
    EXPECT_EQ(game.reloads, 0);
    EXPECT_EQ(game.Gold(), "newest");
}

TEST_F(Online, StaleSaveIsReplacedByTheOneAnAdminWrote) {
    Operator().SetAdmin(Quorvane::DeviceId());
    Launch();
    game.Save("mine", 1);
    Play(1);
    // The callback runs during the next Play. It edits the server's copy through a second game and
    // stores it, without touching the save being played.
    Server::GetGame(game.save->ID(), [](const std::optional<kit::GameSave>& fetched) {
        const auto copy = std::make_shared<kit::FilesystemGame>(fetched.value());
        TinyGame admin;
        admin.InitializationSuccess(copy);
        admin.Save("mended", 1);
        copy->Save(copy->FilesCollection());
    });
    Play(1);
    // Progress 2 is above the 1 of the mended save, and still the admin's version wins, with one
    // reload.
    game.Save("stale", 2);
    Play(1);
    EXPECT_EQ(game.reloads, 1);
    EXPECT_EQ(game.Gold(), "mended");
}

TEST_F(Online, ResetAndDeletionBothStartAnew) {
    Launch();
    game.Save("250", 9);
    kit::Storage::ResetCurrentFS();
    Play(1);
    // Launches with the local files kept, so the reset must have emptied the save itself.
    Launch();
    EXPECT_EQ(game.Gold(), "");
    EXPECT_EQ(game.save->Progress(), 0);

    const Guid id = game.save->GameId();
    Operator().DeleteGame(Quorvane::DeviceId());
    // The game is deleted while being played; this upload is what brings the client to a new game
    // id.
    game.Save("1", 1);
    Play(1);
    EXPECT_NE(game.save->GameId(), id);
}

TEST_F(Online, ADeletedGameStartsAnewAtLaunchThoughThePlayerSavesNothing) {
    Launch();
    game.Save("castle", 9);
    Play(1);
    const std::string deleted = game.save->ID();
    Operator().DeleteGame(Quorvane::DeviceId());

    Launch();
    EXPECT_EQ(game.reloads, 0) << "the server was asked before the game was handed a save";
    EXPECT_NE(game.save->ID(), deleted);
    EXPECT_EQ(game.Gold(), "");
    const Path saves = kit::Filesystem::DirectoryFullPath();
    EXPECT_TRUE(exists(saves / (deleted + ".data.deleted1"))) << "kept, out of the way";
    EXPECT_FALSE(exists(saves / (deleted + ".data")));

    // A second launch shows that the file set aside is not picked up again.
    Launch();
    EXPECT_EQ(game.Gold(), "");
    game.Save("new", 1);
    Play(1);
    LaunchFromServer();
    EXPECT_EQ(game.Gold(), "new");
}

TEST_F(Online, ALocalSaveThatTheServerLacksIsStoredBeforeTheGamePlaysIt) {
    Launch();
    game.Save("offline", 3);
    Play(1);
    const std::string id = game.save->ID();
    WipeServer();
    Launch();
    EXPECT_EQ(game.save->ID(), id);
    EXPECT_EQ(game.Gold(), "offline");
    EXPECT_EQ(game.reloads, 0);
    // Nothing is played between the two launches, so the upload has to be complete by the time the
    // first one returns.
    LaunchFromServer();
    EXPECT_EQ(game.save->ID(), id) << "the server was sent it though the game saved nothing";
    EXPECT_EQ(game.Gold(), "offline");
}

TEST_F(Online, MailAndPromoCodePayOnce) {
    Operator().AddPromoCode("SPRING", {"gold:50"});
    Operator().PostGlobalMail("Welcome", {"crystal:1"});
    Launch();
    Operator().PostMail(Quorvane::DeviceId(), "Sorry", {"crystal:5"});
    game.Save("1", 1);
    Play(1);
    ASSERT_THAT(game.events, SizeIs(2));
    EXPECT_EQ(game.events[1].Argument, R"({"reward_1":"crystal:5","description":"Sorry"})");
    // Hands in an event the game already has. It must not be paid twice: the 3 counted below are
    // two mails and one promo code.
    Quorvane::UserEvents()->AddUserEvents({game.events[1]});

    // The case of a code does not matter, so "SPRING" is refused as already used and "WINTER" as
    // unknown.
    for (const char* code : {"spring", "SPRING", "WINTER"}) {
        Quorvane::ActivatePromoCode(code, [&](bool accepted, const std::string&) { answers.push_back(accepted); });
        Play(1);
    }
    EXPECT_THAT(answers, ElementsAre(true, false, false));
    EXPECT_THAT(game.events, SizeIs(3));
    Launch();
    EXPECT_THAT(game.events, IsEmpty());
}

TEST_F(Online, LaunchLinkIsRedeemedAfterTheLoad) {
    Operator().AddPromoCode("GIFT", {"gold:50"});
    settings.launchUrl = "vellmoor://qvlink/GIFT/more";
    Launch();
    EXPECT_THAT(game.events, SizeIs(1));
    // The id keeps the slash that follows it and drops "more"; the code is found all the same.
    // Links without an id, with another host or without the scheme give nothing.
    EXPECT_EQ(kit::DeepLinkHandler::ParseLinkId(settings.launchUrl), "GIFT/");
    for (const char* link : {"vellmoor://qvlink/", "vellmoor://other/GIFT", "qvlink/GIFT"})
        EXPECT_FALSE(kit::DeepLinkHandler::ParseLinkId(link)) << link;
}

TEST_F(Online, AdminStoresFindsAndPlaysANamedSave) {
    Launch();
    EXPECT_EQ(Server::AdminRequests(), nullptr);
    Operator().SetAdmin(Quorvane::DeviceId());
    // Admin requests appear after a new launch, not at the moment the rights are granted.
    Launch();
    const auto& admin = Require(Server::AdminRequests(), "The admin requests");
    game.Save("250", 1);
    Quorvane::AdminSaveLoadProxy()->GetSaveData([&](const kit::FileMap& files) {
        admin.SaveSave("100% rich", "", kit::FileSerializationHelper::SerializeFilesToBinary(files), {});
    });
    admin.SaveSave("100 poor", "", {}, {});
    game.Save("3", 2);
    Play(1);
    // Just one of the two names contains "0%". If % were taken as a wildcard, "100 poor" would
    // match as well and there would be no single result.
    admin.SearchSaves("0%", [&](const std::vector<kit::SaveMeta>& found) {
        admin.LoadSave(Single(
                           found, [](auto&) { return true; }, "save")
                           .id,
                       [](const Bytes& data) { Quorvane::AdminSaveLoadProxy()->LoadSaveData(data); });
    });
    Play(1);
    EXPECT_EQ(game.Gold(), "250");
    // A loaded admin save is for playing: even progress 50 is not stored, and the next launch
    // brings back the player's own "3".
    game.Save("not kept", 50);
    Launch();
    EXPECT_EQ(game.Gold(), "3");
}

// Signs in at once and reports whatever `user` holds, so a test switches accounts by changing the
// id.
struct FakeStore : kit::ISocialPlatform {
    User user{true, "ann", "Ann"};

    void Activate() override {}
    void SignIn(std::function<void(bool, const std::string&)> done) override { done(true, ""); }
    User LocalUser() const override { return user; }
};

TEST_F(Online, UploadsGoOnAfterTheAccountChanges) {
    const auto store = std::make_shared<FakeStore>();
    services.social = store;
    settings.socialAuthenticate = true;
    Launch();
    EXPECT_EQ(kit::SocialManager::SocialId(), "ann");
    store->user.id = "bob";
    // Makes the manager notice the new id; the save that follows is made while the change is under
    // way.
    kit::SocialManager::ValidateSocial();
    game.Save("during the change", 1);
    Play(1);
    EXPECT_EQ(kit::SocialManager::SocialId(), "bob");
    LaunchFromServer();
    EXPECT_EQ(game.Gold(), "during the change");
}

TEST_F(Online, BadRequestsGetA4xxAndTheServerStaysUp) {
    // Path, headers, body size and expected status. 9 << 20 is 9 MiB, sent once with its length
    // declared and once chunked, where the size shows only as the body arrives.
    const std::tuple<std::string, HttpHeaders, std::size_t, int> cases[] = {
        {"/hello", {}, 0, 401},
        {"/../server.db", {}, 10, 404},
        {"/hello", {{"Content-Encoding", "gzip"}}, 10, 415},
        {"/hello", {{"Content-Type", "multipart/form-data; boundary=x"}}, 10, 415},
        {"/games/save", {}, 9 << 20, 413},
        {"/games/save", {{"Transfer-Encoding", "chunked"}}, 9 << 20, 413}};
    for (const auto& [path, headers, size, expected] : cases) {
        int status = 0;
        // Goes past the kit, so the request carries no session or signature. `status` starts at 0,
        // which keeps a missing reply from passing for an expected one.
        Http::Post({server->Url() + path, headers, Bytes(size)},
                   [&](const HttpResponse& reply) { status = reply.status; });
        Play(0.1);
        EXPECT_EQ(status, expected) << path;
    }
    Launch();
    EXPECT_TRUE(Server::IsInitialized());
}

} // namespace
} // namespace vm::test
