#include "server/request_reader.h"

#include "base/text.h"
#include "kit/client/envelope.h"

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/vector_body.hpp>

namespace vm::server {

namespace http = boost::beast::http;

struct RequestReader::Parser {
    http::request_parser<http::vector_body<std::uint8_t>> http;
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
    const std::size_t used = _parser->http.put(boost::asio::const_buffer(bytes.data(), bytes.size()), error);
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

std::size_t RequestReader::BodySizeAtMost() const {
    const auto length = _parser->http.content_length();
    return length ? static_cast<std::size_t>(std::min<std::uint64_t>(*length, GameService::MaxBodySize))
                  : GameService::MaxBodySize;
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
