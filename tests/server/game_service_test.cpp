/*
 * Drives the game service in-process: a client packs a request as BSON, signs it with its session
 * id and hands it straight to Handle, so tests see the same statuses and bodies a device would.
 * The fixture gives each of its tests a new folder, shared by the service and the operator's tool,
 * with two players already signed in. Some tests open a second database connection on that folder
 * to check what was really stored. Time moves through the settable Clock, and the steps within a
 * test build on one another, so their order matters.
 */
#include "base/record.h"
#include "kit/client/envelope.h"
#include "server/database.h"
#include "server/game_service.h"
#include "server/operator.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm::server {
namespace {

using namespace kit;
using enum SaveVerdict;
using testing::IsEmpty;
using testing::SizeIs;

/// One player's session, speaking to the service without sockets.
struct Client {
    GameService& service;
    std::string sid;
    Guid game = Guid::New();

    // The hello goes out while sid is still empty, so it is signed for no session; the sid in its
    // reply then signs this client's later requests.
    Client(GameService& service, std::string device) : service(service) {
        sid = Ask<HelloResponsePacket>("hello", HelloRequestPacket{.DeviceId = std::move(device)}).sid.value();
    }
    // Signs whatever bytes it is given, which lets a test send a malformed body that still passes
    // the signature check. The key must match the one the fixture gives the service.
    Reply SendBytes(std::string path, const Bytes& body) const {
        return service.Handle({std::move(path), body, SignRequest("key", body, sid), sid});
    }
    Reply Send(std::string path, const auto& request) const { return SendBytes(std::move(path), ToBson(request)); }
    // Accepts nothing but status 200, so a test that expects a refusal uses Send and looks at the
    // status itself. A 200 may still carry a negative verdict, such as LoadServerSave, inside the
    // response.
    template <class Response>
    Response Ask(std::string path, const auto& request) const {
        const Reply reply = Send(std::move(path), request);
        if (reply.status != 200)
            Fail("{}: {}", reply.status, AsText(reply.body));
        return FromBson<Response>(reply.body);
    }

    // The one file uploaded holds its own name as content, so a test can tell from returned bytes
    // which file they came from. The game id is read at the time of the call: changing the game
    // member makes the next upload belong to another game.
    ReqSaveGame Upload(std::int64_t counter, std::int64_t progress, std::string name = "userSave") const {
        return {game, Clock::Now(), progress, 5, false, counter, false, {{{name, MakeBlob(ToBytes(name))}}}};
    }
    SaveVerdict Save(const ReqSaveGame& upload) const { return Ask<RespSaveGame>("games/save", upload).result; }
    RaitingsGetRoomResponse Room() const {
        return Ask<RaitingsGetRoomResponse>("/raitings/get-room", RaitingsGetRoomRequest{"boss_fight"});
    }
    void Score(int points) const {
        Ask<EmptyResponse>("/raitings/set-points", RaitingsSetPointsRequest{"boss_fight", 1, points});
    }
    std::vector<UserEvent> Events() const {
        return Ask<GetUserEventsResponse>("event-system/get-user-events", EmptyRequest{}).UserEvents;
    }
};

/// What the work threw, or nothing.
std::string FailureOf(const std::function<void()>& work) {
    // Catches Error alone, so an exception of another kind still fails the test. An empty result
    // stands for success.
    try {
        work();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// Members are built in the order declared, and that order is needed: the service and operator take
// the sandbox's folder, and both clients call the service from their constructors.
struct Service : testing::Test {
    test::Sandbox sandbox;
    GameService service{sandbox.folder.Get(), "key"};
    Operator owner{sandbox.folder.Get()};
    Client ann{service, "ann"};
    Client bob{service, "bob"};
};

TEST_F(Service, SaveVerdicts) {
    EXPECT_EQ(ann.Save(ann.Upload(0, 10)), Stored) << "the first";
    // The resent upload carries a later time than the first, yet the same counter and progress,
    // and is still taken as the same one.
    Clock::Advance({1000});
    EXPECT_EQ(ann.Save(ann.Upload(0, 10)), Stored) << "again after a lost reply";
    EXPECT_EQ(ann.Save(ann.Upload(0, 11)), LoadServerSave) << "a stale counter";
    EXPECT_EQ(ann.Save(ann.Upload(1, 0)), Stored) << "a reset";
    EXPECT_EQ(ann.Save(ann.Upload(7, 20)), Stored) << "a counter that ran ahead";
    // Counter 0 is far behind the 7 just stored and would be stale; force alone gets it through.
    ReqSaveGame forced = ann.Upload(0, 21);
    forced.force = true;
    EXPECT_EQ(ann.Save(forced), Stored);

    // Swaps in a new game id and keeps the old one for comparison. A new game replaces the stored
    // one only with enough progress: the server holds 21, so 20 is refused and answered with the
    // first game, while 22 is stored.
    const Guid first = std::exchange(ann.game, Guid::New());
    const auto refused = ann.Ask<RespSaveGame>("games/save", ann.Upload(0, 20));
    EXPECT_EQ(refused.result, LoadServerSave) << "a new game with less progress";
    EXPECT_EQ(refused.game.value()._id, first);
    EXPECT_EQ(ann.Save(ann.Upload(0, 22)), Stored);

    // The last upload had counter 0, so a device that is up to date now stands at 1, and one still
    // at 0 is behind.
    const auto isActual = [&](std::int64_t counter) {
        return ann.Ask<CheckGameActualityResponse>("games/check-game-actuality", CheckGameActualityRequest{22, counter})
            .IsActual;
    };
    EXPECT_TRUE(isActual(1));
    EXPECT_FALSE(isActual(0));
}

TEST_F(Service, UploadsMergeByFileAndARefusedOneChangesNothing) {
    ann.Save(ann.Upload(0, 1, "kept"));
    // This upload both brings the file "gone" and lists it as deleted; the deletion wins. The file
    // "kept" is not mentioned at all and must survive.
    ReqSaveGame both = ann.Upload(1, 2, "gone");
    both.files.DeletedFiles = {"gone"};
    ann.Save(both);
    EXPECT_EQ(ann.Send("games/save", ann.Upload(2, 3, "bad#name")).status, 400);

    const GameSave game = ann.Ask<RespLoadGame>("games/load", ReqLoadGame{}).game.value();
    EXPECT_THAT(*game.files, testing::ElementsAre(testing::Key("kept")));
    // Progress 2 comes from the second upload; the refused third one carried 3.
    EXPECT_EQ(game.progress, 2);
}

// 16 MiB is 16,777,216 bytes. Two files of 8,000,000 fit, and 800,000 more makes 16,800,000, which
// is too much. Growing the second file to 8,300,000 gives 16,300,000, which fits only because its
// old size no longer counts.
TEST_F(Service, AGameHoldsAtMost16MiBAndAnUploadPastItChangesNothing) {
    const auto upload = [&](std::int64_t counter, const char* name, std::size_t size) {
        ReqSaveGame request = ann.Upload(counter, counter + 1, name);
        // Puts the large blob in place of the small one Upload made under the same name, so the
        // upload still holds a single file.
        request.files.ModifiedFiles[name] = MakeBlob(Bytes(size, 'x'));
        return ann.Send("games/save", request);
    };
    ASSERT_EQ(upload(0, "first", 8'000'000).status, 200);
    ASSERT_EQ(upload(1, "second", 8'000'000).status, 200);
    // The whole reply is kept as bytes, so that any difference in a later load shows, not just one
    // in the files.
    const Bytes before = ann.Send("games/load", ReqLoadGame{}).body;

    const Reply refused = upload(2, "third", 800'000);
    EXPECT_EQ(refused.status, 413);
    EXPECT_THAT(AsText(refused.body), testing::HasSubstr("16 MiB"));
    EXPECT_EQ(ann.Send("games/load", ReqLoadGame{}).body, before);
    // Replacing a file counts its new size only.
    EXPECT_EQ(upload(2, "second", 8'300'000).status, 200);
}

TEST_F(Service, APlayerKeepsTheirGameAndTheLastTwoItReplacedAndADroppedOneIsNeverStoredAgain) {
    std::vector<Guid> games;
    for (int i = 0; i < 6; ++i) {
        ann.game = games.emplace_back(Guid::New());
        // Progress rises from 10 to 15, since a new game with less progress than the stored one
        // would be refused. The clock step after each save gives the games distinct creation times
        // for the query below to sort by.
        ReqSaveGame upload = ann.Upload(0, 10 + i);
        upload.files.ModifiedFiles["big"] = MakeBlob(Bytes(1'000'000, 'x'));
        ASSERT_EQ(ann.Save(upload), Stored) << i;
        Clock::Advance({1000});
    }
    bob.Save(bob.Upload(0, 1));
    Database database(sandbox.folder.Get());
    const auto kept = [&](const std::string& player) {
        std::vector<std::string> ids;
        for (const Row& row : database.Run("SELECT id FROM games WHERE player = ? ORDER BY created_at", {player}))
            ids.push_back(row[0].Text());
        return ids;
    };
    EXPECT_THAT(kept("ann"), testing::ElementsAre(games[3].ToString(), games[4].ToString(), games[5].ToString()));
    EXPECT_THAT(kept("bob"), SizeIs(1));
    // Each game holds two files, "userSave" and "big", so three games make 6. Bob's single file
    // brings the whole table to 7. The join cannot see files whose game row is gone, which is why
    // the plain count follows.
    EXPECT_EQ(database.First("SELECT count(*) FROM files JOIN games ON games.id = game WHERE player = 'ann'")
                  .value()[0]
                  .Int(),
              6);
    EXPECT_EQ(database.First("SELECT count(*) FROM files").value()[0].Int(), 7) << "no files of dropped games";

    // An old device still playing a dropped game sends only what changed: it is handed the current game instead.
    ann.game = games[0];
    // Progress 99 is well above the 15 stored, so it is not a lack of progress that turns this
    // upload away.
    const auto reply = ann.Ask<RespSaveGame>("games/save", ann.Upload(1, 99));
    EXPECT_EQ(reply.result, LoadServerSave);
    EXPECT_EQ(reply.game.value()._id, games[5]);
    EXPECT_THAT(kept("ann"), SizeIs(3));
    // With every game deleted by the operator, the dropped one starts anew like the rest.
    owner.DeleteGame("ann");
    EXPECT_EQ(ann.Save(ann.Upload(1, 99)), StartAnew);
}

TEST_F(Service, TheGamesKeptAreThoseLastPlayedHoweverLongAgoTheyWereMade) {
    std::map<char, Guid> games;
    // A letter gets its id on first use and keeps it afterwards: try_emplace leaves an existing
    // entry alone, and the new Guid is then dropped.
    const auto play = [&](char name, std::int64_t counter, std::int64_t progress) {
        ann.game = games.try_emplace(name, Guid::New()).first->second;
        return ann.Save(ann.Upload(counter, progress));
    };
    // All within one millisecond: the order of the uploads is what counts.
    ASSERT_EQ(play('A', 0, 1), Stored);
    ASSERT_EQ(play('B', 0, 2), Stored);
    ASSERT_EQ(play('C', 0, 3), Stored);
    ASSERT_EQ(play('A', 1, 13), Stored) << "played again, ten levels on";
    // Storing D drops one game. By last upload the order is B, C, A, D, so B goes; by creation it
    // would have been A.
    ASSERT_EQ(play('D', 0, 14), Stored);

    std::string kept;
    for (const Row& row : Database(sandbox.folder.Get()).Run("SELECT id FROM games"))
        for (const auto& [name, id] : games)
            if (id.ToString() == row[0].Text())
                kept += name;
    // The query asks for no order, so the letters are sorted before comparing.
    std::ranges::sort(kept);
    EXPECT_EQ(kept, "ACD");
    // A, forced back by the player, is stored again with its progress rather than answered with D.
    ann.game = games['A'];
    // A's 13 is below the 14 of D, the current game, so without force this would be a game with
    // less progress.
    ReqSaveGame forced = ann.Upload(2, 13);
    forced.force = true;
    EXPECT_EQ(ann.Save(forced), Stored);
    EXPECT_EQ(ann.Ask<RespLoadGame>("games/load", ReqLoadGame{}).game.value()._id, games['A']);
}

TEST(Database, GamesOfAnOlderServerCountAsLastStoredWhenTheyWereMade) {
    const test::TempFolder folder;
    {
        // Builds a table without stored_at, then closes the connection so that the next opening
        // finds it that way and has to add the column. The insert names no columns: a change to
        // the games table means changing its list of values too.
        Database old(folder.Get());
        old.Run("ALTER TABLE games DROP COLUMN stored_at");
        old.Run("INSERT INTO games VALUES ('a', 'ann', 1000, 0, 1, 5, 1, x'', 0)");
    }
    Database database(folder.Get());
    EXPECT_EQ(database.First("SELECT stored_at FROM games").value()[0].Int(), 1000);
}

TEST_F(Service, LoadsAreAnsweredWhileAnotherConnectionWrites) {
    ann.Save(ann.Upload(0, 1));
    Database writer(sandbox.folder.Get());
    writer.Transaction([&] {
        // The insert runs before the timing starts, so the loads meet a transaction that has
        // written and not yet committed. A load that waited for it could not finish, as the
        // transaction ends only after both replies; the one-second limit catches waiting that ends
        // in some other way.
        writer.Run("INSERT INTO settings VALUES ('held', 1)");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ann.Send("games/load", ReqLoadGame{}).status, 200);
        EXPECT_EQ(bob.Send("games/load", ReqLoadGame{}).status, 200);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    });
}

TEST(Routing, APathNamesOneEndpointHoweverItIsSpeltAndOnlyThoseThatMayCarryAGameGoToTheWorkers) {
    const struct {
        std::string_view path;
        std::string_view endpoint;
        bool mayCarryAGame;
    } paths[] = {
        {"/games/load", "games/load", true},
        {"games/load", "games/load", true},
        {"/games/save", "games/save", true},
        {"/games/get-game", "games/get-game", true},
        {"/admin/load", "admin/load", true},
        {"/hello", "hello", false},
        {"hello", "hello", false},
        {"/gettime", "gettime", false},
        {"/raitings/get-room", "raitings/get-room", false},
    };
    for (const auto& [path, endpoint, mayCarryAGame] : paths) {
        // Both functions take the path as the client sent it, so each has to cope with the leading
        // slash by itself.
        EXPECT_EQ(GameService::EndpointOf(path), endpoint) << path;
        EXPECT_EQ(GameService::MayAnswerWithAGame(path), mayCarryAGame) << path;
    }
}

TEST_F(Service, NobodyButAnAdminReachesBeyondTheirOwnGame) {
    ann.Save(ann.Upload(0, 1));
    // Carries Ann's game id but is sent through Bob's session. Setting is_admin_save changes
    // nothing, because the right belongs to the player and not to the request.
    ReqSaveGame foreign = ann.Upload(5, 5);
    EXPECT_EQ(bob.Send("games/save", foreign).status, 400);
    foreign.is_admin_save = true;
    EXPECT_EQ(bob.Send("games/save", foreign).status, 400);
    // Walks the service's own list, so a new endpoint under "admin/" is covered without touching
    // this test; "games/get-game" lacks the prefix and is named by hand. The empty body shows that
    // the right is checked before missing fields are.
    for (const std::string& path : GameService::Endpoints())
        if (path.starts_with("admin/") || path == "games/get-game")
            EXPECT_EQ(AsText(bob.Send(path, EmptyRequest{}).body), "Only an admin may do that") << path;

    owner.PostMail("ann", "", {"crystal:1"});
    // Bob names Ann's event by its real id. His reply is not looked at; what counts is that the
    // event is still there for her.
    bob.Send("event-system/set-event-status", SetEventStatusRequest{ann.Events().at(0).Id});
    EXPECT_THAT(ann.Events(), SizeIs(1));
}

TEST_F(Service, OnlyAnUnknownSessionGets403) {
    const Bytes body = ToBson(EmptyRequest{});
    // The signature is right for the session it names, so only the session is at fault. The next
    // line is the reverse: a known session signed with the wrong key gets 401.
    EXPECT_EQ(service.Handle({"gettime", body, SignRequest("key", body, "other"), "other"}).status, 403);
    EXPECT_EQ(service.Handle({"gettime", body, SignRequest("wrong", body, ann.sid), ann.sid}).status, 401);
    EXPECT_EQ(ann.SendBytes("gettime", {9, 0, 0, 0, 1}).status, 400);
    EXPECT_EQ(ann.Send("set-nickname", Json::MakeObject({{"nickname", 5}})).status, 400);
}

TEST_F(Service, TextThatIsNotPrintableOrNotUtf8IsRefusedAndChangesNoSave) {
    ann.Save(ann.Upload(0, 1));
    const auto load = [&] { return ann.Ask<RespLoadGame>("games/load", ReqLoadGame{}).game.value(); };
    const GameSave before = load();

    // Returns the raw reply, since a Client's constructor would treat a refused hello as a
    // failure.
    const auto hello = [&](const HelloRequestPacket& request) {
        const Bytes body = ToBson(request);
        return service.Handle({"hello", body, SignRequest("key", body, ""), ""});
    };
    const std::string unprintable = "The device id must be printable text of 1 to 128 bytes";
    // The id with a zero byte is given its length, 3; built from the literal alone it would end at
    // that byte and become a plain "a".
    const std::pair<std::string, std::string> forged[] = {
        {"a\nb", unprintable},
        {"\x1b[2J", unprintable},
        {std::string("a\0b", 3), unprintable},
        {"\x7f", unprintable},
        {"\xc2\x9b", unprintable},
        {"\xe2\x80\xae", "The device id holds U+202E, which does not show"},
        {"ann\u200b", "The device id holds U+200B, which does not show"},
        {"\ufeffann", "The device id holds U+FEFF, which does not show"},
        {"an\u200en", "The device id holds U+200E, which does not show"},
        {"ann\u2067", "The device id holds U+2067, which does not show"}};
    for (const auto& [id, message] : forged) {
        const Reply reply = hello({.DeviceId = id});
        EXPECT_EQ(reply.status, 400) << testing::PrintToString(id);
        EXPECT_EQ(AsText(reply.body), message);
    }

    const std::string ShowsNothing = "The nickname shows nothing: it needs a letter, a digit or a sign";
    // The first name is a real file and the second is bad, hence index 1 in the message. The good
    // one must not be deleted before the bad one is noticed.
    ReqSaveGame deletes = ann.Upload(1, 2);
    deletes.files.DeletedFiles = {"userSave", "\xc0\x80"};
    // The requests are sent while this table is being built, so all of them are over before the
    // save is compared below. Ann is no admin, yet her admin save is refused for its text: that
    // check comes before the one for rights.
    const std::tuple<std::string, Reply, std::string> refusals[] = {
        {"save", ann.Send("games/save", ann.Upload(1, 2, "user\xffSave")),
         R"(A name in "files.modified_files" is not UTF-8)"},
        {"deletion", ann.Send("games/save", deletes), R"(The text of "files.deleted_files.1" is not UTF-8)"},
        {"nickname", ann.Send("set-nickname", ChangeNicknameRequest{"Ann\xe2\x82"}),
         R"(The text of "nickname" is not UTF-8)"},
        {"admin save", ann.Send("admin/save", SaveReq{.name = "boss", .comment = "\xed\xa0\x80"}),
         R"(The text of "comment" is not UTF-8)"},
        {"hello", hello({.AppVersion = "1.\xf8", .DeviceId = "ann"}), R"(The text of "AppVersion" is not UTF-8)"},
        {"blank nickname", ann.Send("set-nickname", ChangeNicknameRequest{"   "}), ShowsNothing},
        {"zero-width nickname", ann.Send("set-nickname", ChangeNicknameRequest{"\u200b\u200b"}), ShowsNothing},
        {"filler nickname", ann.Send("set-nickname", ChangeNicknameRequest{"\u3164 \u3164"}), ShowsNothing},
        {"hidden mark", ann.Send("set-nickname", ChangeNicknameRequest{"Ann\ufeff"}),
         "The nickname must be printable text of at most 32 characters"}};
    for (const auto& [what, reply, message] : refusals) {
        EXPECT_EQ(reply.status, 400) << what;
        EXPECT_EQ(AsText(reply.body), message) << what;
    }

    EXPECT_EQ(ToBson(load()), ToBson(before));
    EXPECT_EQ(owner.Players().at(0).nickname, "");
}

TEST_F(Service, ANameIsOnePlayersWhateverItsCase) {
    // The player's type is deduced, so the call needs the word template for Ask to be parsed as
    // one. A taken name is an ordinary answer with result false, unlike the empty name below,
    // which gets status 400.
    const auto rename = [](auto& player, std::string name) {
        return player.template Ask<ChangeNicknameResponse>("set-nickname", ChangeNicknameRequest{std::move(name)})
            .result;
    };
    EXPECT_TRUE(rename(ann, "Рыцарь"));
    EXPECT_FALSE(rename(bob, "рыцарь"));
    // A player may take their own name again, in another case.
    EXPECT_TRUE(rename(ann, "РЫЦАРЬ"));
    EXPECT_TRUE(rename(bob, "Рыцарь Бурь"));
    // A name that no client would send is no answer about the name at all.
    EXPECT_EQ(bob.Send("set-nickname", ChangeNicknameRequest{""}).status, 400);
}

TEST_F(Service, TheOperatorNamesOnePlayerOrIsRefused) {
    // Two backslashes and one, ids that look alike, and one in quotes that spells another player's id.
    const std::string ids[] = {R"(w1\\x)", R"(w1\x)", R"("bob")", "an n", "ann\u00a0", R"("\"bob\"")"};
    // Building a Client is enough to register the id. With Ann and Bob this makes the 8 players
    // counted in the last refusal.
    for (const std::string& id : ids)
        const Client player(service, id);
    std::vector<std::string> names;
    for (const Operator::Player& player : owner.Players())
        names.push_back(player.name);
    // A simple id is listed bare, others in quotes with escapes. The id "bob", quotes included,
    // would normally be listed as "\"bob\"", but that is exactly the raw id of the last player, so
    // it is spelt out in code points instead.
    EXPECT_THAT(names, testing::ElementsAre("ann", "bob", R"("w1\\\\x")", R"("w1\\x")",
                                            R"("\u{0022}\u{0062}\u{006f}\u{0062}\u{0022}")", R"("an n")",
                                            R"("ann\u{00a0}")", R"("\"\\\"bob\\\"\"")"));
    // The rule the listing keeps: a listed name leads back to exactly one device id, its own.
    for (const Operator::Player& player : owner.Players())
        EXPECT_EQ(owner.FindPlayer(player.name), player.deviceId) << player.name;
    EXPECT_EQ(owner.FindPlayer(R"(w1\\x)"), R"(w1\\x)") << "a raw id, as the issue's operator typed it";
    EXPECT_EQ(owner.FindPlayer(R"(w1\x)"), R"(w1\x)");

    const auto refusal = [&](std::string_view named) { return FailureOf([&] { owner.FindPlayer(named); }); };
    // What was typed is one player's raw id and also the quoted spelling of bob, so neither is
    // picked and the message offers a name for each that cannot be confused.
    EXPECT_EQ(refusal(R"("bob")"), R"("\"bob\"" could mean two players: "\u{0022}\u{0062}\u{006f}\u{0062}\u{0022}", )"
                                   R"(whose device id it is, and bob, whose id it spells; name one as the "players" )"
                                   R"(command lists them)");
    EXPECT_EQ(refusal("nobody"), R"(No player is named "nobody": name one as the "players" command lists them)");
    EXPECT_EQ(refusal(""), R"(Name one of the 8 players with --player, as the "players" command lists them)");
}

TEST_F(Service, DeletingAGameThatIsNotThereSaysSo) {
    const auto deletion = [&] { return FailureOf([&] { owner.DeleteGame("ann"); }); };
    EXPECT_EQ(deletion(), "ann has no game on this server, so nothing was deleted");
    ann.Save(ann.Upload(0, 1));
    EXPECT_EQ(deletion(), "");
    EXPECT_EQ(deletion(), "ann has no game on this server, so nothing was deleted") << "deleted already";
    // The device still plays the deleted game and is told to start anew; only a new game id with
    // counter 0 is stored again, and that one can be deleted in turn.
    EXPECT_EQ(ann.Save(ann.Upload(1, 2)), StartAnew);
    ann.game = Guid::New();
    EXPECT_EQ(ann.Save(ann.Upload(0, 1)), Stored);
    EXPECT_EQ(deletion(), "") << "the game that took its place";
}

TEST_F(Service, RefusedEventIsNotOfferedAtEverySave) {
    owner.PostMail("ann", "", {"crystal:1"});
    EXPECT_TRUE(ann.Ask<RespSaveGame>("games/save", ann.Upload(0, 1)).has_events);
    // Fetching the events is enough to stop has_events, although no status was set for the mail.
    ann.Events();
    EXPECT_FALSE(ann.Ask<RespSaveGame>("games/save", ann.Upload(1, 2)).has_events);
}

TEST_F(Service, TwoPlayersShareARoomAndEachHearsTheirPlaceOnce) {
    const RaitingRoom before = ann.Room().Room.value();
    EXPECT_THAT(before.Members, IsEmpty());
    EXPECT_EQ(before.StartedAt, DateTime::FromDate(2027, 3, 8));
    ann.Save(ann.Upload(0, 1, "detailedRatingUserSave"));
    bob.Save(bob.Upload(0, 1, "publicUserInfoSave"));
    bob.Room();
    ann.Score(1000);
    bob.Score(9000);
    // A lower score after a higher one does not replace it: Bob is still listed with 9000.
    bob.Score(5);

    const auto members = ann.Room().Room->Members;
    // Two players have scored, so the other 23 places are filled by the service. Such a member
    // still answers a request for details, with JSON whose BestCombat is null.
    ASSERT_THAT(members, SizeIs(25));
    EXPECT_EQ(members[0].Id, bob.game);
    EXPECT_EQ(members[0].Points, 9000);
    EXPECT_EQ(members[0].Info, ToBytes("publicUserInfoSave"));
    const auto detailsOf = [&](Guid id) {
        const RaitingsGetDetailedInfoRequest request{"boss_fight", id};
        return bob.Ask<RaitingsGetDetailedInfoResponse>("/raitings/get-detailed-user-info", request).info.value();
    };
    EXPECT_EQ(detailsOf(ann.game), ToBytes("detailedRatingUserSave"));
    EXPECT_TRUE(Json::Parse(AsText(detailsOf(members.back().Id)))["BestCombat"].IsNull());

    // At the finish time itself the season is already over. Had the 99999 counted, it would have
    // passed the 9000 that led the room, so a place below first shows it was ignored.
    Clock::Set(before.FinishAt);
    ann.Score(99999);
    const RaitingsGetRoomResponse pause = ann.Room();
    EXPECT_TRUE(pause.Room->Finished);
    EXPECT_EQ(pause.NextInfo->Index, before.Index + 1);
    const int place = 1 + IndexWhere(pause.Room->Members, [&](const auto& member) { return member.Id == ann.game; });
    EXPECT_GT(place, 1);

    Clock::Set(pause.NextInfo->StartAt);
    ann.Score(1000);
    EXPECT_THAT(ann.Room().Room->Members, IsEmpty()) << "last season's points must not enter the new one";
    // Events are fetched twice here and there is still one, so asking again does not announce the
    // place again. In the format string doubled braces print as single ones: season 3 and place 7
    // would give {"kind":"boss_fight","season_id":"3","place":7}.
    ASSERT_THAT(ann.Events(), SizeIs(1));
    EXPECT_EQ(ann.Events()[0].Argument,
              fmt::format(R"({{"kind":"boss_fight","season_id":"{}","place":{}}})", before.Index, place));
    // Bob has sent nothing since the season ended, and his place still reaches him.
    EXPECT_THAT(bob.Events(), SizeIs(1));
}

TEST_F(Service, AdminCanEndTheSeason) {
    // Ann signed in before this, so the right takes effect in a session that is already open.
    owner.SetAdmin("ann");
    ann.Save(ann.Upload(0, 1));
    const int season = ann.Room().Room->Index;
    ann.Score(10);
    // 168 hours are seven days, enough to carry the running season past its end and into the next
    // one. Ann has a score in it, so she also gets the event for its finish.
    ann.Ask<EmptyResponse>("/admin/raitings-adjust-hours", RaitingsAdjustHoursReq{"boss_fight", 168});
    EXPECT_EQ(ann.Room().Room->Index, season + 1);
    EXPECT_EQ(ann.Events().at(0).Name, "RaitingFinish");
}

} // namespace
} // namespace vm::server
