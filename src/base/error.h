#pragma once

#include <fmt/format.h>

#include <stdexcept>
#include <string_view>
#include <utility>

namespace vm {

/// A broken rule of the code or of the data. The frame loop catches it, reports it and goes on.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void FailWith(std::string_view pattern, fmt::format_args args);

/// Throws an Error with a formatted message.
template <class... Args>
[[noreturn]] void Fail(fmt::format_string<Args...> pattern, Args&&... args) {
    const fmt::string_view text = pattern;
    FailWith({text.data(), text.size()}, fmt::make_format_args(args...));
}

/// Follows a pointer or an optional, throwing "<what> is missing" where following it would be undefined.
template <class Pointer>
decltype(auto) Require(Pointer&& pointer, std::string_view what) {
    if (!pointer)
        Fail("{} is missing", what);
    return *pointer;
}

} // namespace vm
