#include "base/log.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/region/region_map.h"
#include "game/screens/region/regions_dialog.h"
#include "game/shell/main_object.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/shop_rewards_dialog.h"
#include "game/ui/ui_factory.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

// The regions' list over the map: going to another region, and the chest of each.

namespace vm::game {

void RegionMap::ShowRegionsDialog() {
    // The bar's buttons still take taps while the dialog comes in or goes out; the one that is there is enough.
    if (_regionsDialog || Dialogs::FindDialog<RegionsDialog>()) {
        Log::Info("stop, already has regions dlg");
        return;
    }
    // The hand would point through the list at the road; it comes back when the list closes.
    if (GameEnv::IsTutorial())
        if (TutorialPanel* panel = GameEnv::TutorialPanel())
            panel->HideTutorial();
    RegionsDialog* dialog = RegionsDialog::Open();
    if (!dialog)
        return;
    _regionsDialog = Ref<RegionsDialog>(*dialog);
    dialog->Assign(GetRegionsDialogData(GameEnv::UserEnv(), _regionId, _difficulty));
    dialog->RegionClicked.Add(this, [this](RegionView& view) {
        if (!view.Data().IsOpened) {
            // It tells why the region is shut: beside its name, over the padlock rather than over other names.
            Node* name = view.GetNode().Find("RegionCellName");
            UIFactory::FlightText(ClosedRegionText(view.Data()),
                                  UIFactory::FlightOptions{.isScale = true, .about = name ? *name : view.GetNode()});
            return;
        }
        ChangeRegion(view.Data().RegionId - _regionId);
        RefreshRegionsDialog();
    });
    dialog->RegionChestClicked.Add(this, [this](int regionId) {
        vm::UserEnv& user = GameEnv::UserEnv();
        switch (user.GetRegionChestState(regionId, _difficulty)) {
        case LevelRewardChestState::Unavailable:
            // What the chest holds, and under the title what opens it.
            if (const VORegionRewards* rewards = Conf::GetRegionRewards(regionId, _difficulty)) {
                ShopRewardsDialogData preview;
                for (const VOCost& reward : rewards->RegionPrize)
                    preview.Rewards.push_back({.Cost = reward});
                preview.CustomTitle = ShopRewardsTitleData{Lang::GetString("cheast_prize_title") + "\n" +
                                                               Lang::GetString("lb_region_chest_unavailable"),
                                                           true};
                GameEnv::ShowShopRewardsDialog(std::move(preview));
            }
            return;
        case LevelRewardChestState::Available: {
            const auto prize = user.TakeRegionChestReward(regionId, _difficulty);
            SaveManager::Instance().Save(SaveProgress::Secondary);
            GameEnv::ShowShopRewardsDialog(prize, {});
            RefreshRegionsDialog();
            if (MainMenuPanel* menu = Main::Instance ? Main::Instance->Menu() : nullptr)
                menu->TryRefreshRegionsNewIcon(_difficulty);
            return;
        }
        case LevelRewardChestState::Taken:
            return;
        }
    });
}

std::string RegionMap::ClosedRegionText(const RegionViewData& region) {
    // A region still to come has no level that opens it.
    if (region.IsFake)
        return Lang::GetString("lb_region_coming_soon");
    const VORegion* shown = Conf::GetRegion(region.RegionId);
    if (!shown || shown->MapIds.empty() || shown->MapIds.front() <= 1)
        return Lang::GetString("lb_closed_region");
    // A region opens once the level before its first is won.
    return Lang::getReplaceString("lb_closed_region_level", "__VALUE__", std::to_string(shown->MapIds.front() - 1));
}

void RegionMap::RefreshRegionsDialog() {
    if (_regionsDialog)
        _regionsDialog->Assign(GetRegionsDialogData(GameEnv::UserEnv(), _regionId, _difficulty));
}

} // namespace vm::game
