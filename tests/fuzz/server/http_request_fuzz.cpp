#include "server/request_reader.h"

#include <cstdlib>

using namespace vm;

namespace {

bool IsRefusal(int status) {
    return status == 400 || status == 405 || status == 411 || status == 413 || status == 415 || status == 431 ||
           status == 501;
}

} // namespace

/// Raw bytes from a client, as the server reads them: the first byte picks how they are split between reads, the rest
/// is the stream. Whatever comes, the reader uses no byte twice, ends with a request or one of its refusals, and keeps
/// the header block and the body to their limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t part = 1 + data[0] % 64;
    const ByteView stream(data + 1, size - 1);
    server::RequestReader reader;
    Bytes pending;
    for (std::size_t at = 0; at < stream.size() && !reader.IsDone(); at += part) {
        const ByteView next = stream.subspan(at, std::min(part, stream.size() - at));
        pending.insert(pending.end(), next.begin(), next.end());
        const std::size_t used = reader.Read(pending);
        if (used > pending.size())
            std::abort();
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
        // What waits unused is part of a header block, which may not grow past its limit.
        if (!reader.HasHeader() && pending.size() > server::RequestReader::MaxHeaderSize + part)
            std::abort();
    }
    reader.End();
    if (!reader.IsDone())
        std::abort();
    if (reader.Refusal() && !IsRefusal(reader.Refusal()->status))
        std::abort();
    if (const auto& request = reader.TakeRequest(); request && request->body.size() > server::GameService::MaxBodySize)
        std::abort();
    return 0;
}
