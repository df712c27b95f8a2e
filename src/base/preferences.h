#pragma once

#include "base/files.h"

#include <string>
#include <string_view>

namespace vm {

/// Device settings and small flags by key. They live in memory until a file is opened; then every change is written at
/// once. A key that holds another type gives the fallback.
class Preferences {
public:
    /// A corrupt file is set aside and the defaults are used.
    static void Open(const Path& file);
    /// Forgets the file and all values.
    static void Reset();

    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

} // namespace vm
