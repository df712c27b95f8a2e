#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "game/screens/editor/editor_ui.h"
#include "kit/lang.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

// Every button of every panel stands inside its panel's frame in both languages: the longer Russian captions
// ("Отразить") once pushed a row of three out past the frame.
TEST_F(UiTest, EveryEditorButtonStandsInsideItsPanel) {
    for (const kit::Locale locale : {kit::Locale::EN, kit::Locale::RU}) {
        kit::Lang::SetLocale(locale);
        Node& editor = Build(ui::View<game::EditorUI>());
        for (const char* name :
             {"OpenMapPanel", "NewMapPanel", "EditPanel", "PropsPanel", "EnemiesPanel", "GeneratePanel"}) {
            Node* panel = editor.Find(name);
            ASSERT_NE(panel, nullptr) << name;
            for (Node* other : panel->Parent()->Children())
                other->SetActive(other == panel);
            Layout::Rebuild(NodeRef(editor));
            // Inside the frame's own padding, where the rows stand.
            const LayoutGroup* group = panel->Get<LayoutGroup>();
            ASSERT_NE(group, nullptr) << name;
            const Rect frame = group->Padding.Shrink(panel->WorldRect());
            panel->Visit([&](Node& node) {
                if (!node.IsActiveInHierarchy() || !node.Get<PushButton>())
                    return;
                const Rect button = node.WorldRect();
                EXPECT_GE(button.min.x, frame.min.x - 1) << EnumName(locale) << " " << node.FullName();
                EXPECT_LE(button.max.x, frame.max.x + 1) << EnumName(locale) << " " << node.FullName();
            });
        }
        editor.Destroy();
        Frame();
    }
    kit::Lang::SetLocale(kit::Locale::EN);
}

} // namespace
} // namespace vm::test
