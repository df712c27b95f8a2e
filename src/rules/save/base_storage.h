#pragma once

#include "base/event.h"
#include "base/record.h"

#include <string>
#include <string_view>

namespace vm {

namespace kit {
class IFilesystem;
}
using kit::IFilesystem;

/// A persisted model as the save manager sees it.
class IStorage {
public:
    virtual ~IStorage() = default;

    /// Binds the storage to its file; called once, before anything else.
    virtual void RegisterFileName() = 0;
    virtual Bytes SaveBytes() const = 0;
    virtual void LoadBytes(ByteView bytes) = 0;
    virtual void Save(IFilesystem& filesystem) const = 0;
    virtual void Load(IFilesystem& filesystem) = 0;
    virtual void ForceResetContent() = 0;
};

/// The base of every save record. A record's own Fields ends by calling this one's.
struct BaseStorageContent {
    /// 0 means that the record carries nothing.
    int ContentVersion = 0;

    void Fields(Record& record) { record("ContentVersion", ContentVersion); }
};

/// The field for a text whose absence is an empty string in memory and null in the file.
void NullableText(Record& record, std::string_view name, std::string& text);

/// The half of BaseStorage that does not depend on the record's type.
class JsonStorage : public IStorage, public Object {
public:
    void RegisterFileName() final;
    Bytes SaveBytes() const final;
    void LoadBytes(ByteView bytes) final;
    void Save(IFilesystem& filesystem) const final;
    void Load(IFilesystem& filesystem) final;
    void ForceResetContent() final;

    virtual std::string_view fileName() const = 0;
    virtual int saveVersion() const = 0;
    /// The state of a player who has nothing yet. Every load starts with it.
    virtual void ResetContent() = 0;
    /// What a player without a record gets beyond the reset state.
    virtual void InitContent() {}

    /// Whether the state came from a record; stays false for a new player.
    bool SaveLoaded() const { return _saveLoaded; }
    /// The model's class, for messages.
    std::string ClassName() const;

    Event<bool> SaveLoadedChanged;

protected:
    void ReportNewerSave(int fileVersion, int currentVersion) const;

private:
    virtual Json WriteRecord() const = 0;
    /// Migrates and loads the record. With `emptyMeansNone`, a record of version 0 is left unloaded and false returned.
    virtual bool ReadRecord(const Json& json, bool emptyMeansNone) = 0;
    void BeginLoad();
    void SetSaveLoaded(bool loaded);

    std::string _fileName;
    bool _saveLoaded = false;
};

/// A model that is kept as one versioned JSON record of type T. T may be incomplete in the model's header, provided
/// that the model's constructor and destructor are in its source file.
template <class T>
class BaseStorage : public JsonStorage {
public:
    virtual void SaveContent(T& save) const = 0;
    /// Runs after ResetContent, so whatever the record lacks keeps its reset value.
    virtual void LoadContent(const T& save) = 0;
    /// Raises the record from its ContentVersion to the next, leaving that number alone.
    virtual void MigrateSave(T&) { Fail("Migration not implemented for {}", ClassName()); }

    /// A snapshot in memory, without a version.
    T GetNewSave() const {
        T save;
        SaveContent(save);
        return save;
    }
    void InitFromNewSave(const T& save) {
        ResetContent();
        LoadContent(save);
    }
    void CheckSaveForMigration(T& save, int currentVersion) {
        if (save.ContentVersion < 0)
            Fail("Incorrect Save ({}): file version {}", ClassName(), save.ContentVersion);
        if (save.ContentVersion > currentVersion) {
            ReportNewerSave(save.ContentVersion, currentVersion);
            save.ContentVersion = currentVersion;
        }
        for (; save.ContentVersion < currentVersion; ++save.ContentVersion)
            MigrateSave(save);
    }

private:
    Json WriteRecord() const final {
        T save;
        save.ContentVersion = saveVersion();
        SaveContent(save);
        return ToJson(save);
    }
    bool ReadRecord(const Json& json, bool emptyMeansNone) final {
        T save = FromJson<T>(json);
        if (emptyMeansNone && save.ContentVersion == 0)
            return false;
        CheckSaveForMigration(save, saveVersion());
        LoadContent(save);
        return true;
    }
};

} // namespace vm
