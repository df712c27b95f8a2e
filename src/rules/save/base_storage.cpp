/*
 * Turns a model into JSON bytes and back, leaving the typed work to WriteRecord and ReadRecord.
 * Both ways of loading first reset the model and announce it as not loaded. Load then fills it
 * from its file or falls back to the content of a new player, while LoadBytes takes the record it
 * is given. A load announces success only after a record was consumed.
 */
#include "rules/save/base_storage.h"

#include "base/log.h"
#include "kit/quorvane.h"
#include "kit/storage/filesystem.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vm {

void NullableText(Record& record, std::string_view name, std::string& text) {
    if (record.IsReading()) {
        std::optional<std::string> value;
        record.ReadOnly(name, value);
        // With no value read, the text keeps what it held before, such as the default of its
        // struct.
        if (value)
            text = std::move(*value);
    } else {
        record.WriteOnly(name, text.empty() ? std::optional<std::string>() : std::optional(text));
    }
}

void JsonStorage::RegisterFileName() {
    _fileName = std::string(fileName());
}

std::string JsonStorage::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it.
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

Bytes JsonStorage::SaveBytes() const {
    return ToBytes(WriteRecord().ToText());
}

void JsonStorage::Save(IFilesystem& filesystem) const {
    const kit::FilePtr file = filesystem.Create(_fileName.empty() ? std::string(fileName()) : _fileName);
    // The kit hands out no file outside a transaction, and the save manager saves only inside one.
    if (!file)
        Fail("{}: the save is not open for writing '{}'", ClassName(), fileName());
    file->Write(SaveBytes());
}

void JsonStorage::BeginLoad() {
    // Resetting first means that a record that throws later leaves the model in its reset state,
    // still marked as not loaded.
    ResetContent();
    SetSaveLoaded(false);
}

void JsonStorage::Load(IFilesystem& filesystem) {
    BeginLoad();
    const kit::FilePtr file = filesystem.Load(_fileName.empty() ? std::string(fileName()) : _fileName);
    const kit::Blob data = file ? file->Data() : nullptr;
    if (!data) {
        InitContent();
        return;
    }
    // A record of version 0 carries nothing, like a missing file.
    if (!ReadRecord(Json::Parse(AsText(*data)), true)) {
        InitContent();
        return;
    }
    SetSaveLoaded(true);
}

void JsonStorage::LoadBytes(ByteView bytes) {
    BeginLoad();
    // Unlike in Load, a record of version 0 is accepted here and migrated upwards from 0.
    ReadRecord(Json::Parse(AsText(bytes)), false);
    SetSaveLoaded(true);
}

void JsonStorage::ForceResetContent() {
    ResetContent();
    Log::Warning("ForceResetContent: end, this: {}", ClassName());
}

void JsonStorage::ReportNewerSave(int fileVersion, int currentVersion) const {
    Quorvane::ReportError("[Save.CheckSaveForMigration]",
                          fmt::format("Incorrect Save ({}): file version {} > client version {}", ClassName(),
                                      fileVersion, currentVersion));
}

void JsonStorage::SetSaveLoaded(bool loaded) {
    _saveLoaded = loaded;
    SaveLoadedChanged(loaded);
}

} // namespace vm
