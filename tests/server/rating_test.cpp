#include "base/record.h"
#include "kit/client/envelope.h"
#include "server/game_service.h"
#include "server/operator.h"
#include "support/base/sandbox.h"

#include <gmock/gmock.h>

namespace vm::server {
namespace {

using namespace kit;
using testing::SizeIs;

/// A player's session on the rating endpoints, without sockets.
struct Player {
    GameService& service;
    std::string sid;
    Guid game = Guid::New();

    Player(GameService& service, std::string device) : service(service) {
        const Bytes hello = ToBson(HelloRequestPacket{.DeviceId = std::move(device)});
        sid = FromBson<HelloResponsePacket>(service.Handle({"hello", hello, SignRequest("key", hello, ""), ""}).body)
                  .sid.value();
        const ReqSaveGame upload{game, Clock::Now(), 1, 5, false, 0, false, {{{"userSave", MakeBlob(ToBytes("x"))}}}};
        Send("games/save", upload);
    }
    Reply Send(std::string path, const auto& request) const {
        const Bytes body = ToBson(request);
        return service.Handle({std::move(path), body, SignRequest("key", body, sid), sid});
    }
    template <class Response>
    Response Ask(std::string path, const auto& request) const {
        const Reply reply = Send(std::move(path), request);
        if (reply.status != 200)
            Fail("{}: {}", reply.status, AsText(reply.body));
        EXPECT_TRUE(IsSignedBy("key", reply.body, sid, reply.signature)) << "every success is signed";
        return FromBson<Response>(reply.body);
    }
    RaitingRoom Room() const {
        return Ask<RaitingsGetRoomResponse>("raitings/get-room", RaitingsGetRoomRequest{"boss_fight"}).Room.value();
    }
    int Score(int points) const {
        return Send("raitings/set-points", RaitingsSetPointsRequest{"boss_fight", 1, points}).status;
    }
    std::vector<UserEvent> Events() const {
        return Ask<GetUserEventsResponse>("event-system/get-user-events", EmptyRequest{}).UserEvents;
    }
};

struct RatingService : testing::Test {
    test::Sandbox sandbox;
    GameService service{sandbox.folder.Get(), "key"};
    Operator owner{sandbox.folder.Get()};
    Player ann{service, "ann"};
};

TEST_F(RatingService, RefusalsAreFinalAndNever403) {
    EXPECT_EQ(ann.Send("raitings/get-room", RaitingsGetRoomRequest{"dice"}).status, 404);
    EXPECT_EQ(ann.Send("raitings/get-detailed-user-info", RaitingsGetDetailedInfoRequest{"dice", ann.game}).status,
              404);
    ann.Room();
    EXPECT_EQ(ann.Score(-1), 400);
    EXPECT_EQ(ann.Send("admin/raitings-adjust-hours", RaitingsAdjustHoursReq{"boss_fight", 24}).status, 400)
        << "not an admin";
    owner.SetAdmin("ann");
    EXPECT_EQ(ann.Send("admin/raitings-adjust-hours", RaitingsAdjustHoursReq{"boss_fight", -24}).status, 400)
        << "a paid season never reopens";
}

TEST_F(RatingService, PointsCountOnlyAfterTheSeasonsRoomWasFetchedAndOnlyUpwards) {
    EXPECT_EQ(ann.Score(500), 200) << "answered, as the client repeats it";
    EXPECT_THAT(ann.Room().Members, testing::IsEmpty()) << "points from before this season's room are dropped";
    ann.Score(500);
    ann.Score(300);
    const RaitingRoom room = ann.Room();
    ASSERT_THAT(room.Members, SizeIs(25)) << "a lone player's room is filled with rivals";
    const auto mine = std::ranges::find(room.Members, ann.game, &RaitingRoomMember::Id);
    ASSERT_NE(mine, room.Members.end());
    EXPECT_EQ(mine->Points, 500);
    EXPECT_FALSE(room.GroupId.empty());
    for (const RaitingRoomMember& member : room.Members) {
        EXPECT_TRUE(member.Info.has_value()) << "every member has a profile";
        EXPECT_EQ(member.Nickname.has_value(), member.Id != ann.game) << "rivals are named, ann has chosen no name";
    }
    EXPECT_TRUE(std::ranges::is_sorted(room.Members, std::greater<>(), &RaitingRoomMember::Points));
}

TEST_F(RatingService, AFightOnRecordIsShownOnlyToItsOwnerAndThoseWhoSharedARoom) {
    const Player bob{service, "bob"};
    const Player carl{service, "carl"};
    const auto ask = [](const Player& asker, const Guid& game) {
        return asker.Send("raitings/get-detailed-user-info", RaitingsGetDetailedInfoRequest{"boss_fight", game}).status;
    };
    ann.Room();
    bob.Room();
    EXPECT_EQ(ask(ann, ann.game), 200);
    EXPECT_EQ(ask(ann, bob.game), 404) << "not in a room together yet";
    ann.Score(100);
    bob.Score(200);
    EXPECT_EQ(ask(ann, bob.game), 200);
    EXPECT_EQ(ask(bob, ann.game), 200);
    EXPECT_EQ(ask(carl, ann.game), 404) << "carl has never been in their room";
    const std::vector<RaitingRoomMember> members = ann.Room().Members;
    const auto rival = std::ranges::find_if(
        members, [&](const RaitingRoomMember& member) { return member.Id != ann.game && member.Id != bob.game; });
    ASSERT_NE(rival, members.end());
    EXPECT_EQ(ask(carl, rival->Id), 200) << "a computer rival's empty record is no one's secret";
}

TEST_F(RatingService, EachMemberHearsTheirPlaceOnceAndTheAcknowledgementDropsIt) {
    Player bob{service, "bob"};
    ann.Room();
    bob.Room();
    ann.Score(100);
    bob.Score(200);
    const RaitingRoom room = ann.Room();
    owner.SetAdmin("ann");
    ann.Ask<EmptyResponse>("admin/raitings-adjust-hours", RaitingsAdjustHoursReq{"boss_fight", 168});
    ann.Room();
    bob.Room();
    const std::vector<UserEvent> events = ann.Events();
    ASSERT_THAT(events, SizeIs(1));
    EXPECT_EQ(events[0].Name, "RaitingFinish");
    const Json argument = Json::Parse(events[0].Argument);
    EXPECT_EQ(argument["season_id"].AsString(), std::to_string(room.Index));
    ASSERT_THAT(bob.Events(), SizeIs(1));
    EXPECT_LT(Json::Parse(bob.Events()[0].Argument)["place"].AsInt(), argument["place"].AsInt());

    ann.Ask<EmptyResponse>("event-system/set-event-status", SetEventStatusRequest{events[0].Id});
    ann.Ask<EmptyResponse>("admin/raitings-adjust-hours", RaitingsAdjustHoursReq{"boss_fight", 1});
    EXPECT_THAT(ann.Events(), testing::IsEmpty()) << "a settled room is never paid again";
    EXPECT_THAT(bob.Events(), SizeIs(1)) << "kept until acknowledged";
}

} // namespace
} // namespace vm::server
