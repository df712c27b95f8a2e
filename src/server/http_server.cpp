#include "server/http_server.h"

#include "base/text.h"
#include "kit/client/envelope.h"
#include "kit/secrets.h"
#include "server/game_service.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>

namespace vm::server {
namespace {

using Steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A client that connects and says nothing, or trickles its request a byte at a time, holds a thread. These limits let
// such a crowd hold only some of them, and each for seconds.
/// From connecting to the first byte.
constexpr auto IdleTime = 2s;
/// From the first byte to the end of the body, the handshake of TLS included.
constexpr auto RequestTime = 10s;
/// From the first byte of the reply to its last.
constexpr auto ReplyTime = 10s;
/// How often a waiting connection looks whether the server is stopping.
constexpr auto WakeTime = 100ms;
/// One for each open connection.
constexpr std::size_t Threads = 64;
/// Only the newest of the connections that have sent nothing yet are waited for, so that the rest of the threads stay
/// free for those that speak.
constexpr std::uint64_t MaxIdleConnections = 32;

/// Waits until the socket is ready or the deadline passes; false at the deadline, or at once if it has passed.
bool Wait(int socket, short events, Steady::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now());
        pollfd watched{.fd = socket, .events = events, .revents = 0};
        const int ready = poll(&watched, 1, static_cast<int>(std::clamp(left, 0ms, 1000ms).count()));
        if (ready > 0)
            return true;
        if ((ready < 0 && errno != EINTR) || left <= 0ms)
            return false;
    }
}

std::pair<std::string, int> Address(int socket, int (*get)(int, sockaddr*, socklen_t*)) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    char host[NI_MAXHOST] = "";
    char port[NI_MAXSERV] = "";
    if (get(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        getnameinfo(reinterpret_cast<sockaddr*>(&address), size, host, sizeof host, port, sizeof port,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {"", 0};
    return {host, TryParseInt(port).value_or(0)};
}

/// One request's connection, in plain text or TLS. Reading ends at the request's deadline and writing at the reply's,
/// however slowly the other side goes.
class Connection : public httplib::Stream {
public:
    Connection(int socket, SSL* tls) : _socket(socket), _tls(tls) {}

    /// False if the client did not finish its side of the handshake in time.
    bool Accept() {
        return !_tls || Step([this] { return SSL_accept(_tls); }, _readDeadline) > 0;
    }
    void Close() {
        if (_tls)
            SSL_shutdown(_tls);
    }

    bool is_readable() const override {
        return (_tls && SSL_pending(_tls) > 0) || Wait(_socket, POLLIN, _readDeadline);
    }
    bool is_writable() const override { return Wait(_socket, POLLOUT, WriteDeadline()); }
    ssize_t read(char* data, size_t size) override {
        const int part = static_cast<int>(std::min<size_t>(size, 1 << 20));
        if (_tls)
            return Step([&] { return SSL_read(_tls, data, part); }, _readDeadline);
        for (;;) {
            const ssize_t read = recv(_socket, data, part, 0);
            if (read >= 0 || (errno != EAGAIN && errno != EINTR) || !Wait(_socket, POLLIN, _readDeadline))
                return read;
        }
    }
    ssize_t write(const char* data, size_t size) override {
        const int part = static_cast<int>(std::min<size_t>(size, 1 << 20));
        if (_tls)
            return Step([&] { return SSL_write(_tls, data, part); }, WriteDeadline());
        for (;;) {
            const ssize_t written = send(_socket, data, part, MSG_NOSIGNAL);
            if (written >= 0 || (errno != EAGAIN && errno != EINTR) || !Wait(_socket, POLLOUT, WriteDeadline()))
                return written;
        }
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        std::tie(ip, port) = Address(_socket, getpeername);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        std::tie(ip, port) = Address(_socket, getsockname);
    }
    socket_t socket() const override { return _socket; }

private:
    Steady::time_point WriteDeadline() const {
        if (!_writeDeadline)
            _writeDeadline = Steady::now() + ReplyTime;
        return *_writeDeadline;
    }
    /// Runs a step of TLS until it gets on, waiting for the socket as it asks; its result, or -1 at the deadline.
    template <class Operation>
    int Step(const Operation& operation, Steady::time_point deadline) const {
        for (;;) {
            const int result = operation();
            if (result > 0)
                return result;
            const int error = SSL_get_error(_tls, result);
            if (error == SSL_ERROR_ZERO_RETURN)
                return 0;
            const short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
            if (events == 0 || !Wait(_socket, events, deadline))
                return -1;
        }
    }

    int _socket;
    SSL* _tls;
    Steady::time_point _readDeadline = Steady::now() + RequestTime;
    mutable std::optional<Steady::time_point> _writeDeadline;
};

std::shared_ptr<SSL_CTX> MakeTlsContext(const HttpServer::Options& options) {
    const std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (!context || !SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) ||
        SSL_CTX_use_certificate_chain_file(context.get(), options.certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context.get(), options.privateKey.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context.get()) != 1)
        Fail("Cannot use the certificate {} with the key {}", options.certificate.string(),
             options.privateKey.string());
    return context;
}

/// The library's listener, with a thread for each connection and every wait of a connection bounded.
class Listener : public httplib::Server {
public:
    explicit Listener(std::shared_ptr<SSL_CTX> tls) : _tls(std::move(tls)) {
        new_task_queue = [] { return new httplib::ThreadPool(Threads); };
    }

private:
    bool process_and_close_socket(socket_t socket) override {
        fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
        const bool served = WaitForRequest(socket) && Serve(socket);
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return served;
    }

    bool WaitForRequest(int socket) {
        if (Wait(socket, POLLIN, Steady::now()))
            return true;
        const std::uint64_t ticket = _idleTickets++;
        for (const auto deadline = Steady::now() + IdleTime; Steady::now() < deadline;) {
            if (svr_sock_ == INVALID_SOCKET || _idleTickets - ticket > MaxIdleConnections)
                return false;
            if (Wait(socket, POLLIN, std::min(deadline, Steady::now() + WakeTime)))
                return true;
        }
        return false;
    }

    bool Serve(int socket) {
        const std::unique_ptr<SSL, void (*)(SSL*)> tls(_tls ? SSL_new(_tls.get()) : nullptr, SSL_free);
        if (tls)
            SSL_set_fd(tls.get(), socket);
        Connection connection(socket, tls.get());
        if (!connection.Accept())
            return false;
        bool closed = false;
        const bool served = process_request(connection, true, closed, nullptr);
        connection.Close();
        return served;
    }

    std::shared_ptr<SSL_CTX> _tls;
    std::atomic<std::uint64_t> _idleTickets = 0;
};

std::unique_ptr<httplib::Server> MakeListener(const HttpServer::Options& options) {
    if (!options.certificate.empty())
        return std::make_unique<Listener>(MakeTlsContext(options));
    if (options.host != "127.0.0.1" && options.host != "localhost" && options.host != "::1")
        Fail("Listening on {} needs a certificate: without TLS anybody on the way could take over a player",
             options.host);
    return std::make_unique<Listener>(nullptr);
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
    // A client that goes away while its reply is written must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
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
