#include "base/record.h"
#include "kit/client/envelope.h"
#include "server/game_service.h"
#include "server/operator.h"
#include "support/base/sandbox.h"

using namespace vm;

namespace {

/// One member of each name that any endpoint reads, so that a few changed bytes make a request that means something.
Bytes UniversalRequest() {
    Json request =
        ToJson(kit::ReqSaveGame{.game_id = Guid{{1}}, .files = {{{"userSave", kit::MakeBlob({1, 2})}}, {"old"}}});
    for (const char* name : {"nickname", "social_id", "event_id", "deep_link_id", "pattern", "name", "DeviceId"})
        request.Set(name, "1");
    for (const char* name : {"points", "power", "hours", "count"})
        request.Set(name, 100);
    request.Set("kind", "boss_fight");
    request.Set("user_id", Guid{{1}});
    request.Set("request_user_events", true);
    request.Set("request_nickname", true);
    request.Set("data", Bytes{1});
    return request.ToBson();
}

struct Target {
    test::TempFolder folder;
    server::GameService service{folder.Get(), "key"};
    std::vector<std::string> endpoints = server::GameService::Endpoints();
    Bytes universal = UniversalRequest();
    std::string session;

    Target() {
        const server::Operator owner(folder.Get());
        owner.SetAdmin("fuzzer");
        owner.AddPromoCode("1", {"gold:1"});
        LogIn();
    }
    void LogIn() {
        const server::Reply reply = Send("hello", ToBson(kit::HelloRequestPacket{.DeviceId = "fuzzer"}));
        session = Json::ParseBson(reply.body)["sid"].AsString();
    }
    server::Reply Send(const std::string& path, const Bytes& body) {
        server::Reply reply =
            service.Handle({path, body, kit::SignRequest("key", body, path == "hello" ? "" : session), session});
        if (reply.status >= 500)
            std::abort();
        return reply;
    }
};

} // namespace

/// The first byte picks the endpoint. The rest is sent as a signed body, and used again as (position, value) patches to
/// a well-formed one. No request may crash the server or be answered with a 5xx.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Target target;
    if (size == 0)
        return 0;
    const std::string& path = target.endpoints[data[0] % target.endpoints.size()];
    Bytes patched = target.universal;
    for (std::size_t i = 1; i + 2 < size; i += 3)
        patched[(data[i] << 8 | data[i + 1]) % patched.size()] = data[i + 2];
    target.Send(path, {data + 1, data + size});
    if (target.Send(path, patched).status == 403)
        target.LogIn();
    return 0;
}
