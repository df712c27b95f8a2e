/*
 * Shows two lists, the possible drops of a chest and the heroes by class, each opened by a static
 * Show that creates the dialog and then passes its data to Assign. The layouts hold empty
 * containers, which Assign fills. The drop list sizes its scroll window to the number of items,
 * while the hero list keeps a fixed one. Hero buttons carry their kind and a shared number for
 * VarianceHandler, which Show sets before the rows are built.
 */
#include "game/screens/region/pick_dialogs.h"

#include "engine/scene/screen.h"
#include "engine/ui/layout.h"
#include "game/screens/region/region_chest_dialog.h"
#include "game/ui/dialogs.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"

#include <algorithm>

namespace vm::game {

using namespace ui;

namespace {
constexpr float AvatarSize = 190;
constexpr int DropColumns = 4;
constexpr float DropCell = theme::IconLarge + theme::GapLarge;
constexpr float DropRow = DropCell + theme::Gap;
/// What the odds dialog takes of the screen's height besides its grid, with the room kept above and below it.
constexpr float DropChrome = 1100;

/// As many rows as the drops fill, within what the screen leaves, and two at least where more would not fit.
float DropScrollHeight(int items) {
    // Rounds up to whole rows: 9 items give (9 + 3) / 4 = 3, and an empty list still gets one.
    const int needed = std::max(1, (items + DropColumns - 1) / DropColumns);
    // Only whole rows are counted, so with room for 5, a list needing 3 takes 3 and one needing 12
    // takes 5 and scrolls.
    const int fit = std::max(2, FloorToInt((static_cast<float>(Screen::Height()) - DropChrome) / DropRow));
    return static_cast<float>(std::min(needed, fit)) * DropRow;
}
} // namespace

// The height of two rows is only a start; Assign replaces it once the number of items is known.
Element PossibleDropDialog::Build() {
    return DialogFrame("lb_possible_drop", {.close = &CloseBt, .title = &m_TitleText},
                       {Scroll(Grid(DropColumns, {DropCell, DropCell}).Name("DropGrid").Bind(m_Grid).Gap(theme::Gap))
                            .Name("DropScroll")
                            .Bind(m_Scroll)
                            .FillWidth()
                            .Height(2 * DropRow),
                        Label("", theme::Caption).Name("DropProbabilities").Bind(m_ProbabilityText)})
        .Name("PossibleDropDialog");
}

PossibleDropDialog* PossibleDropDialog::Show(const PossibleDropDialogData& data) {
    static const Prefab prefab("PossibleDropDialog",
                               [](Node& node) { View<PossibleDropDialog>().blueprint.BuildInto(node); });
    PossibleDropDialog* dialog = Dialogs::ShowDialog<PossibleDropDialog>(prefab, nullptr, dialog_mode::Sub, false);
    if (dialog)
        dialog->Assign(data);
    return dialog;
}

// Kind is a language key and is looked up here, while the odds come as finished text, and their
// label is hidden when that is empty. The copy in _data serves GetItemCount.
void PossibleDropDialog::Assign(const PossibleDropDialogData& data) {
    _data = data;
    m_TitleText->SetText(Lang::GetString(data.Kind));
    m_ProbabilityText->SetText(data.ProbabilitiesStr);
    m_ProbabilityText->GetNode().SetActive(!data.ProbabilitiesStr.empty());
    FillRewardRow(*m_Grid, data.Items);
    // A short list leaves no band under it, and a long one takes a tall screen's room before it scrolls.
    m_Scroll->SetSizeDelta({m_Scroll->SizeDelta().x, DropScrollHeight(static_cast<int>(data.Items.size()))});
    // The size was set directly, so the layout has to be told to run again.
    Layout::MarkDirty(*m_Scroll);
}

// The window is 3 * (190 + 90) = 840 high whatever the number of classes; a longer list scrolls.
Element HeroSelectionDialog::Build() {
    return DialogFrame("lb_hero_selection", {.close = &CloseBt},
                       {Scroll(Column().Name("HeroRows").Bind(m_Grid).Gap(theme::Gap))
                            .Name("HeroScroll")
                            .FillWidth()
                            .Height(3 * (AvatarSize + 90))})
        .Name("HeroSelectionDialog");
}

HeroSelectionDialog* HeroSelectionDialog::Show(const std::vector<HeroSelectionDialogData>& rows,
                                               std::function<void(int, const std::any&)> onVariance) {
    static const Prefab prefab("HeroSelectionDialog",
                               [](Node& node) { View<HeroSelectionDialog>().blueprint.BuildInto(node); });
    HeroSelectionDialog* dialog = Dialogs::ShowDialog<HeroSelectionDialog>(prefab, nullptr, dialog_mode::Sub, false);
    if (dialog) {
        dialog->VarianceHandler = std::move(onVariance);
        dialog->Assign(rows);
    }
    return dialog;
}

// Rebuilds the whole list, so a second call leaves no rows of the first.
void HeroSelectionDialog::Assign(const std::vector<HeroSelectionDialogData>& rows) {
    // Destroying detaches at once: take the rows out of the list first.
    std::vector<Node*> old;
    for (const auto& child : m_Grid->ChildList())
        old.push_back(child.get());
    for (Node* child : old)
        child->Destroy();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HeroSelectionDialogData& data = rows[i];
        Elements heroes;
        for (std::size_t h = 0; h < data.Heroes.size(); ++h) {
            const std::string& kind = data.Heroes[h];
            // The lock list may be shorter than the hero list, and a hero beyond its end counts as
            // unlocked: three heroes with a single lock set leave the last two open.
            const bool locked = h < data.HeroLocks.size() && data.HeroLocks[h];
            // A lock only changes the look. A locked hero's button still carries its kind and
            // number, so the handler has to decide what a tap on it means.
            heroes.push_back(Tappable<UIButton>(Box({Icon("UI/Avatars1/" + kind + ".png", AvatarSize)
                                                         .Tint(locked ? theme::Locked : Color::White())
                                                         .Name("Avatar"),
                                                     Icon(theme::art::Lock, theme::IconSmall)
                                                         .At(anchor::BottomRight)
                                                         .Name("HeroLock")
                                                         .Hidden(!locked)})
                                                    .Size(AvatarSize))
                                 .Name(fmt::format("Hero_{}", kind))
                                 .Do([kind](UIButton& button) {
                                     // The kind is captured by value, since the reference above
                                     // points into rows, which the caller may drop once this call
                                     // ends.
                                     button.StringData = kind;
                                     button.Variance = HeroVariance;
                                 }));
        }
        Elements rowParts;
        // Separators stand between classes, so three rows get two.
        if (i > 0)
            rowParts.push_back(Divider().Name("Separator"));
        rowParts.push_back(Label(data.ClassName, theme::Heading).Name("ClassName"));
        rowParts.push_back(Row(std::move(heroes)).Gap(theme::Gap));
        Column(std::move(rowParts))
            .Gap(theme::GapSmall)
            .Name(fmt::format("Class_{}", data.ClassName))
            .Instantiate(m_Grid);
    }
}

} // namespace vm::game
