/*
 * Builds a skin cell and fills it from a SkinButtonData. Template makes the cell and gives its
 * button a code, Assign sets the number sent with that code and the look, and ChangeSelected moves
 * the frame alone.
 */
#include "game/screens/barracks/skin_button.h"

#include "engine/assets/catalogue.h"
#include "engine/ui/graphic.h"
#include "game/ui/ui_button.h"
#include "rules/config/conf.h"

namespace vm::game {

using namespace ui;

std::string SkinIconKey(const std::string& kind) {
    std::string name = kind;
    // A default part skips the table. For others the first row with this id decides, and an empty
    // override leaves the id as the name.
    if (!kind.starts_with("sk_default_"))
        for (const VOHeroSkin& row : Conf::HeroSkinsList)
            if (row.Skin == kind) {
                if (!row.OverrideIcon.empty())
                    name = row.OverrideIcon;
                break;
            }
    return "Icons/Skins/" + name + ".png";
}

Of<SkinButton> SkinButton::Template(int variance, float size) {
    return View<SkinButton>().Size(size, size).Do([variance](SkinButton& cell) { cell.Button().Variance = variance; });
}

Element SkinButton::Build() {
    return ButtonWith<UIButton>(
               {BoxPanel(theme::Slot).Name("WornBg").Bind(m_Background).Stretch(),
                Icon("").Name("SkinIcon").Bind(m_Icon).Stretch(Insets::All(14)),
                Solid(theme::Dim).Name("SkinLockBg").Bind(m_LockBg).Stretch(Insets::All(8)),
                Icon(theme::art::Lock, theme::IconSmall)
                    .Name("SkinLock")
                    .Bind(m_LockIcon)
                    .At(anchor::BottomRight, -6, 6),
                BoxPanel(theme::Selection).Name("SkinSelection").Bind(m_Selection).Stretch(-6).Hidden()},
               theme::Quiet)
        .Bind(m_Button)
        .Name("SkinButton");
}

void SkinButton::Assign(const SkinButtonData& entry, int data) {
    _data = entry;
    m_Button->IntData = data;
    const bool used = !entry.Kind.empty();
    m_Background->SetColor(used && entry.IsEquipped ? theme::Gold : Color::White().WithAlpha(0.6f));
    // An empty kind would give the path "Icons/Skins/.png", so no key is made for it.
    const std::string icon = used ? SkinIconKey(entry.Kind) : std::string();
    const bool hasIcon = used && Catalogue::Exists<Sprite>(icon);
    m_Icon->GetNode().SetActive(hasIcon);
    if (hasIcon)
        m_Icon->SetSpriteByKey(icon);
    // A locked or disabled skin still takes taps; it is the empty cell that does not.
    m_Button->SetInteractable(used);
    m_LockIcon->GetNode().SetActive(entry.IsLocked || entry.IsDisabled);
    m_LockBg->GetNode().SetActive(entry.IsLocked || entry.IsDisabled);
    ChangeSelected(entry.IsSelected);
}

// The stored entry is left as it was, so Data().IsSelected keeps the value from the last Assign.
void SkinButton::ChangeSelected(bool value) {
    m_Selection->GetNode().SetActive(value);
}

} // namespace vm::game
