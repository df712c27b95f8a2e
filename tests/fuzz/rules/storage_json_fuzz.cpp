#include "support/rules/player_fixture.h"

#include <cstdlib>

using namespace vm;

namespace {

test::PlayerWorld& World() {
    static test::PlayerWorld world;
    return world;
}

/// Loads the input into the model. What loads must save, and load again to the same bytes.
void Load(JsonStorage& storage, ByteView input) {
    try {
        Equipment::ResetGlobalIndexCount();
        storage.LoadBytes(input);
    } catch (const Error&) {
        // Refusing is the right answer to a damaged record.
        return;
    }
    const Bytes saved = storage.SaveBytes();
    Equipment::ResetGlobalIndexCount();
    storage.LoadBytes(saved);
    if (storage.SaveBytes() != saved)
        std::abort();
}

} // namespace

/// The input as the record of each of the player's storages.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView input(data, size);
    for (JsonStorage* storage : World().Storages())
        Load(*storage, input);
    return 0;
}
