#include "server/request_reader.h"

#include "base/text.h"
#include "kit/client/envelope.h"

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/vector_body.hpp>

namespace vm::server {

namespace http = boost::beast::http;

namespace {

/// Grows as the body comes, never past the length that the header gives: a header may claim 8 MiB for nothing, so only
/// what arrives takes memory.
struct ArrivingBody : http::vector_body<std::uint8_t> {
    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type& body) : _body(body) {}

        void init(const boost::optional<std::uint64_t>& length, boost::system::error_code& error) {
            _length = length.value_or(0);
            error = {};
        }
        template <class Buffers>
        std::size_t put(const Buffers& buffers, boost::system::error_code& error) {
            const std::size_t at = _body.size();
            const std::size_t size = boost::asio::buffer_size(buffers);
            if (at + size > _body.capacity()) {
                const std::size_t doubled = std::max<std::size_t>(2 * _body.capacity(), 4 << 10);
                _body.reserve(std::max(at + size, _length ? std::min<std::size_t>(doubled, _length) : doubled));
            }
            _body.resize(at + size);
            error = {};
            return boost::asio::buffer_copy(boost::asio::buffer(_body.data() + at, size), buffers);
        }
        void finish(boost::system::error_code& error) { error = {}; }

    private:
        value_type& _body;
        std::uint64_t _length = 0;
    };
};

} // namespace

struct RequestReader::Parser {
    http::request_parser<ArrivingBody> http;
};

RequestReader::RequestReader() : _parser(std::make_unique<Parser>()) {
    _parser->http.header_limit(MaxHeaderSize);
    _parser->http.body_limit(GameService::MaxBodySize);
    // So that one call takes the body that came with the header.
    _parser->http.eager(true);
}

RequestReader::~RequestReader() = default;

std::size_t RequestReader::Read(ByteView bytes) {
    if (IsDone())
        return 0;
    boost::system::error_code error;
    const bool hadHeader = HasHeader();
    const std::size_t used = _parser->http.put(boost::asio::const_buffer(bytes.data(), bytes.size()), error);
    if (!hadHeader)
        _headerSize += used;
    if (error == http::error::need_more)
        error = {};
    if (error == http::error::header_limit)
        Refuse(431, fmt::format("The request's header block is over {} KiB", MaxHeaderSize >> 10));
    else if (error == http::error::body_limit)
        Refuse(413, "The request is too large");
    else if (error)
        Refuse(400, fmt::format("The request is not HTTP: {}", error.message()));
    else if (HasHeader())
        CheckHeader();
    if (!IsDone() && _parser->http.is_done())
        Finish();
    return used;
}

void RequestReader::End() {
    if (IsDone())
        return;
    boost::system::error_code error;
    if (_parser->http.got_some())
        _parser->http.put_eof(error);
    if (error || !_parser->http.is_done())
        Refuse(400, "The request is incomplete");
    else
        Finish();
}

bool RequestReader::HasHeader() const {
    return _parser->http.is_header_done();
}

std::size_t RequestReader::HeldSize() const {
    // A whole request's body is held until the request is dropped, through its work and all.
    return _headerSize + _parser->http.get().body().capacity() + (_request ? _request->body.capacity() : 0);
}

void RequestReader::CheckHeader() {
    if (_isHeaderChecked)
        return;
    _isHeaderChecked = true;
    const auto& header = _parser->http.get();
    if (header.method() != http::verb::post)
        Refuse(405, "Only POST is served");
    else if (header.count(http::field::content_encoding) ||
             std::string_view(header[http::field::content_type]).starts_with("multipart/form-data"))
        Refuse(415, "The body must be a plain BSON document");
}

void RequestReader::Finish() {
    auto& message = _parser->http.get();
    const std::string_view target = message.target();
    _request = Request{.path = std::string(target.substr(0, target.find('?'))),
                       .body = std::move(message.body()),
                       .signature = std::string(message[kit::SIGN_HEADER]),
                       .sessionId = std::string(message[http::field::authorization])};
}

void RequestReader::Refuse(int status, std::string_view message) {
    _refusal = Reply{.status = status, .body = ToBytes(message)};
}

} // namespace vm::server
