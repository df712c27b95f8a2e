#pragma once

#include "base/enum_names.h"

namespace vm {

/// What a line in the log of a rating fight records.
VM_ENUM(CombatActionType, Unset, Round, AddDamage);

} // namespace vm
