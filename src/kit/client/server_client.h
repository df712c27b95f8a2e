#pragma once

#include "base/http.h"
#include "base/record.h"
#include "kit/client/server.h"
#include "kit/client/time_synchronizer.h"
#include "kit/settings.h"

namespace vm::kit {

/// The road that every request takes: it waits for the session, is signed and posted, and is retried, parked or given
/// up according to the reply. The kit owns the one client; the game calls it through Server.
class ServerClient : public Object {
public:
    explicit ServerClient(const QuorvaneSettings& settings);
    /// Throws unless the settings name a key and servers that are safe to talk to.
    static void CheckSettings(const QuorvaneSettings& settings);

    void SendHello();
    bool HelloSended() const { return _helloSended; }
    const std::optional<std::string>& SID() const { return _sid; }
    const Json& Config() const { return _config; }
    bool IsAdminSession() const { return _isAdminSession; }
    /// Null until the first successful hello.
    const ServerTimeSynchronizer* TimeSynchronizer() const { return _timeSynchronizer ? &*_timeSynchronizer : nullptr; }
    void RestartAddressList() { _currentURLIndex = 0; }

    /// A failed hello is offered to `onError`, and false drops the action.
    void AfterHello(std::function<void()> action, ErrorCallback onError);
    void RunLater(double seconds, std::function<void()> action);

    template <class Reply, class Request>
    void SendRequestToServer(std::string path, const Request& data, ReplyCallback<Reply> callback,
                             ErrorCallback onError, std::optional<RequestId> id = {}) {
        Send(std::make_shared<Call>(
            Call{std::move(path), ToBson(data), Decoder(std::move(callback)), std::move(onError), id}));
    }

private:
    /// Throws if the body is not the expected record; otherwise gives the action that delivers it.
    using Deliver = std::function<void(std::string_view path)>;
    using Decode = std::function<Deliver(ByteView)>;

    static const BaseResponse* BaseOf(const BaseResponse* reply) { return reply; }
    static const BaseResponse* BaseOf(const void*) { return nullptr; }
    static void RaiseRequestCompleted(std::string_view path, const BaseResponse* reply);

    struct Call {
        std::string path;
        Bytes body;
        Decode decode;
        ErrorCallback onError;
        std::optional<RequestId> id;
        bool isHello = false;
        /// The session that the latest attempt was signed with.
        std::optional<std::string> sid;
    };
    using CallPtr = std::shared_ptr<Call>;

    template <class Reply>
    Decode Decoder(ReplyCallback<Reply> callback) {
        return [callback = std::move(callback)](ByteView body) -> Deliver {
            return [callback, reply = FromBson<Reply>(body)](std::string_view path) {
                if (callback)
                    callback(reply);
                RaiseRequestCompleted(path, BaseOf(&reply));
            };
        };
    }

    const std::vector<std::string>& Addresses() const;
    std::string BaseURI() const;
    bool ToggleURI();

    void Send(const CallPtr& call);
    void Post(const CallPtr& call);
    void ServerRequestCompleted(const CallPtr& call, const HttpResponse& response);
    void OnSuccess(const Call& call, const HttpResponse& response);
    void OnConnectionError(const CallPtr& call, const HttpResponse& response);
    void OnProtocolError(const CallPtr& call, const HttpResponse& response);
    void OnSessionLost(const CallPtr& call);
    void RetryIfWanted(const CallPtr& call, const ServerError& error);

    void OnHelloResponse(const HelloResponsePacket& reply);
    bool OnHelloError(const ServerError& error);
    void InitializeTimeSynchronizer(DateTime serverTime);

    const QuorvaneSettings& _settings;
    std::size_t _currentURLIndex = 0;
    std::optional<std::string> _sid;
    bool _helloSended = false;
    bool _isAdminSession = false;
    Json _config;
    std::vector<std::pair<std::function<void()>, ErrorCallback>> _afterHello;
    std::optional<ServerTimeSynchronizer> _timeSynchronizer;
};

} // namespace vm::kit
