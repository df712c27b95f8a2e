#include "game/screens/region/get_energy_dialog.h"

#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/resource_view.h"
#include "kit/lang.h"
#include "rules/config/cost.h"
#include "rules/config/references.h"
#include "rules/model/level_entry.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {

using namespace ui;

Element GetEnergyDialog::Build() {
    const std::string amount =
        Lang::getReplaceString("lb_refill_energy", "__VALUE__", std::to_string(References::MAX_ENERGY));
    return DialogFrame("lb_get_energy", {.close = &CloseBt},
                       {Row({Icon(VOCost::GetCostPath("energy"), theme::IconLarge),
                             Literal(amount, theme::Body).Name("RefillAmount").FillWidth()})
                            .Gap(theme::Gap)
                            .AlignMiddle()
                            .FillWidth(),
                        Row({ResourceView::Template("energy"), ResourceView::Template(VOCost::Crystal), Spacer(),
                             ButtonWith({Icon(VOCost::GetCostPath(VOCost::Crystal, true), theme::IconSmall),
                                         Literal(std::to_string(References::BUY_ENERGY_COST), theme::ButtonText)},
                                        theme::Premium)
                                 .Name("BuyEnergyButton")
                                 .Bind(_buyButton)})
                            .Gap(theme::GapSmall)
                            .AlignMiddle()
                            .FillWidth()})
        .Name("GetEnergyDialog");
}

GetEnergyDialog* GetEnergyDialog::Open() {
    if (GetEnergyDialog* open = Dialogs::FindDialog<GetEnergyDialog>())
        return open;
    static const Prefab prefab("GetEnergyDialog", [](Node& node) {
        View<GetEnergyDialog>().Width(theme::DialogWidth).HugHeight().blueprint.BuildInto(node);
    });
    return Dialogs::ShowDialog<GetEnergyDialog>(prefab, nullptr, dialog_mode::Sub, true);
}

void GetEnergyDialog::OnCreated() {
    _buyButton->Clicked.Add(this, [this] { Buy(); });
}

void GetEnergyDialog::Buy() {
    if (_bought || !GameEnv::Exists())
        return;
    if (!TryBuyEnergy(GameEnv::UserEnv())) {
        UIFactory::FlightText(Lang::GetString("lb_not_enough_crystal"));
        return;
    }
    _bought = true;
    SaveManager::Instance().Save(SaveProgress::None);
    Close();
}

} // namespace vm::game
