#include "server/http_server.h"

#include "base/log.h"
#include "base/text.h"
#include "kit/client/envelope.h"
#include "kit/secrets.h"
#include "server/admission.h"
#include "server/client_hello.h"
#include "server/game_service.h"
#include "server/request_reader.h"
#include "server/turns_by_address.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/vector_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace vm::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Steady = std::chrono::steady_clock;
using namespace std::chrono_literals;
using ErrorCode = boost::system::error_code;

// A connection costs a socket and a few kilobytes, not a thread, however long it lasts; these limits end the slow ones.
/// From connecting to the first byte.
constexpr auto IdleTime = 2s;
/// From the first byte to the end of the body, the handshake of TLS included, however the bytes come.
constexpr auto RequestTime = 10s;
/// From the first byte of the reply to its last.
constexpr auto ReplyTime = 10s;
/// For the parting words of TLS.
constexpr auto CloseTime = 1s;
/// A client's connections wait on these, the game's work on `Workers`, so that a slow answer keeps no socket waiting.
constexpr int IoThreads = 2;
/// Each has a database connection of its own, so that loads of different players go side by side. Past them, requests
/// wait for one in a short queue, bounded by the answers of all in the admission.
constexpr int Workers = 4;
/// The requests whose reply holds no game, such as a hello, are answered on these instead, with places of their own
/// in the queue, so that none waits behind the loads of the largest games nor is refused for the places they hold.
constexpr int QuickWorkers = 2;
/// The requests of a large body, such as saves of late games, are answered on these, one being written while the other
/// is read: their copies of the body are not charged to the admission, so their number is bounded here, and they leave
/// the workers to the loads.
constexpr int LargeWorkers = 2;
constexpr std::size_t ReadSize = 16 << 10;
/// The server's part of TLS handshakes, its key exchange and signature, is done this many at once, one address after
/// another, so that the other I/O thread keeps serving the connections, and a crowd of handshakes from a few addresses
/// holds up a newcomer's by one each, not by all of theirs.
constexpr int HandshakesAtOnce = IoThreads - 1;

constexpr auto Await = asio::as_tuple(asio::use_awaitable);

Reply Busy() {
    return GameService::Busy();
}

/// Whom a connection counts against. The addresses of one IPv6 network are usually one client's.
std::string ClientOf(const tcp::socket& socket) {
    ErrorCode error;
    asio::ip::address address = socket.remote_endpoint(error).address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    if (!address.is_v6())
        return address.to_string();
    auto bytes = address.to_v6().to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return asio::ip::address_v6(bytes).to_string() + "/64";
}

/// Kept below what the process may open, with room for the database and the listener.
Admission::Limits Limits() {
    Admission::Limits limits;
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0)
        limits.all.connections =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(files.rlim_cur) - 64, 16, limits.all.connections);
    limits.perAddress.connections = std::min(limits.perAddress.connections, limits.all.connections);
    return limits;
}

ssl::context MakeTlsContext(const HttpServer::Options& options) {
    ssl::context context(ssl::context::tls_server);
    try {
        context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                            ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
        context.use_certificate_chain_file(options.certificate.string());
        context.use_private_key_file(options.privateKey.string(), ssl::context::pem);
        if (SSL_CTX_check_private_key(context.native_handle()) != 1)
            throw std::runtime_error("the key is not the certificate's");
    } catch (const std::exception& error) {
        Fail("Cannot use the certificate {} with the key {}: {}", options.certificate.string(),
             options.privateKey.string(), error.what());
    }
    return context;
}

tcp::endpoint Resolve(asio::io_context& io, const HttpServer::Options& options) {
    ErrorCode error;
    const auto found = tcp::resolver(io).resolve(options.host, std::to_string(options.port),
                                                 tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error || found.empty())
        Fail("Cannot listen on {}, port {}: {}", options.host, options.port, error.message());
    return found.begin()->endpoint();
}

beast::tcp_stream& Tcp(beast::tcp_stream& stream) {
    return stream;
}
beast::tcp_stream& Tcp(beast::ssl_stream<beast::tcp_stream>& stream) {
    return beast::get_lowest_layer(stream);
}

ByteView View(const beast::flat_buffer& buffer) {
    return {static_cast<const std::uint8_t*>(buffer.data().data()), buffer.size()};
}

} // namespace

/// The sockets, and the threads that serve them.
struct HttpServer::Core {
    GameService& service;
    std::function<void(std::string_view endpoint)> beforeWork;
    Admission admission{Limits()};
    /// Only their answers: the memory of every request is held in `admission`.
    Admission quickPlaces{Admission::Limits{}};
    std::optional<ssl::context> tls;
    asio::thread_pool workers{Workers};
    asio::thread_pool quick{QuickWorkers};
    asio::thread_pool large{LargeWorkers};
    TurnsByAddress handshakes{HandshakesAtOnce};
    asio::io_context io{IoThreads};
    tcp::acceptor acceptor{io};
    /// The listener's, so that a stop and the accepting never run at once.
    asio::strand<asio::io_context::executor_type> listening = asio::make_strand(io);
    bool isStopping = false;
    std::vector<std::thread> threads;
};

namespace {

using Core = HttpServer::Core;

/// Holds the reply in memory only as long as it is being written, and writes it once.
template <class Stream>
asio::awaitable<void> Write(Stream& stream, Reply reply) {
    http::response<http::vector_body<std::uint8_t>> response;
    response.result(static_cast<unsigned>(reply.status));
    response.set(http::field::content_type, "application/octet-stream");
    if (!reply.signature.empty())
        response.set(kit::SIGN_HEADER, reply.signature);
    response.keep_alive(false);
    response.body() = std::move(reply.body);
    response.prepare_payload();
    Tcp(stream).expires_after(ReplyTime);
    co_await http::async_write(stream, response, Await);
}

/// Reads what a refused client still sends, until it stops or its time is up, so that it gets to read the refusal
/// instead of a reset connection.
template <class Stream>
asio::awaitable<void> Drain(Stream& stream, Steady::time_point deadline) {
    for (std::array<char, ReadSize> dropped{};;) {
        Tcp(stream).expires_at(std::min(deadline, Steady::now() + IdleTime));
        if (const auto [error, size] = co_await stream.async_read_some(asio::buffer(dropped), Await); error)
            co_return;
    }
}

/// Answers the request on its pool, holding the memory for its reply first, and hands the reply straight back to the
/// connection's strand rather than behind the work that waits for the workers.
template <class Token>
auto Answer(Core* core, const Request& request, asio::thread_pool& pool, Admission::Ticket& place,
            Admission::Ticket& memory, Token&& token) {
    return asio::async_initiate<Token, void(Reply)>(
        [core, &request, &pool, &place, &memory](auto handler) {
            auto back = asio::make_work_guard(asio::get_associated_executor(handler, core->io.get_executor()));
            asio::post(pool, [core, &request, &place, &memory, handler = std::move(handler),
                              back = std::move(back)]() mutable {
                if (core->beforeWork)
                    core->beforeWork(request.path);
                Reply reply =
                    core->service.Handle(request, [&](std::int64_t size) { return memory.TryResize({.bytes = size}); });
                // Held at its own size while it is written, even past the limits: the work is done. Its place is
                // free for the next, since a client that does not read must not keep work waiting.
                memory.Resize({.bytes = static_cast<std::int64_t>(reply.body.size())});
                place.Resize({});
                asio::post(back.get_executor(), [handler = std::move(handler), reply = std::move(reply)]() mutable {
                    std::move(handler)(std::move(reply));
                });
            });
        },
        token);
}

/// Reads one request, answers it on the workers and writes the reply; every step is held to its deadline, and every
/// refusal is decided before any work. Answers whether the client may still be sending.
template <class Stream>
asio::awaitable<bool> Exchange(Core* core, Stream& stream, beast::flat_buffer& buffer, const std::string& client,
                               Admission::Ticket& connection, Steady::time_point deadline) {
    RequestReader reader;
    // Charged for what has come, so that announcing a large body costs the server as little as it costs the client.
    std::optional<Admission::Ticket> held = core->admission.TryTake(client, {});
    Tcp(stream).expires_at(deadline);
    for (;;) {
        buffer.consume(reader.Read(View(buffer)));
        if (!held->TryResize({.bytes = static_cast<std::int64_t>(reader.HeldSize())})) {
            co_await Write(stream, Busy());
            co_return true;
        }
        if (reader.IsDone())
            break;
        const auto [error, size] = co_await stream.async_read_some(buffer.prepare(ReadSize), Await);
        if (error == asio::error::eof || error == ssl::error::stream_truncated)
            reader.End();
        else if (error)
            co_return false;
        buffer.commit(size);
        connection.Arrived(static_cast<std::int64_t>(size));
    }
    if (reader.Refusal()) {
        co_await Write(stream, *reader.Refusal());
        co_return true;
    }

    connection.Settle();
    Request& request = *reader.TakeRequest();
    request.address = client;
    // Read once, in the form that the service routes by, wherever the request goes from here.
    request.path = GameService::EndpointOf(request.path);
    const bool isWork = GameService::MayAnswerWithAGame(request.path);
    Admission& places = isWork ? core->admission : core->quickPlaces;
    Reply reply = Busy();
    std::optional<Admission::Ticket> place = places.TryTake(client, {.answers = 1});
    std::optional<Admission::Ticket> memory = core->admission.TryTake(client, {});
    asio::thread_pool& pool = request.body.size() > GameService::LargeBody ? core->large
                              : isWork                                     ? core->workers
                                                                           : core->quick;
    if (place && memory)
        reply = co_await Answer(core, request, pool, *place, *memory, asio::use_awaitable);
    // Let go with its charge, so that a reply that is slow to write holds only itself.
    reader.TakeRequest().reset();
    held.reset();
    co_await Write(stream, std::move(reply));
    co_return false;
}

/// Closes a shed connection on its own strand, as long as its stream lives, and wakes it if it waits for its turn.
struct Line {
    beast::tcp_stream* stream = nullptr;
    asio::steady_timer* waiting = nullptr;
    bool isShed = false;
};

struct Forget {
    std::shared_ptr<Line> line;
    ~Forget() { line->stream = nullptr; }
};

/// The server's side of a TLS handshake, its costly part in a turn. The first bytes of the client's are in the buffer.
asio::awaitable<std::tuple<ErrorCode, std::size_t>> Handshake(Core* core, beast::ssl_stream<beast::tcp_stream>& secure,
                                                              beast::flat_buffer& buffer, const std::string& client,
                                                              Line& line) {
    while (!HasWholeClientHello(View(buffer))) {
        const auto [error, size] = co_await Tcp(secure).async_read_some(buffer.prepare(ReadSize), Await);
        if (error)
            co_return std::tuple(error, std::size_t{0});
        buffer.commit(size);
    }
    asio::steady_timer wake(secure.get_executor(), Steady::time_point::max());
    bool isMyTurn = false;
    // Called on another connection's strand: the timer is woken on its own.
    const auto wakeUp = [&] {
        asio::post(wake.get_executor(), [&] {
            isMyTurn = true;
            wake.cancel();
        });
    };
    if (const std::uint64_t place = core->handshakes.Take(client, wakeUp)) {
        line.waiting = &wake;
        co_await wake.async_wait(Await);
        // A shed connection answers no hello: it gives up its place, or passes on its turn if that came meanwhile,
        // once the word of it, which is on its way, has come.
        if (line.isShed && (isMyTurn || !core->handshakes.Leave(client, place))) {
            while (!isMyTurn) {
                wake.expires_at(Steady::time_point::max());
                co_await wake.async_wait(Await);
            }
            core->handshakes.Give();
        }
        line.waiting = nullptr;
        if (line.isShed)
            co_return std::tuple(ErrorCode(asio::error::operation_aborted), std::size_t{0});
    }
    std::optional<std::tuple<ErrorCode, std::size_t>> done;
    {
        // Starting it answers the client's hello, which is all of its cost; the rest only waits for the client.
        const struct Turn {
            TurnsByAddress& turns;
            ~Turn() { turns.Give(); }
        } turn{core->handshakes};
        // Declared to take the error alone, it reports the bytes of the buffer that it used as well.
        secure.async_handshake(ssl::stream_base::server, buffer.data(), [&](ErrorCode error, auto... used) {
            done.emplace(error, (std::size_t{0} + ... + used));
            wake.cancel();
        });
    }
    if (!done) {
        wake.expires_at(Steady::time_point::max());
        co_await wake.async_wait(Await);
    }
    co_return *done;
}

asio::awaitable<void> Converse(Core* core, tcp::socket socket) {
    const std::string client = ClientOf(socket);
    const auto line = std::make_shared<Line>();
    auto connection = core->admission.TryConnect(client, [line, strand = socket.get_executor()] {
        asio::post(strand, [line] {
            line->isShed = true;
            if (line->stream)
                line->stream->close();
            if (line->waiting)
                line->waiting->cancel();
        });
    });
    if (!connection)
        co_return;
    ErrorCode ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    beast::tcp_stream stream(std::move(socket));
    line->stream = &stream;
    const Forget forget{line};
    beast::flat_buffer buffer;
    stream.expires_after(IdleTime);
    const auto [error, size] = co_await stream.async_read_some(buffer.prepare(ReadSize), Await);
    if (error)
        co_return;
    buffer.commit(size);
    connection->Arrived(static_cast<std::int64_t>(size));
    const auto deadline = Steady::now() + RequestTime;
    if (!core->tls) {
        const bool isSending = co_await Exchange(core, stream, buffer, client, *connection, deadline);
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        if (isSending)
            co_await Drain(stream, deadline);
        co_return;
    }
    beast::ssl_stream<beast::tcp_stream> secure(std::move(stream), *core->tls);
    line->stream = &Tcp(secure);
    Tcp(secure).expires_at(deadline);
    const auto [refused, used] = co_await Handshake(core, secure, buffer, client, *line);
    if (refused)
        co_return;
    buffer.consume(used);
    if (co_await Exchange(core, secure, buffer, client, *connection, deadline))
        co_await Drain(secure, deadline);
    Tcp(secure).expires_after(CloseTime);
    co_await secure.async_shutdown(Await);
}

/// Takes the connections that the system has already let in, since their clients are sending, then closes the
/// listener: closing it would reset them unanswered.
void TakeTheWaiting(Core* core) {
    ErrorCode error;
    core->acceptor.non_blocking(true, error);
    while (!error) {
        tcp::socket socket(asio::make_strand(core->io));
        if (core->acceptor.accept(socket, error); !error) {
            const auto executor = socket.get_executor();
            asio::co_spawn(executor, Converse(core, std::move(socket)), asio::detached);
        }
    }
    core->acceptor.close(error);
}

asio::awaitable<void> Accept(Core* core) {
    asio::steady_timer pause(core->io);
    for (;;) {
        if (core->isStopping) {
            TakeTheWaiting(core);
            co_return;
        }
        auto [error, socket] = co_await core->acceptor.async_accept(asio::make_strand(core->io), Await);
        if (error == asio::error::operation_aborted && core->isStopping)
            continue;
        if (error == asio::error::operation_aborted || !core->acceptor.is_open())
            co_return;
        if (error) {
            // Such as no descriptors left: the connections that end will free some.
            pause.expires_after(50ms);
            co_await pause.async_wait(Await);
            continue;
        }
        const auto executor = socket.get_executor();
        asio::co_spawn(executor, Converse(core, std::move(socket)), asio::detached);
    }
}

void Listen(tcp::acceptor& acceptor, const tcp::endpoint& endpoint) {
    ErrorCode error;
    acceptor.open(endpoint.protocol(), error);
    // Without it a restarted server could not listen while its old connections linger; it does not share the port.
    if (!error)
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error)
        Fail("Cannot listen on {}, port {}: {}", endpoint.address().to_string(), endpoint.port(), error.message());
}

} // namespace

HttpServer::HttpServer(const Options& options)
    : _signingKey(kit::LoadOrCreateSigningKey(options.dataFolder / "signing.key")),
      _service(std::make_unique<GameService>(options.dataFolder, _signingKey)),
      _core(std::make_unique<Core>(*_service, options.beforeWork)) {
    const bool isLoopback = options.host == "127.0.0.1" || options.host == "localhost" || options.host == "::1";
    if (options.certificate.empty() && !isLoopback)
        Fail("Listening on {} needs a certificate: without TLS anybody on the way could take over a player",
             options.host);
    if (!options.certificate.empty())
        _core->tls.emplace(MakeTlsContext(options));
    // A client that goes away while its reply is written must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    Listen(_core->acceptor, Resolve(_core->io, options));
    _port = _core->acceptor.local_endpoint().port();
    const std::string host = ContainsText(options.host, ":") ? '[' + options.host + ']' : options.host;
    _url = fmt::format("{}://{}:{}", options.certificate.empty() ? "http" : "https", host, _port);

    asio::co_spawn(_core->listening, Accept(_core.get()), asio::detached);
    for (int i = 0; i < IoThreads; ++i)
        _core->threads.emplace_back([this] { _core->io.run(); });
}

void HttpServer::Stop() {
    Log::Info("Stopping: no new connections; answering the {} open", _core->admission.Open());
    asio::post(_core->listening, [core = _core.get()] {
        core->isStopping = true;
        ErrorCode ignored;
        core->acceptor.cancel(ignored);
    });
    // The threads run out of work once every connection has ended, each within its deadlines.
    for (std::thread& thread : _core->threads)
        thread.join();
    _core->threads.clear();
    _core->workers.join();
    _core->quick.join();
    _core->large.join();
    Log::Info("Stopped");
}

HttpServer::~HttpServer() {
    _core->io.stop();
    for (std::thread& thread : _core->threads)
        thread.join();
    _core->workers.join();
    _core->quick.join();
    _core->large.join();
}

} // namespace vm::server
