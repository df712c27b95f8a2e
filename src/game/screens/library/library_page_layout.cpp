#include "game/screens/library/library_page.h"

#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/screens/library/library_shared.h"

#include <algorithm>
#include <limits>

namespace vm::game {

using library::CardScale;
using library::CellSize;

namespace {

/// On a tall screen the cards grow to fill their rows, up to the size they have in a fight.
constexpr float MostCardGrowth = 1 / CardScale;
constexpr float GroupInset = 4;
/// Below a group's cards: the badges under their faces, short of the scroll bar.
constexpr float GroupFootRoom = 8;

} // namespace

void LibraryPage::LayOutGroups() {
    if (!_cardsGrid)
        return;
    const int rows = FittingRows();
    const float growth = CardGrowth(rows);
    const Vec2 cell = CellSize * growth;
    for (std::size_t i = 0; i < _cardFaces.size(); ++i) {
        _cardFaces[i]->GetNode().SetLocalScale(CardScale * growth);
        KeepNameOverBar(i);
    }
    for (const Ref<Node>& bar : _cardBarPanels)
        bar->SetSize({cell.x - 2 * ShardBarInset, ShardBarHeight});
    for (const Ref<Image>& bar : _cardBars)
        bar->GetNode().SetSize({cell.x - 2 * ShardBarInset, ShardBarHeight});
    std::array<int, 3> start{};
    int columns = 0;
    for (std::size_t g = 0; g < _groupSizes.size(); ++g) {
        start[g] = columns;
        columns += (_groupSizes[g] + rows - 1) / rows;
    }
    columns = std::max(columns, 1);
    // Row by row, as the grid fills: each card at its group's column, gaps where a group's last column is short.
    std::vector<Node*> order(static_cast<std::size_t>(columns * rows), nullptr);
    std::size_t card = 0;
    for (std::size_t g = 0; g < _groupSizes.size(); ++g)
        for (int j = 0; j < _groupSizes[g] && card < _cardNodes.size(); ++j, ++card) {
            const int column = start[g] + j / rows;
            const int row = j % rows;
            order[static_cast<std::size_t>(row * columns + column)] = _cardNodes[card].Get();
        }
    std::size_t gap = 0;
    for (Node*& cell : order)
        if (!cell && gap < _gaps.size())
            cell = _gaps[gap++].Get();
    for (std::size_t i = gap; i < _gaps.size(); ++i)
        _gaps[i]->SetActive(false);
    for (std::size_t i = 0; i < gap; ++i)
        _gaps[i]->SetActive(true);
    int sibling = static_cast<int>(_groupBgs.size());
    for (Node* cell : order)
        if (cell)
            cell->SetSiblingIndex(sibling++);
    _cardsGrid->Get<GridLayout>()->Columns = columns;
    _cardsGrid->Get<GridLayout>()->CellSize = cell;
    Layout::MarkDirty(*_cardsGrid);
    Layout::Flush();
    // Each background spans its cards where the grid has put them, with the grid's spacing and padding, from the
    // grid's top, which holds the title, down past the cards' foot.
    const Rect grid = _cardsGrid->LocalRect();
    std::size_t first = 0;
    for (std::size_t g = 0; g < _groupBgs.size(); ++g) {
        Node& bg = *_groupBgs[g];
        const auto count = static_cast<std::size_t>(_groupSizes[g]);
        bg.SetActive(count > 0 && first + count <= _cardNodes.size());
        if (!bg.IsActive()) {
            first += count;
            continue;
        }
        Rect cards{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                   {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
        for (std::size_t i = first; i < first + count; ++i) {
            const Node& cell = *_cardNodes[i];
            const Vec2 at(cell.LocalPosition());
            cards.min = glm::min(cards.min, at + cell.LocalRect().min);
            cards.max = glm::max(cards.max, at + cell.LocalRect().max);
        }
        first += count;
        bg.SetAnchors({0, 1}, {0, 1});
        bg.SetPivot({0, 1});
        bg.SetAnchoredPosition({cards.min.x - GroupInset - grid.min.x, 0});
        bg.SetSizeDelta({cards.Width() + 2 * GroupInset, grid.max.y - cards.min.y + GroupFootRoom});
    }
    PlaceGroupTitles();
}

float LibraryPage::RowsRoom() const {
    const ScrollView* scroll = CardsScroll();
    if (!scroll)
        return 0;
    Layout::Flush();
    const GridLayout& grid = *_cardsGrid->Get<GridLayout>();
    return (scroll->Viewport ? *scroll->Viewport : scroll->GetNode()).Size().y - grid.Padding.top - GroupFootRoom +
           grid.Spacing;
}

int LibraryPage::FittingRows() const {
    const float spacing = _cardsGrid ? _cardsGrid->Get<GridLayout>()->Spacing : 0;
    return std::clamp(static_cast<int>(RowsRoom() / (CellSize.y + spacing)), MinCardRows, MaxCardRows);
}

float LibraryPage::CardGrowth(int rows) const {
    const float spacing = _cardsGrid ? _cardsGrid->Get<GridLayout>()->Spacing : 0;
    // A height too short for a row more would stand empty under the cards.
    const float row = RowsRoom() / static_cast<float>(rows) - spacing;
    return std::clamp(row / CellSize.y, 1.0f, MostCardGrowth);
}

ScrollView* LibraryPage::CardsScroll() const {
    for (Node* node = _cardsGrid ? _cardsGrid->Parent() : nullptr; node; node = node->Parent())
        if (auto* scroll = node->Get<ScrollView>())
            return scroll;
    return nullptr;
}

void LibraryPage::PlaceGroupTitles() {
    const ScrollView* scroll = CardsScroll();
    if (!scroll)
        return;
    const Rect view = (scroll->Viewport ? *scroll->Viewport : scroll->GetNode()).WorldRect();
    for (std::size_t g = 0; g < _groupBgs.size() && g < _groupTitles.size(); ++g) {
        const Node& bg = *_groupBgs[g];
        Node& title = _groupTitles[g]->GetNode();
        if (!bg.IsActive())
            continue;
        const Rect edges = bg.WorldRect();
        // A group scrolled out of sight takes its title with it.
        const bool seen = edges.min.x < view.max.x && edges.max.x > view.min.x;
        title.SetActive(seen);
        if (!seen)
            continue;
        // Over the middle of the group's visible part, but never past the group's own ends.
        float x = (std::max(edges.min.x, view.min.x) + std::min(edges.max.x, view.max.x)) / 2;
        const float width = title.WorldRect().Width();
        const float margin = width / 2 + width * TitlePaddingFactor;
        if (edges.min.x > x - margin)
            x = edges.min.x + margin;
        else if (edges.max.x < x + margin)
            x = edges.max.x - margin;
        Vec3 at = title.Position();
        at.x = x;
        title.SetPosition(at);
    }
}

} // namespace vm::game
