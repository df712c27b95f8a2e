#pragma once

#include "server/game_service.h"

#include <memory>

namespace vm::server {

/// Makes one HTTP request out of the bytes that a connection receives, however they are split, and holds it to the
/// server's limits: a header block of at most `MaxHeaderSize` and a body of at most `GameService::MaxBodySize`. It is
/// the whole of what the server reads from a client; the connection only moves the bytes.
class RequestReader {
public:
    static constexpr std::size_t MaxHeaderSize = 16 << 10;

    RequestReader();
    ~RequestReader();

    /// Takes bytes and answers how many of them it used. The rest must be given again, with more behind them.
    std::size_t Read(ByteView bytes);
    /// The client has sent all it will.
    void End();

    /// Whether all of the header block has come and passed.
    bool HasHeader() const;
    /// The memory that the request holds so far, which grows only as its bytes come, and stays until it is taken away.
    std::size_t HeldSize() const;
    /// Once it is done, the request or its refusal is there.
    bool IsDone() const { return _request || _refusal; }
    std::optional<Request>& TakeRequest() { return _request; }
    const std::optional<Reply>& Refusal() const { return _refusal; }

private:
    struct Parser;

    void CheckHeader();
    void Finish();
    void Refuse(int status, std::string_view message);

    std::unique_ptr<Parser> _parser;
    bool _isHeaderChecked = false;
    /// Taken before the header was whole, the body's first bytes with it.
    std::size_t _headerSize = 0;
    std::optional<Request> _request;
    std::optional<Reply> _refusal;
};

} // namespace vm::server
