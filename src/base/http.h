#pragma once

#include "base/bytes.h"

#include <functional>
#include <optional>
#include <utility>

namespace vm {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string url;
    HttpHeaders headers;
    Bytes body;
    /// In real time; 0 for none.
    double timeoutSeconds = 0;
    /// A certificate file to trust in place of the system's.
    std::string caFile;
};

enum class HttpResult {
    Success,
    /// No reply: refused, timed out or aborted.
    ConnectionError,
    /// A reply whose status is not 2xx.
    ProtocolError,
    /// A reply that could not be taken in.
    DataProcessingError,
};

struct HttpResponse {
    HttpResult result = HttpResult::ConnectionError;
    int status = 0;
    HttpHeaders headers;
    Bytes body;
    std::string error;

    /// The name's case does not matter.
    std::optional<std::string> Header(std::string_view name) const;
};

/// Asynchronous HTTP on the frame loop. A callback runs exactly once, on a later frame and never inside Post or Abort.
class Http {
public:
    using CallId = std::uint64_t;

    /// Throws for a header with a line break in it.
    static CallId Post(HttpRequest request, std::function<void(const HttpResponse&)> done);
    /// Ends the call with a ConnectionError.
    static void Abort(CallId call);
    static std::size_t PendingCount();
    /// Blocks for at most that much real time, until every call has its reply; the next frame delivers them.
    /// Lets virtual time keep in step with a real server.
    static void WaitForReplies(double seconds);

private:
    friend class FrameLoop;
    static void Deliver();
    static void DropAll();
};

} // namespace vm
