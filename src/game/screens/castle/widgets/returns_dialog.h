#pragma once

#include "engine/ui/builder.h"
#include "game/screens/castle/widgets/cost_prefab.h"
#include "game/ui/base_dialog.h"
#include "game/ui/ui_grid.h"
#include "rules/config/cost.h"

#include <optional>
#include <vector>

namespace vm::game {

/// Lists what an operation gave back: the forge's detailed result, the refunds of an item taken down a level.
class ReturnsDialog : public BaseDialog, public TypedGridDataSource<CostPanelSmall> {
public:
    ui::Element Build();
    static Prefab& Template();
    /// Opens one over the screens, titled with that key.
    static ReturnsDialog* Open(std::vector<VOCost> returns, const std::string& titleKey = "lb_returns");

    void Assign(std::vector<VOCost> list);
    const std::vector<VOCost>& Data() const { return data; }

    int GetItemCount() override { return static_cast<int>(data.size()); }
    void SetCellT(CostPanelSmall& cell, int index) override;

protected:
    void OnCreated() override;

private:
    UIGrid* m_Grid = nullptr;
    Ref<VirtualGrid> _gridView;
    Ref<PushButton> _okButton;
    std::vector<VOCost> data;
};

} // namespace vm::game
