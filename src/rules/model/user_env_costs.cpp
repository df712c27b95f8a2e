/*
 * Reads and changes the player's resource amounts. An amount lives either in Storage or in a map
 * store found through PlayerLinks, and equipment kinds become items in the barracks. The list and
 * reward overloads all end in the ChangeCost that takes a kind, which picks one of these three
 * targets. Changes to Storage pass through StoreCost, which raises CostChanged; map store and
 * equipment changes return before reaching it.
 */
#include "base/math.h"
#include "rules/model/barracks_env.h"
#include "rules/model/castle_env.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

// Gold and the two mastery kinds are never looked up in a map store. A missing finder or a null
// store pointer also gives nullopt, so callers can use the pointer without testing it.
std::optional<std::pair<IMapCostStorage*, int>> MapStoreFor(std::string_view kind) {
    if (kind == VOCost::Gold || kind == VOCost::MasteryExp || kind == VOCost::MasteryLevel)
        return std::nullopt;
    const auto& find = PlayerLinks::Get().MapCostStorage;
    auto store = find ? find(kind) : std::nullopt;
    return store && store->first ? store : std::nullopt;
}

int Capacity(std::string_view kind) {
    const CastleEnv* castle = PlayerLinks::Get().Castle;
    return castle ? castle->GetCostStorage(kind) : 0;
}

BarracksEnv& Barracks() {
    return Require(PlayerLinks::Get().Barracks, "The barracks");
}

} // namespace

int UserEnv::GetCost(std::string_view kind) const {
    // Crystals are read from Storage even if a map store handles them, in step with ChangeCost,
    // which also spends them from Storage.
    if (kind != VOCost::Crystal)
        if (const auto store = MapStoreFor(kind))
            return store->first->GetCost(store->second, kind);
    const int* amount = Storage.Find(kind);
    return amount ? *amount : 0;
}

bool UserEnv::CheckCost(const Costs& costs) const {
    // An empty list passes, so a price with no entries counts as affordable.
    return std::all_of(costs.begin(), costs.end(), [this](const VOCost& cost) { return CheckCost(cost); });
}

void UserEnv::SetCost(std::string_view kind, int value) {
    if (const auto store = MapStoreFor(kind)) {
        store->first->SetCost(store->second, kind, value);
        return;
    }
    const int old = GetCost(kind);
    value = std::max(value, 0);
    // Setting the same amount raises no event. The comparison follows the clamp, so setting -5 on
    // an amount of 0 is also no change.
    if (old == value)
        return;
    StoreCost(kind, old, value);
    if (Event<int>* handler = _eventHash.Find(kind))
        (*handler)(value);
}

// The result depends on the target: the map store's own answer, the given value for equipment, or
// the resulting amount for Storage.
int UserEnv::ChangeCost(std::string_view kind, int value, bool isDec, bool applyLimit) {
    if (!(isDec && kind == VOCost::Crystal))
        if (const auto store = MapStoreFor(kind))
            return store->first->ChangeCost(store->second, kind, value, isDec);
    if (Equipment::IsValid(kind)) {
        BarracksEnv& barracks = Barracks();
        const EquipmentType type = Equipment::GetType(kind);
        // Items are added or removed one per unit, so a value of zero or less touches nothing.
        for (int i = 0; i < value; ++i) {
            if (isDec) {
                barracks.RemoveEquipment(type, kind, 1, 0);
            } else {
                const EquipmentPtr item = barracks.AddEquipment(type, kind, 1, 0);
                barracks.SetNewFlag(item->ItemIndex(), true);
                barracks.CheckFusionNew(*item);
            }
        }
        return value;
    }
    const int old = GetCost(kind);
    // A negative value cannot turn a gain into a loss or the reverse.
    if (value <= 0)
        return old;
    int amount = isDec ? old - value : SaturatingAdd(old, value);
    // The limit stops growth but never takes away what is already held. With a capacity of 1000,
    // 950 plus 100 gives 1000, while 1200 plus 100 stays 1200.
    if (!isDec && applyLimit && Contains(LIMITED_RESOURCES, kind))
        amount = std::min(amount, std::max(old, Capacity(kind)));
    amount = std::max(amount, 0);
    if (amount == old)
        return old;
    StoreCost(kind, old, amount);
    if (isDec && (kind == VOCost::Crystal || kind == VOCost::MagicDust))
        if (const auto& report = PlayerLinks::Get().ProgressProfileTask)
            report(kind == VOCost::Crystal ? "spend_crystal" : "spend_mdust", old - amount);
    return amount;
}

int UserEnv::ChangeCost(const VOCost& cost, bool isDec, int mod) {
    return ChangeCost(cost.Kind, SaturatingMultiply(mod, cost.Count()), isDec, true);
}

void UserEnv::ChangeCost(Costs list, bool isDec, int mod) {
    for (const VOCost& cost : list)
        ChangeCost(cost, isDec, mod);
}

int UserEnv::AddRewards(const VOCost& reward) {
    // Rewards skip the capacity limit, so they can lift an amount above it.
    return ChangeCost(reward.Kind, reward.Count(), false, false);
}

void UserEnv::AddRewards(Costs rewards) {
    for (const VOCost& reward : rewards)
        AddRewards(reward);
}

int UserEnv::CheckCostBeforeLimit(std::string_view kind) const {
    // Zero is also the answer for a kind without a limit, so zero alone does not mean the storage
    // is full.
    if (!Contains(LIMITED_RESOURCES, kind))
        return 0;
    return std::max(0, Capacity(kind) - GetCost(kind));
}

Connection UserEnv::ChangeListener(const std::string& kind, std::function<void(int)> handler) {
    return _eventHash[kind].Subscribe(std::move(handler));
}

int UserEnv::StoreCost(std::string_view kind, int old, int value) {
    const std::string name(kind);
    // Written before the event, so a handler already finds the new amount in Storage.
    Storage[name] = value;
    CostChanged(name, old, value);
    return value;
}

} // namespace vm
