#pragma once

#include "rules/model/shop/rewards.h"

namespace vm {

struct BonusMapDataSave;

/// What pays for a run on a contract.
VM_ENUM(ContractEntry, Energy, Vip, Ads);
VM_ENUM(DailyQuestTaskHelpAction, ShowRegion, ShowShop, ShowContracts, ShowBlessing, ShowAds);

/// Where a quest can be advanced.
struct DailyQuestTaskHelper {
    DailyQuestTaskHelpAction TaskAction = DailyQuestTaskHelpAction::ShowRegion;
    /// The shop's section.
    std::string StringData;
};

struct DailyBonusReceipt {
    Receipt receipt;
    /// Profile items earned by it, to be shown after its own rewards.
    std::vector<VOCost> profileItems;
};

/// What the player does in the hub. Every action checks, pays, credits, saves and reports.
class HubService {
public:
    /// The one way into the map at present, if there is any.
    static std::optional<ContractEntry> OfferedEntry(const BonusMapDataSave& map);
    static int ContractEnergy(const BonusMapDataSave& map);
    /// What an open map can pay, the chance of a hero card included.
    static std::vector<VOCost> ContractPreview(int mapPosition);
    /// Starts the run; for Ads call it once the advert has been watched. A refusal with a text is for lack of energy.
    static Receipt EnterContract(int mapPosition, ContractEntry entry);
    static Receipt TakeContractRewards(int mapPosition);

    static DailyBonusReceipt TakeDailyBonus();

    static Receipt TakeQuestReward(DailyQuestTask task);
    static Receipt TakeQuestChest();
    static DailyQuestTaskHelper GetTaskHelper(DailyQuestTask task);

    // The state of the tabs and of the hub's button.
    static bool HasActiveContract();
    static bool HasContractRewards();
    static bool HasContractBadge();
    static bool HasQuestBadge();
};

} // namespace vm
