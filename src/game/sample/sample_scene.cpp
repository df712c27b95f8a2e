/*
 * Creates the world first, because the dialog is constructed with a reference to it, then hangs
 * the dialog near the bottom of a new canvas.
 */
#include "game/sample/sample_scene.h"

#include "game/sample/sample_dialog.h"

namespace vm::game {

void ShowSampleScene() {
    SampleWorld& world = SampleWorld::Create();
    Node& ui = Node::Create("Ui");
    ui.Add<Canvas>();
    ui::View<SampleDialog>(Ref<SampleWorld>(world))
        .Name("Dialog")
        .Width(ui::theme::DialogWidth)
        .HugHeight()
        .At(ui::anchor::Bottom, 0, 40)
        .Instantiate(ui);
}

} // namespace vm::game
