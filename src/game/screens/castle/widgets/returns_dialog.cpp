#include "game/screens/castle/widgets/returns_dialog.h"

#include "engine/ui/controls.h"
#include "game/screens/castle/widgets/cost_prefab.h"
#include "game/ui/dialogs.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr Vec2 CellSize{180, 150};
constexpr int Across = 4;
constexpr int MaxRows = 3;

} // namespace

Element ReturnsDialog::Build() {
    return DialogFrame(
               "lb_returns", {.close = &CloseBt},
               {VirtualScroll(CellSize, Across).Bind(_gridView).Height(CellSize.y).FillWidth().Name("ReturnsGrid"),
                Button("bt_ok", theme::Primary).Name("ReturnsOk").Bind(_okButton)})
        .Name("ReturnsDialog");
}

Prefab& ReturnsDialog::Template() {
    static Prefab prefab("ReturnsDialog", [](Node& node) { View<ReturnsDialog>().blueprint.BuildInto(node); });
    return prefab;
}

ReturnsDialog* ReturnsDialog::Open(std::vector<VOCost> returns, const std::string& titleKey) {
    ReturnsDialog* dialog = Dialogs::ShowDialog<ReturnsDialog>(Template());
    if (dialog) {
        // The ribbon's label, found by its name.
        if (Node* title = dialog->GetNode().Find("Title"))
            if (TextLabel* label = title->GetInChildren<TextLabel>())
                label->SetKey(titleKey);
        dialog->Assign(std::move(returns));
    }
    return dialog;
}

void ReturnsDialog::OnCreated() {
    BaseDialog::OnCreated();
    m_Grid = &_gridView->GetNode().GetOrAdd<UIGrid>();
    m_Grid->CellPrefab = CostPanelSmall::Template().ToPrefab();
    m_Grid->Mode = UIGridMode::CENTER;
    _okButton->Clicked.Add(this, [this] { WeakClose(); });
}

void ReturnsDialog::Assign(std::vector<VOCost> list) {
    data = std::move(list);
    // The grid is as high as its rows, up to a few; more scroll.
    const int rows = std::clamp((static_cast<int>(data.size()) + Across - 1) / Across, 1, MaxRows);
    _gridView->GetNode().SetHeight(CellSize.y * static_cast<float>(rows));
    Layout::Rebuild(GetNode());
    m_Grid->Init(*this);
    m_Grid->Sync(1, 1);
}

void ReturnsDialog::SetCellT(CostPanelSmall& cell, int index) {
    cell.Assign(data.at(static_cast<std::size_t>(index)));
}

} // namespace vm::game
