/*
 * Binds each saved member of the parcel, profile item and rating records to its fixed name in the
 * file, with the same routine serving reads and writes and empty texts stored as null.
 */
#include "rules/model/user_records.h"

#include "base/record.h"
#include "rules/save/base_storage.h"

namespace vm {

void PendingRewardsData::Fields(Record& record) {
    NullableText(record, "Id", Id);
    record("Rewards", Rewards);
    record("UpdatesCounter", UpdatesCounter);
    record("StorageType", StorageType);
    NullableText(record, "Message", Message);
    NullableText(record, "Data", Data);
}

void ProfileItemData::Fields(Record& record) {
    NullableText(record, "Kind", Kind);
}

void RateAppData::Fields(Record& record) {
    record("DisplaysCount", DisplaysCount);
    record("MapLevel", MapLevel);
    record("DisplayTime", DisplayTime);
    record("Stars", Stars);
}

} // namespace vm
