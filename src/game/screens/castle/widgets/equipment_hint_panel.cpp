/*
 * Fills and places one shared tooltip for equipment items and hero stats. Each way of showing it
 * switches the panel on, resets every section that an earlier hint may have left visible, sets the
 * texts, and only then places the content, since placing depends on its final size. Item hints go
 * through BuildItemHint, FillStats and PlaceBy; stat hints place themselves. The shared pointer is
 * set when the component is created and cleared when it is destroyed.
 */
#include "game/screens/castle/widgets/equipment_hint_panel.h"

#include "engine/scene/screen.h"
#include "engine/ui/controls.h"
#include "engine/ui/hint_mark.h"
#include "engine/ui/layout.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/ui/hint_place.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/model/hero.h"

namespace vm::game {

using namespace ui;

namespace {

EquipmentHintPanel* shared = nullptr;
constexpr float HintWidth = 640;
constexpr float RowIcon = theme::IconSmall;
/// The anchor's bottom edge above which the hint hangs below it, on the 1920 units of the reference canvas.
constexpr float HangBelowFrom = 1014.0f / 1920.0f;

// Formatting with a plain {} ignores the locale, so 12.5 reads "12.5" in every language, with a
// point.
std::string InvariantFloat(float value) {
    std::string text = fmt::format("{}", value);
    return text;
}

// FillStats reaches into this row by position: child 0 must stay the icon and child 1 the label.
Element StatRow() {
    return Row({Icon(RowIcon), Label(theme::Body).NoWrap()}).Gap(theme::GapSmall).AlignMiddle().Name("HintStat");
}

} // namespace

Element EquipmentHintPanel::Build() {
    Element content =
        Panel(theme::Tooltip,
              {Row({Label(theme::Heading).Bind(HintTitle).Name("HintTitle"),
                    Icon(theme::art::Lock, theme::IconSmall).Tint(theme::Bad).Bind(HintLock).Name("HintLock")})
                   .Gap(theme::GapSmall)
                   .AlignMiddle(),
               Label(theme::InkBody).Bind(HintDesc).Name("HintDesc").FillWidth(),
               Column({StatRow()}).Gap(theme::GapSmall * 0.5f).Bind(HintStatsPanel).Name("HintStatsPanel"),
               Column({Label(theme::InkHeading).Bind(SetProgress).Name("SetProgress"),
                       Label(theme::InkBody).Bind(SetDesc).Name("SetDesc").FillWidth()})
                   .Bind(SetContainer)
                   .Name("SetContainer")})
            .Gap(theme::GapSmall)
            .Width(HintWidth)
            .Bind(HintContent)
            .Name("HintContent");
    // The outer box stretches over the layer and is what gets shown or hidden; the content moves
    // inside it. The placing code fetches the HintMark from this node without a null check, so it
    // must stay here.
    return Box({std::move(content)}).Stretch().Bind(HintPanel).Name("EquipmentHintPanel").With<HintMark>();
}

EquipmentHintPanel& EquipmentHintPanel::Shared() {
    if (!shared) {
        const Ref<Node>& root = UIFactory::InfoUI();
        if (!root)
            Fail("EquipmentHintPanel needs the info layer");
        // Creation runs OnCreated, which sets the shared pointer; the return below relies on that
        // having happened.
        View<EquipmentHintPanel>().Stretch().Instantiate(NodeRef(root));
    }
    return *shared;
}

// Unlike Shared, this creates nothing and gives null while no panel exists.
EquipmentHintPanel* EquipmentHintPanel::Instance() {
    return shared;
}

void EquipmentHintPanel::OnCreated() {
    shared = this;
    HintPanel->SetActive(false);
}

void EquipmentHintPanel::OnDestroyed() {
    // Only the registered panel clears the pointer, so destroying another one leaves it intact.
    if (shared == this)
        shared = nullptr;
}

bool EquipmentHintPanel::IsShown() const {
    return HintPanel && HintPanel->IsActive();
}

void EquipmentHintPanel::Hide() {
    HintPanel->SetActive(false);
}

void EquipmentHintPanel::ShowForEquipment(const std::string& kind, const Node& anchor, const Hero* hero) {
    const Equipment item = Equipment::Preview(kind, 1, 0);
    HintPanel->SetActive(true);
    // A bare kind has no wearer to check against, so it counts as usable and shows no lock.
    BuildItemHint(item, hero, true, anchor);
}

void EquipmentHintPanel::ShowForItem(const Equipment* item, bool canUse, const Node* anchor, const Hero* hero) {
    HintPanel->SetActive(item != nullptr);
    if (item && anchor)
        BuildItemHint(*item, hero, canUse, *anchor);
}

void EquipmentHintPanel::OnStatHint(const StatPrefab* line) {
    HintPanel->SetActive(line != nullptr);
    if (!line)
        return;
    HintLock->SetActive(false);
    std::string title = Lang::GetString(line->HintTitle());
    // Every colon is dropped, so a label such as "Armor:" makes the title "Armor".
    std::erase(title, ':');
    HintTitle->SetText(title);
    HintDesc->GetNode().SetActive(true);
    HintDesc->SetText(Lang::GetString(line->HintDesc()));
    SetContainer->SetActive(false);
    HintStatsPanel->SetActive(false);
    // A middle pivot, with the y of this component's own node, centres the content on that height
    // rather than on the stat line. The pivot goes before the rebuild and the position after it.
    HintContent->SetPivot({HintContent->Pivot().x, 0.5f});
    Layout::Rebuild(NodeRef(HintContent));
    const Vec3 at = HintContent->Position();
    HintContent->SetPosition({at.x, GetNode().Position().y, at.z});
    HintPanel->Get<HintMark>()->About = &line->GetNode();
    MoveBeside(*HintContent, *HintPanel);
}

// Stats of zero or less give no row. Percent values are printed as they are, not multiplied by
// 100: damage 12 and critical damage 2.5 give "+12" and "+2.5%".
std::vector<std::pair<std::string, std::string>> EquipmentHintPanel::StatRows(const Equipment& item) {
    std::vector<std::pair<std::string, std::string>> rows;
    const auto whole = [&](const char* icon, int value) {
        if (value > 0)
            rows.emplace_back(icon, "+" + std::to_string(value));
    };
    const auto percent = [&](const char* icon, float value) {
        if (value > 0)
            rows.emplace_back(icon, "+" + InvariantFloat(value) + "%");
    };
    whole("damage", item.Damage());
    whole("magic", item.MagickDamage());
    percent("crit", item.CriticalDamage());
    percent("crit_rate", item.CriticalChance());
    whole("heal", item.Heal());
    whole("shield", item.Armor());
    return rows;
}

// Rows are reused between items. With one row in the panel, an item of three stats adds two more;
// a following item of one stat keeps all three and hides the last two.
void EquipmentHintPanel::FillStats(const Equipment& item) {
    const auto rows = StatRows(item);
    Node& panel = *HintStatsPanel;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<int>(i) >= panel.ChildCount())
            StatRow().Instantiate(NodeRef(panel));
        Node& row = panel.Child(static_cast<int>(i));
        row.SetActive(true);
        if (Image* icon = row.Child(0).Get<Image>())
            styles::LoadIcon(*icon, StatIconKey(rows[i].first));
        if (TextLabel* text = row.Child(1).Get<TextLabel>())
            text->SetText(rows[i].second);
    }
    for (int i = static_cast<int>(rows.size()); i < panel.ChildCount(); ++i)
        panel.Child(i).SetActive(false);
}

// The item may lack its config record; it then counts as Common and as belonging to no set, so
// neither story nor set section shows.
void EquipmentHintPanel::BuildItemHint(const Equipment& item, const Hero* hero, bool canUse, const Node& anchor) {
    HintLock->SetActive(!canUse);
    HintTitle->SetText(Lang::GetString(item.Kind));
    const TRarity rarity = item.EquipmentData ? item.EquipmentData->Rarity : TRarity::Common;
    const bool story = rarity == TRarity::Legend || rarity == TRarity::Ancient;
    HintDesc->GetNode().SetActive(story);
    HintDesc->SetText(story ? Lang::GetString(item.Kind + "_desc") : std::string());
    HintStatsPanel->SetActive(true);
    const std::string setKind = item.EquipmentData ? item.EquipmentData->Set : std::string();
    SetContainer->SetActive(!setKind.empty());
    if (!setKind.empty()) {
        const VOSet& set = Conf::GetSet(setKind);
        // Without a hero nothing counts as worn, so a set of four reads 0/4.
        const int worn = hero ? hero->GetSetCount(setKind) : 0;
        SetProgress->SetText(fmt::format("{} {}/{}", Lang::GetString(setKind), worn, set.Amount));
        SetDesc->SetText(Lang::GetString(setKind + "_desc"));
    }
    // The rows must be filled before placing, because they change the height that the layout
    // rebuild works out.
    FillStats(item);
    PlaceBy(anchor);
}

void EquipmentHintPanel::PlaceBy(const Node& anchor) {
    const Rect rect = anchor.WorldRect();
    const float height = rect.max.y - rect.min.y;
    const float canvasHeight = GetNode().WorldRect().max.y - GetNode().WorldRect().min.y;
    // The limit is about 0.53 of the canvas height. On a canvas 1920 high, an anchor whose bottom
    // edge is at 1100 gets its hint below, and one at 900 gets it above.
    const bool below = rect.min.y >= HangBelowFrom * canvasHeight;
    // Pivot 1 puts the content's top edge at the chosen y, so it hangs down; pivot 0 puts its
    // bottom edge there, so it grows upward.
    HintContent->SetPivot({HintContent->Pivot().x, below ? 1.0f : 0.0f});
    Layout::Rebuild(NodeRef(HintContent));
    const Vec3 at = HintContent->Position();
    // The gap is 8% of the anchor's height. An anchor from 1100 to 1200 puts the hint's top at
    // 1092; one from 800 to 900 puts its bottom at 908.
    const float y = below ? rect.min.y - 0.08f * height : rect.max.y + 0.08f * height;
    HintContent->SetPosition({at.x, y, at.z});
    HintPanel->Get<HintMark>()->About = &anchor;
    MoveBeside(*HintContent, *HintPanel);
}

} // namespace vm::game
