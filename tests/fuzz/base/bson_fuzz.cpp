#include "base/json.h"

/// Any bytes are either refused or read into a value that survives being written and read again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vm::Json value;
    try {
        value = vm::Json::ParseBson({data, size});
    } catch (const vm::ParseError&) {
        return 0;
    }
    const vm::Bytes written = value.ToBson();
    if (vm::Json::ParseBson(written).ToBson() != written)
        std::abort();
    return 0;
}
