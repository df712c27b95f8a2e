/*
 * Carries requests to the game server over HTTP and keeps the session they run under. Send posts a
 * call at once if there is a session or the call is the hello; otherwise the call waits in
 * _afterHello. Post signs and sends it, and ServerRequestCompleted sorts the result into success,
 * connection trouble, a lost session or a refusal. A hello reply sets the session, clock and
 * config, and then releases the queue. Retries go back through Send, so they wait again if the
 * session has gone in the meantime.
 */
#include "kit/client/server_client.h"

#include "base/frame_loop.h"
#include "base/http.h"
#include "base/log.h"
#include "base/preferences.h"
#include "base/random.h"
#include "base/task.h"
#include "kit/client/envelope.h"
#include "kit/kit_state.h"
#include "kit/social.h"

namespace vm::kit {
namespace {

constexpr double HelloTimeoutSeconds = 10;
constexpr double RetrySeconds = 1;
constexpr double NewHelloSeconds = 10;

// The parameters are taken by value because they must live in the coroutine's frame across the
// delay; a reference could dangle by then.
Task<> RunAfterDelay(AliveToken, double seconds, std::function<void()> action) {
    co_await Delay(seconds);
    action();
}

/// The hello's limit counts game time as well as real time, so that a server that never answers is given up on at
/// the pace of the game.
Task<> AbortUnlessFinished(AliveToken, Http::CallId call, double seconds, std::shared_ptr<const bool> finished) {
    // The wait adds up frame times: at 0.5 s a frame, a limit of 10 is reached after 20 frames.
    // The flag is tested before the limit, so a call that has finished is not aborted.
    for (double waited = 0; !*finished; waited += FrameLoop::DeltaTime()) {
        if (waited >= seconds) {
            Log::Info("Request timed out.");
            Http::Abort(call);
            co_return;
        }
        co_await NextFrame();
    }
}

// Accepts any https origin, but plain http only for this machine. The prefix test is
// case-sensitive, so a scheme in capitals is refused.
bool IsSafeOrigin(std::string_view origin) {
    if (origin.starts_with("https://"))
        return true;
    for (std::string_view loopback : {"http://127.0.0.1", "http://localhost", "http://[::1]"})
        if (origin.starts_with(loopback)) {
            // The prefix alone would also match a longer host name, so what follows must be
            // nothing or a port. ":8080/" trims to ":8080" and passes; "x" from "localhostx"
            // fails, as does a path such as "/api".
            const std::string port = Trim(origin.substr(loopback.size()), "/");
            return port.empty() || (port[0] == ':' && TryParseInt(port.substr(1)));
        }
    return false;
}

// A profile id is required. The social fields stay empty unless the user is signed in.
HelloRequestPacket MakeHello(const ISocialPlatform::User& user) {
    HelloRequestPacket hello{.AppId = Quorvane::ApplicationIdentifier(),
                             .Platform = std::string(RuntimePlatformName()),
                             .AppVersion = Quorvane::ApplicationVersion(),
                             .Timestamp = Clock::Now(),
                             .DeviceId = Quorvane::DeviceId(),
                             .BuildNumber = Quorvane::ApplicationBuildNumber(),
                             .ProfileIdUuid = Require(Quorvane::ProfileId(), "The profile id"),
                             .ProtoVersion = Server::PROTO_VERSION,
                             .Platforma = Quorvane::Platform(),
                             .AdId = Quorvane::AdvertisingId()};
    if (user.signedIn) {
        hello.SocialId = user.id;
        hello.SocialIdPlatform = SocialManager::SocialPlatform();
    }
    return hello;
}

// The preference exists only while ads are on: false deletes the key instead of storing 0.
void ApplyShowAds(bool showAds) {
    if (!showAds)
        return Preferences::DeleteKey(QuorvaneConstants::SHOWADS);
    Quorvane::SetProfileData({{"SHOWADS", true}});
    Preferences::SetInt(QuorvaneConstants::SHOWADS, 1);
}

} // namespace

// A Russian system starts from the last address: with three, that is index 2. CheckSettings
// refuses an empty production list, without which size() - 1 would wrap round.
ServerClient::ServerClient(const QuorvaneSettings& settings) : _settings(settings) {
    if (Quorvane::SystemLanguage() == "ru")
        _currentURLIndex = Addresses().size() - 1;
}

void ServerClient::CheckSettings(const QuorvaneSettings& settings) {
    if (settings.productionServers.empty() || settings.signingKey.empty())
        Fail("The kit needs a server and its signing key");
    // Both lists are checked, whichever is in use, since the choice can change while running. The
    // development list may be empty, and Addresses then falls back to production.
    for (const auto* origins : {&settings.productionServers, &settings.develServers})
        for (const std::string& origin : *origins)
            if (!IsSafeOrigin(origin))
                Fail("The server {} is not on this machine, so its address must start with https://", origin);
}

const std::vector<std::string>& ServerClient::Addresses() const {
    return Server::UseDevelServer() && !_settings.develServers.empty() ? _settings.develServers
                                                                       : _settings.productionServers;
}

// The slashes are trimmed so that Post can add exactly one. at() throws if the index does not fit
// the current list, so the index has to be restarted when the list changes.
std::string ServerClient::BaseURI() const {
    return Trim(Addresses().at(_currentURLIndex), "/");
}

// False means the round has come back to the first address. With three, 0 to 1 and 1 to 2 give
// true, and 2 to 0 gives false; with a single address it is false at once. The caller then waits
// before retrying instead of switching without pause.
bool ServerClient::ToggleURI() {
    _currentURLIndex = (_currentURLIndex + 1) % Addresses().size();
    return _currentURLIndex != 0;
}

void ServerClient::AfterHello(std::function<void()> action, ErrorCallback onError) {
    _afterHello.emplace_back(std::move(action), std::move(onError));
}

void ServerClient::RunLater(double seconds, std::function<void()> action) {
    RunAfterDelay(Token(), seconds, std::move(action)).Forget();
}

// The hello must bypass the queue, because only its reply empties it. The call's own onError is
// queued as well, so a failed hello lets each waiting request decide whether to stay.
void ServerClient::Send(const CallPtr& call) {
    if (_sid || call->isHello)
        Post(call);
    else
        AfterHello([this, call] { Post(call); }, call->onError);
}

void ServerClient::Post(const CallPtr& call) {
    // The number is given at the first attempt only, so a repeated request carries the same one.
    if (!call->id)
        call->id = RequestId::GetNext();
    // Signed at every attempt, as the session may have changed since the last.
    call->sid = call->isHello ? std::nullopt : _sid;
    // With a serverPath of "demo", the path "/gettime" becomes "/gettime?proj=demo" after the base
    // address. Paths with and without a leading slash give the same address.
    const std::string query = _settings.serverPath.empty() ? "" : "?proj=" + PercentEncode(_settings.serverPath);
    HttpRequest request{
        .url = BaseURI() + '/' + Trim(call->path, "/") + query,
        .headers = {{"Content-Type", "application/octet-stream"},
                    {SIGN_HEADER, SignRequest(_settings.signingKey, call->body, call->sid.value_or(""))},
                    {REQUEST_ID_HEADER, call->id->ToString()}},
        .body = call->body,
        .timeoutSeconds = call->isHello ? HelloTimeoutSeconds : 0,
        .caFile = _settings.caFile};
    if (call->sid)
        request.headers.emplace_back("Authorization", *call->sid);
    const auto finished = std::make_shared<bool>(false);
    // The reply may arrive after the client is gone, hence the test of self. The flag is shared
    // because the reply callback and the timeout coroutine can end in either order.
    const Http::CallId sent =
        Http::Post(std::move(request), [self = Ref<ServerClient>(this), call, finished](const HttpResponse& response) {
            *finished = true;
            if (call->isHello)
                Log::Info("ReuqestToServerWithTimeout completed!");
            if (self)
                self->ServerRequestCompleted(call, response);
        });
    if (call->isHello)
        AbortUnlessFinished(Token(), sent, HelloTimeoutSeconds, finished).Forget();
}

void ServerClient::ServerRequestCompleted(const CallPtr& call, const HttpResponse& response) {
    // The server has already handled the request here, so the simulated failure also exercises a
    // repeat with the same request number. About half of the successes are hit.
    if (response.result == HttpResult::Success && _settings.simulateNetworkFailures &&
        Random::ForUtils().Next(2) == 0) {
        Log::Error("Simulate network failure!");
        return RetryIfWanted(call, {ServerErrorKind::ConnectionError});
    }
    switch (response.result) {
    case HttpResult::Success:
        return OnSuccess(*call, response);
    case HttpResult::ConnectionError:
    case HttpResult::DataProcessingError:
        return OnConnectionError(call, response);
    case HttpResult::ProtocolError:
        // A 403 means a lost session only if the call carried one. A hello carries none, so its
        // 403 is an ordinary protocol error.
        if (response.status == 403 && call->sid)
            return OnSessionLost(call);
        return OnProtocolError(call, response);
    }
    Log::Error("[quorvane] Some other result: {}", response.status);
}

// The signature is checked against the session the call was sent with, as _sid may have changed
// since. Decoding happens inside the try and delivery outside it, so an exception from a callback
// is not reported as an unreadable reply. A missing signature, a wrong one and a failed decode all
// leave deliver empty, and onError's answer is then ignored: no retry.
void ServerClient::OnSuccess(const Call& call, const HttpResponse& response) {
    const std::string signature = response.Header(SIGN_HEADER).value_or("");
    Deliver deliver;
    if (signature.empty())
        Log::Error("Sign header from server, empty");
    else if (!IsSignedBy(_settings.signingKey, response.body, call.sid.value_or(""), signature))
        Quorvane::ReportError("[QV]", "Check response sign failed " + signature);
    else
        try {
            deliver = call.decode(response.body);
        } catch (const std::exception& error) {
            Quorvane::ReportError("[QV]", "Cannot read the reply to " + call.path, error);
        }

    if (deliver)
        deliver(call.path);
    else if (call.onError)
        call.onError({ServerErrorKind::ProtocolError, response.status, "The reply cannot be trusted or read"});
}

void ServerClient::OnConnectionError(const CallPtr& call, const HttpResponse& response) {
    const bool noReply = response.result == HttpResult::ConnectionError;
    Log::Warning("[quorvane] {}: {}", noReply ? "ConnectionError" : "DataProcessingError", response.status);
    // Only a client without a session looks for another server; one with a session keeps to the one that gave it.
    if (!_sid && ToggleURI()) {
        Log::Warning("[quorvane] Toggled server to: {}", BaseURI());
        // A failed hello is not sent again itself, since this makes a fresh one. Any other call
        // has no session now, so Send puts it in the queue.
        SendHello();
        // Any other request that lost its session on the way waits for the new one rather than being lost.
        if (!call->isHello)
            Send(call);
        return;
    }
    // Reached with a session, or after a full round of the addresses.
    RetryIfWanted(call, {ServerErrorKind::ConnectionError});
}

void ServerClient::OnProtocolError(const CallPtr& call, const HttpResponse& response) {
    const std::string message(AsText(response.body));
    Log::Error("[quorvane] ProtocolError: {}\n{}", response.status, message);
    // These two statuses are treated as passing trouble and may be retried. Any other status is
    // final, and onError's answer is not read.
    if (response.status == 502 || response.status == 503)
        RetryIfWanted(call, {ServerErrorKind::ConnectionError, response.status, message});
    else if (call->onError)
        call->onError({ServerErrorKind::ProtocolError, response.status, message});
}

// Say A and B were both sent under session s1. A's 403 clears s1 and plans a hello; B's then finds
// _sid empty and only queues B. If B's comes after session s2 began, s2 is kept and B goes out
// under it.
void ServerClient::OnSessionLost(const CallPtr& call) {
    // Several requests may learn of one lost session: the first asks for a new one, and all are sent again with it.
    if (_sid == call->sid) {
        _sid.reset();
        RunLater(NewHelloSeconds, [this] { SendHello(); });
    }
    Send(call);
}

// The handler's true asks for another attempt, and a call without a handler is retried each time.
void ServerClient::RetryIfWanted(const CallPtr& call, const ServerError& error) {
    if (!call->onError || call->onError(error))
        RunLater(RetrySeconds, [this, call] { Send(call); });
}

void ServerClient::SendHello() {
    Log::Info("[QV] Base URI Server: {}", BaseURI());
    const ISocialPlatform::User user = SocialManager::LocalUser();
    const HelloRequestPacket hello = MakeHello(user);
    Log::Info("socialUser: {}{}", user.signedIn ? "signed in as " : "not signed in", user.id);
    Log::Info("[QV] social_id: {}, device_id: {}", hello.SocialId.value_or(""), hello.DeviceId);
    Quorvane::SendEvent(QuorvaneEvents::QV_SEND_HELLO, {{"social_id", hello.SocialId.value_or("null")},
                                                        {"localUser.auth", BoolText(user.signedIn)},
                                                        {"localUser.id", user.id},
                                                        {"localUser.nick", user.name}});
    // Decoding only parses and checks. The effects wait in the returned function, so a reply that
    // fails here changes nothing.
    const auto decode = [this](ByteView body) -> Deliver {
        auto reply = FromBson<HelloResponsePacket>(body);
        // It goes into a header.
        if (reply.sid && reply.sid->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            Fail("The session id has a line break in it");
        return [this, reply = std::move(reply)](std::string_view path) {
            OnHelloResponse(reply);
            RaiseRequestCompleted(path, nullptr);
        };
    };
    Send(std::make_shared<Call>(Call{.path = "hello",
                                     .body = ToBson(hello),
                                     .decode = decode,
                                     .onError = [this](const ServerError& error) { return OnHelloError(error); },
                                     .isHello = true}));
    // Records that a hello was attempted, not that it was answered.
    _helloSended = true;
}

void ServerClient::OnHelloResponse(const HelloResponsePacket& reply) {
    KitState& kit = KitState::Get();
    _sid = reply.sid;
    Log::Info("[QV] Got a session id");
    // Set up before anyone hears of the session, so that what they do next runs on the server's clock; a server that
    // was late still sets it up, as a clock left on the machine's date for the whole run could be set at will.
    if (!_timeSynchronizer)
        InitializeTimeSynchronizer(reply.time);
    // A reply without admin leaves both flags as they were.
    if (reply.admin) {
        Log::Info("[quorvane] IsAdmin");
        _isAdminSession = true;
        Quorvane::SetIsAdmin(true);
    }
    ApplyShowAds(reply.showads);
    if (reply.game_config)
        Guarded([&] { _config = Json::ParseBson(*reply.game_config); });
    // Taking the list out first lets a callback register another one without disturbing this loop.
    // The session and config are already set, so callbacks can use both.
    for (const auto& callback : std::exchange(kit.onConfig, {}))
        Guarded([&] { callback(_config); });
    kit.updateStatus = reply.UpdateStatus;
    for (const auto& callback : std::exchange(kit.onServerInitialized, {}))
        Guarded([&] { callback(true); });
    // The queue comes last, after the listeners have had the config and the update status.
    for (const auto& waiting : std::exchange(_afterHello, {}))
        Guarded(waiting.first);
}

bool ServerClient::OnHelloError(const ServerError& error) {
    // The list is copied, not emptied, so these listeners hear false now and can still hear true
    // after a later hello.
    for (const auto& callback : std::vector(KitState::Get().onServerInitialized))
        Guarded([&] { callback(false); });
    if (_afterHello.empty())
        return true;
    Log::Info("[Server] SendHello onError");
    for (auto& waiting : std::exchange(_afterHello, {}))
        Guarded([&] {
            // Entries without a handler, or whose handler returns true, go back in their old
            // order; the rest are dropped. From A without a handler, B answering true and C
            // answering false, A and B remain.
            if (!waiting.second || waiting.second(error))
                _afterHello.push_back(std::move(waiting));
        });
    return true;
}

// The interval and the time are set before Activate, so the clock does not start without them. If
// syncServerTime is off, the clock still holds the server's time but is not activated.
void ServerClient::InitializeTimeSynchronizer(DateTime serverTime) {
    ServerTimeSynchronizer& clock = _timeSynchronizer.emplace();
    clock.SetInterval(_settings.syncTimeInterval);
    clock.SetDateTime(serverTime);
    if (_settings.syncServerTime)
        clock.Activate();
}

// Listeners must allow for a null reply, which is what the hello passes.
void ServerClient::RaiseRequestCompleted(std::string_view path, const BaseResponse* reply) {
    Quorvane::RequestCompleted()(CompletedRequest{std::string(path), reply});
}

} // namespace vm::kit
