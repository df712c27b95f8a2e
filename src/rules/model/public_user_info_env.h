/*
 * Holds the profile items that a player shows to others and copies the list into and out of its
 * save, where both directions replace the whole list rather than merge it.
 */
#pragma once

#include "rules/model/user_records.h"
#include "rules/save/base_storage.h"

namespace vm {

/// Also travels in rating rooms as a player's short description.
struct PublicUserInfoSave : BaseStorageContent {
    std::vector<ProfileItemData> SelectedProfileItems;

    void Fields(Record& record) {
        record("SelectedProfileItems", SelectedProfileItems);
        // The base content has fields of its own, which would be left out of the record without
        // this call.
        BaseStorageContent::Fields(record);
    }
};

/// The profile items that the player shows to others.
class PublicUserInfoEnv : public BaseStorage<PublicUserInfoSave> {
public:
    const std::vector<ProfileItemData>& SelectedProfileItems() const { return _selected; }
    // Changes only the list in memory; the save sees it when SaveContent next runs.
    void SetSelectedProfileItems(std::vector<ProfileItemData> items) { _selected = std::move(items); }
    void ClearSelectedProfileItems() { _selected.clear(); }

    std::string_view fileName() const override { return "publicUserInfoSave"; }
    int saveVersion() const override { return 1; }
    void ResetContent() override { ClearSelectedProfileItems(); }
    void SaveContent(PublicUserInfoSave& save) const override { save.SelectedProfileItems = _selected; }
    void LoadContent(const PublicUserInfoSave& save) override { _selected = save.SelectedProfileItems; }

private:
    std::vector<ProfileItemData> _selected;
};

} // namespace vm
