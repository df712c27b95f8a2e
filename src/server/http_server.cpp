#include "server/http_server.h"

#include "base/text.h"
#include "kit/client/envelope.h"
#include "kit/secrets.h"
#include "server/game_service.h"

#include <httplib.h>

namespace vm::server {
namespace {

std::unique_ptr<httplib::Server> MakeListener(const HttpServer::Options& options) {
    if (!options.certificate.empty()) {
        auto server = std::make_unique<httplib::SSLServer>(options.certificate.c_str(), options.privateKey.c_str());
        if (!server->is_valid())
            Fail("Cannot use the certificate {} with the key {}", options.certificate.string(),
                 options.privateKey.string());
        return server;
    }
    if (options.host != "127.0.0.1" && options.host != "localhost" && options.host != "::1")
        Fail("Listening on {} needs a certificate: without TLS anybody on the way could take over a player",
             options.host);
    return std::make_unique<httplib::Server>();
}

/// The library's own size limit covers neither chunked nor compressed bodies, so they are read here.
Reply ReadAndAnswer(GameService& service, const httplib::Request& http, const httplib::ContentReader& read) {
    if (http.is_multipart_form_data() || http.has_header("Content-Encoding"))
        return {415, ToBytes("The body must be a plain BSON document")};
    Request request{.path = http.path,
                    .signature = http.get_header_value(kit::SIGN_HEADER),
                    .sessionId = http.get_header_value("Authorization")};
    bool isTooLarge = false;
    const bool isWhole = read([&](const char* data, std::size_t size) {
        // The excess is read and dropped, so that the sender gets to hear the refusal.
        isTooLarge |= request.body.size() + size > GameService::MaxBodySize;
        if (!isTooLarge)
            request.body.insert(request.body.end(), data, data + size);
        return true;
    });
    if (isTooLarge)
        return {413, ToBytes("The request is too large")};
    return isWhole ? service.Handle(request) : Reply{400, ToBytes("The request is incomplete")};
}

} // namespace

HttpServer::HttpServer(const Options& options)
    : _signingKey(kit::LoadOrCreateSigningKey(options.dataFolder / "signing.key")),
      _service(std::make_unique<GameService>(options.dataFolder, _signingKey)), _http(MakeListener(options)) {
    _http->Post(
        ".*", [this](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& read) {
            const Reply reply = ReadAndAnswer(*_service, request, read);
            response.status = reply.status;
            if (!reply.signature.empty())
                response.set_header(kit::SIGN_HEADER, reply.signature);
            response.set_content(std::string(AsText(reply.body)), "application/octet-stream");
        });
    _http->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.method == "POST")
            return httplib::Server::HandlerResponse::Unhandled;
        response.status = 405;
        return httplib::Server::HandlerResponse::Handled;
    });
    // An idle connection would hold up quitting for seconds.
    _http->set_keep_alive_max_count(1);
    _http->set_tcp_nodelay(true);
    // The default would let a second server share the port.
    _http->set_socket_options([](int socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    if (options.port == 0)
        _port = _http->bind_to_any_port(options.host);
    else if (_http->bind_to_port(options.host, options.port))
        _port = options.port;
    if (_port <= 0)
        Fail("Cannot listen on {}, port {}", options.host, options.port);
    const std::string host = ContainsText(options.host, ":") ? '[' + options.host + ']' : options.host;
    _url = fmt::format("{}://{}:{}", options.certificate.empty() ? "http" : "https", host, _port);

    _listener = std::thread([this] { _http->listen_after_bind(); });
    // Stopping it any earlier would go unnoticed.
    while (!_http->is_running())
        std::this_thread::yield();
}

HttpServer::~HttpServer() {
    _http->stop();
    _listener.join();
}

} // namespace vm::server
