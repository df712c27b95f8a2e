#pragma once

#include "engine/ui/builder.h"
#include "rules/model/barracks_skins.h"

#include <string>

namespace vm {
class Image;
} // namespace vm

namespace vm::game {

class UIButton;

/// The picture of a skin part: its own id for a default part, else the table's override icon or the id.
std::string SkinIconKey(const std::string& kind);

/// A cell of the skins panel, or one of its part tabs: the skin's picture on a slot, gold while worn, with a lock for a
/// skin the player lacks and a frame while chosen. An empty cell shows the slot alone and takes no tap.
class SkinButton : public Component {
public:
    static ui::Of<SkinButton> Template(int variance, float size);
    ui::Element Build();

    /// The button's code carries `data` when it is pressed.
    void Assign(const SkinButtonData& entry, int data);
    void ChangeSelected(bool value);
    const SkinButtonData& Data() const { return _data; }
    UIButton& Button() const { return *m_Button; }

    Ref<UIButton> m_Button;
    Ref<Image> m_Background, m_Icon, m_Selection, m_LockIcon, m_LockBg;

private:
    SkinButtonData _data;
};

} // namespace vm::game
