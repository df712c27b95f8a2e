/*
 * Lays out a line for each HeroStatKind in a grid and switches it between two wide columns with
 * names and three narrow ones without. Build binds the lines to m_Rows, which OnCreated and
 * SetMinimize later walk.
 */
#include "game/screens/barracks/barracks_hero_stats.h"

#include "engine/ui/layout.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "rules/model/hero_stats.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;

float BarracksHeroStats::LineWidth(int columns) {
    // Gaps stand only between columns: three columns share 996 less two gaps.
    return (Width - static_cast<float>(columns - 1) * theme::Gap) / static_cast<float>(columns);
}

Element BarracksHeroStats::Build() {
    Elements rows;
    for (HeroStatKind kind : EnumValues<HeroStatKind>())
        rows.push_back(StatPrefab::Template().Bind(m_Rows).Name(fmt::format("Stat{}", EnumName(kind))));
    return Grid(2, {LineWidth(2), LineHeight}, std::move(rows)).Gap(theme::Gap).Name("HeroStats");
}

void BarracksHeroStats::OnCreated() {
    HeroStats::OnCreated();
    // Two or three lines stand side by side: a value at its line's end would read as the next line's.
    for (const Ref<StatPrefab>& row : m_Rows)
        row->KeepValueBesideIcon();
    // Sets the same two-column state that Build lays out, with the names showing.
    SetMinimize(false);
}

void BarracksHeroStats::SetMinimize(bool minimize) {
    _minimized = minimize;
    const int columns = minimize ? 3 : 2;
    const float width = LineWidth(columns);
    if (auto* grid = GetNode().Get<GridLayout>()) {
        grid->Columns = columns;
        grid->CellSize = {width, LineHeight};
        // The fields above are written directly, so the new columns need a layout pass asked for
        // here.
        Layout::MarkDirty(GetNode());
    }
    for (const Ref<StatPrefab>& row : m_Rows) {
        row->m_StatInfo->SetActive(!minimize);
        row->m_StatLabel->GetNode().SetActive(!minimize);
    }
}

} // namespace vm::game
