/*
 * Keeps one JSON object in memory and writes the whole of it to the open file after a change. The
 * setters share Set, which skips a value equal to the stored one; while no file is named, Write
 * does nothing. The store is shared and has no lock, so calls from several threads must not
 * overlap.
 */
#include "base/preferences.h"

#include "base/json.h"
#include "base/log.h"

namespace vm {
namespace {

struct Store {
    Path file;
    Json values = Json::MakeObject();
};

Store& State() {
    static Store store;
    return store;
}

void Write() {
    if (State().file.empty())
        return;
    try {
        WriteFileDurably(State().file, AsBytes(State().values.ToText(2)));
    } catch (const std::exception& error) {
        // The new value stays in memory, and the next change tries to write everything again.
        Log::Error("The preferences were not saved: {}", error.what());
    }
}

void Set(std::string_view key, Json value) {
    if (State().values[key] == value)
        return;
    State().values.Set(key, std::move(value));
    Write();
}

} // namespace

void Preferences::Open(const Path& file) {
    // Replaced before reading, so a missing or damaged file leaves an empty object, and later
    // changes still go to this path.
    State() = {file};
    try {
        if (const auto text = ReadFileText(file))
            State().values = Json::Parse(*text).AsObject();
    } catch (const Error& error) {
        Log::Warning("The preferences are damaged ({}); they were moved to {}", error.what(),
                     SetFileAside(file).string());
    }
}

void Preferences::Reset() {
    // Drops the path too, so later changes stay in memory and the file on disk is left as it was.
    State() = {};
}

bool Preferences::HasKey(std::string_view key) {
    return State().values.Find(key) != nullptr;
}

int Preferences::GetInt(std::string_view key, int fallback) {
    const Json& value = State().values[key];
    // Another kind of number gives the fallback here, whereas GetFloat takes any number.
    return value.GetType() == Json::Type::Int32 ? value.AsInt() : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) {
    const Json& value = State().values[key];
    return value.IsNumber() ? value.AsFloat() : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
    const Json& value = State().values[key];
    return value.IsString() ? value.AsString() : std::string(fallback);
}

void Preferences::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Set(key, value);
}

void Preferences::DeleteKey(std::string_view key) {
    if (std::erase_if(State().values.AsObject(), [&](const auto& member) { return member.first == key; }) > 0)
        Write();
}

void Preferences::DeleteAll() {
    // The path is kept, unlike in Reset, so the file is emptied as well.
    State().values = Json::MakeObject();
    Write();
}

} // namespace vm
