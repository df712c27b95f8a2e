#include "base/error.h"

namespace vm {

void FailWith(std::string_view pattern, fmt::format_args args) {
    throw Error(fmt::vformat(pattern, args));
}

} // namespace vm
