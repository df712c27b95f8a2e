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

/// A header line folded onto the next one, which HTTP no longer allows: servers that read it differently could be told
/// apart, or made to disagree on where a request ends.
bool IsFolded(ByteView bytes) {
    const std::string_view text = AsText(bytes);
    const std::string_view header = text.substr(0, text.find("\r\n\r\n"));
    return header.find("\r\n ") != std::string_view::npos || header.find("\r\n\t") != std::string_view::npos;
}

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
    // The whole header block comes in the one call that completes it.
    else if (!hadHeader && HasHeader() && IsFolded(bytes.first(used)))
        Refuse(400, "A header line is folded onto the next, which HTTP does not allow");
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
    // Any coding but chunked would be read as the body itself.
    else if (const auto codings = header.equal_range(http::field::transfer_encoding);
             std::any_of(codings.first, codings.second,
                         [](const auto& field) { return !EqualsIgnoreCase(Trim(field.value()), "chunked"); }))
        Refuse(501, "The body must be sent as it is or chunked, in no other transfer coding");
    // Else the body is taken to be empty, and the request refused for what is missing from it.
    else if (!_parser->http.content_length() && !_parser->http.chunked())
        Refuse(411, "The request has no Content-Length: a body needs its length, or to be sent chunked");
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
