/*
 * Lays out the developer dialogs, carries out their buttons' actions and runs a cheat that adds or
 * takes resources. Each dialog is made in two steps: Build describes the nodes and binds them to
 * member references, then OnCreated hangs handlers on those references. In the resource cheat the
 * search text and the translate toggle go through Filter into filteredKinds, and Fill turns that
 * list into row buttons. A click on a row puts its raw kind into a label, and OnAddKind reads that
 * label with the typed amount, changes the game through GameRules, saves and fills the rows again.
 */
#include "game/screens/admin/admin_dialogs.h"

#include "base/collections.h"
#include "base/log.h"
#include "base/preferences.h"
#include "base/text.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "game/settings/debug_element.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "kit/storage/storage.h"
#include "rules/config/conf.h"
#include "rules/model/barracks_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {

using namespace ui;

namespace {

// Height of the scrolled list of kinds. With rows of 96, at most seven whole ones fit at a time,
// since eight would need 768 before any gap.
constexpr float ListHeight = 760;
constexpr float CategoryWidth = 280;
// Shared by the category grid and the rows of kinds, so a change here alters both.
constexpr float CellHeight = 96;
/// The preferences that the overlay dialog shows, each as a toggle of that name.
constexpr std::array PrefToggles{"FPS", "Memory"};

// Gives each Kind once, in the order of its first row: rows a, b, a give a, b. The list is
// searched for every row, so the cost grows with rows times distinct kinds.
std::vector<std::string> KindsOf(const Table<VOEquipment>& table) {
    std::vector<std::string> kinds;
    for (const VOEquipment& row : table)
        if (!Contains(kinds, row.Kind))
            kinds.push_back(row.Kind);
    return kinds;
}

} // namespace

// The developer dialog.

Element AdminDialog::Build() {
    return DialogFrame(
               "admin_dialog_title", {.close = &CloseBt},
               {Button("admin_bt_reset", theme::Danger).Bind(m_ResetButton).Name("AdminResetButton").FillWidth(),
                Button("admin_bt_reset_cache", theme::Secondary)
                    .Bind(m_ResetCacheButton)
                    .Name("AdminResetCacheButton")
                    .FillWidth(),
                Button("admin_bt_pref", theme::Secondary).Bind(m_PrefButton).Name("AdminPrefButton").FillWidth(),
                Button("admin_bt_change_cost", theme::Primary)
                    .Bind(m_ChangeCostButton)
                    .Name("AdminChangeCostButton")
                    .FillWidth()})
        .Gap(theme::Gap)
        .Name("AdminDialog");
}

// The prefab is made at the first call and shared by later ones.
Prefab& AdminDialog::Template() {
    static Prefab prefab("AdminDialog", [](Node& node) { View<AdminDialog>().blueprint.BuildInto(node); });
    return prefab;
}

void AdminDialog::Open() {
    Dialogs::ShowDialog<AdminDialog>(Template(), nullptr, dialog_mode::Sub, true);
}

void AdminDialog::OnCreated() {
    m_ResetButton->Clicked.Add(this, [] { AdminMediator::OnReset(); });
    m_ResetCacheButton->Clicked.Add(this, [] { AdminMediator::OnResetCache(); });
    m_PrefButton->Clicked.Add(this, [] { AdminMediator::OnPref(); });
    m_ChangeCostButton->Clicked.Add(this, [] { ChangeCostDialog::Open(); });
}

// Nothing is deleted before the question is answered: both wipes sit in the callback.
void AdminMediator::OnReset() {
    Dialogs::ShowYesNoAlert(
        Lang::GetString("admin_reset_ask"),
        [] {
            // Every device setting goes too, the admin options' included.
            Preferences::DeleteAll();
            kit::Storage::ResetCurrentFS();
        },
        nullptr);
}

void AdminMediator::OnResetCache() {
    // Downloads are not kept apart from the game's data here, so there is nothing to clear.
    Log::Info("[admin] the download cache is empty");
}

void AdminMediator::OnPref() {
    Dialogs::ShowDialog<PrefDialog>(PrefDialog::Template(), nullptr, dialog_mode::Sub, true);
}

// Stores the switch as 1 or 0 under the name that PrefDialog reads back. The write comes before
// SyncPref, so an overlay that rereads the preference there finds the new value; with no overlay
// alive the stored number is all that changes.
void AdminMediator::OnFPS(bool on) {
    Preferences::SetInt("FPS", on ? 1 : 0);
    if (FpsOverlay* overlay = FpsOverlay::Instance())
        overlay->SyncPref();
}

// Follows OnFPS step by step with its own preference, and needs the same order of write and
// SyncPref.
void AdminMediator::OnMemory(bool on) {
    Preferences::SetInt("Memory", on ? 1 : 0);
    if (FpsOverlay* overlay = FpsOverlay::Instance())
        overlay->SyncPref();
}

Element PrefDialog::Build() {
    Elements toggles;
    // The name is used twice: "FPS" gives the label key admin_pref_fps in lower case, while the
    // node keeps "FPS" unchanged, because OnCreated uses the node's name as the preference key.
    for (const char* name : PrefToggles)
        toggles.push_back(Checkbox(fmt::format("admin_pref_{}", ToLower(name))).Bind(m_Toggles).Name(name));
    return DialogFrame("admin_pref_title", {.close = &CloseBt}, std::move(toggles)).Gap(theme::Gap).Name("PrefDialog");
}

Prefab& PrefDialog::Template() {
    static Prefab prefab("PrefDialog", [](Node& node) { View<PrefDialog>().blueprint.BuildInto(node); });
    return prefab;
}

// Ties each toggle to its preference through the node's name. An entry added to PrefToggles also
// needs a branch here, or its toggle would show the stored value and store nothing when pressed.
void PrefDialog::OnCreated() {
    for (const Ref<Toggle>& toggle : m_Toggles) {
        const std::string name = toggle->GetNode().Name();
        // A preference that was never stored reads as 0, so the toggle starts off. The quiet
        // setter shows the value without announcing it as a change.
        toggle->SetIsOnWithoutNotify(Preferences::GetInt(name, 0) != 0);
        if (name == "FPS")
            toggle->ValueChanged.Add(this, [](bool on) { AdminMediator::OnFPS(on); });
        else if (name == "Memory")
            toggle->ValueChanged.Add(this, [](bool on) { AdminMediator::OnMemory(on); });
    }
}

// The resource cheat.

ChangeCostKinds ChangeCostKinds::FromConf() {
    // Collects the lists from the configuration, which must be loaded by now. The result holds
    // copies, so a dialog keeps the kinds it was created with.
    ChangeCostKinds kinds;
    // Gold and the shards are resources that the list of limited ones leaves out.
    kinds.resourcesList = {VOCost::Gold};
    kinds.resourcesList.insert(kinds.resourcesList.end(), VOCost::ResourcesList.begin(), VOCost::ResourcesList.end());
    for (const char* shard : {VOCost::ShardCommon, VOCost::ShardRare, VOCost::ShardEpic, VOCost::ShardLegend})
        kinds.resourcesList.emplace_back(shard);
    for (const char* key :
         {VOCost::KeyLootboxChest1, VOCost::KeyLootboxChest2, VOCost::KeyLootboxChest3, VOCost::KeyLootboxChest4,
          VOCost::KeyLootboxBook1, VOCost::KeyLootboxBook2, VOCost::KeyLootboxBook3})
        kinds.keysList.emplace_back(key);
    kinds.spellsList = Conf::CombatSpellsList;
    for (const VOHeroCard& card : Conf::HeroCards)
        kinds.heroCardsList.push_back(card.Kind);
    kinds.helmetsList = KindsOf(Conf::HelmetsList);
    kinds.glovesList = KindsOf(Conf::GlovesList);
    kinds.weaponsList = KindsOf(Conf::WeaponsList);
    kinds.armorList = KindsOf(Conf::ArmorsList);
    kinds.bootsList = KindsOf(Conf::BootsList);
    kinds.accessoryList = KindsOf(Conf::AccessoryList);
    kinds.specialItemsList = KindsOf(Conf::SpecialItemsList);
    // The map copies the lists, so they must be complete before this point; a kind added to a list
    // later would be missing from its category. Gloves, armor, boots, accessories and special
    // items have no entry, so typing "gloves" runs the ordinary text search.
    kinds.csvDict = {{"resources", kinds.resourcesList}, {"keys", kinds.keysList},
                     {"spells", kinds.spellsList},       {"heroes", kinds.heroCardsList},
                     {"helmets", kinds.helmetsList},     {"weapons", kinds.weaponsList}};
    return kinds;
}

std::string ChangeCostKinds::DisplayText(const std::string& kind, bool translate) {
    return translate ? Lang::GetString(kind) : kind;
}

// Compares in lower case on both sides. A text equal to a category name takes the whole list, so
// "keys" gives keysList, while "key" is looked for inside the shown texts of the other lists. An
// empty text matches no category and skips the search, so the result is empty.
std::vector<std::string> ChangeCostKinds::Filter(const std::string& typed, bool translate) const {
    const std::string search = ToLower(typed);
    std::vector<std::string> filtered;
    if (const auto category = csvDict.find(search); category != csvDict.end()) {
        filtered = category->second;
    } else if (!search.empty()) {
        // Keys and hero cards are found only by their category.
        for (const std::vector<std::string>* list :
             {&resourcesList, &helmetsList, &glovesList, &weaponsList, &armorList, &bootsList, &accessoryList,
              &specialItemsList, &spellsList})
            for (const std::string& kind : *list)
                if (ToLower(DisplayText(kind, translate)).find(search) != std::string::npos)
                    filtered.push_back(kind);
    }
    // Sorts by the shown text, so switching translation can change the order as well as the
    // matches. Kinds whose shown texts are equal keep the order of their lists.
    StableSort(filtered, [&](const std::string& a, const std::string& b) {
        return ToLower(DisplayText(a, translate)) < ToLower(DisplayText(b, translate));
    });
    return filtered;
}

// Accepts both signs: "30" gives 30 and "-5" gives -5. Refusing 0 and the lowest int here is what
// lets OnAddKind negate the count, and FlightTextFor take its absolute value, without overflow.
std::optional<int> ChangeCostDialog::ParseAmount(const std::string& text) {
    const std::optional<int> count = TryParseInt(text);
    // The lowest number has no positive twin to take away.
    if (!count || *count == 0 || *count == std::numeric_limits<int>::min())
        return std::nullopt;
    return count;
}

// The minus sign comes from the format, so the number is made positive first: -5 of "x" reads "-5
// x x", not "--5 x x". OnAddKind passes no 0, because ParseAmount has dropped it.
std::string ChangeCostDialog::FlightTextFor(const std::string& kind, int count) {
    return count > 0 ? fmt::format("+{} x {}", kind, count) : fmt::format("-{} x {}", kind, std::abs(count));
}

Element ChangeCostDialog::Build() {
    Elements categories;
    // OnCreated cuts the word after "Category_" from the node's name and uses it as search text. A
    // word here must therefore be a key of csvDict, or its button would run a plain text search.
    // "helmets" is such a key too, reached by typing.
    for (const char* category : {"resources", "keys", "spells", "heroes", "weapons"})
        categories.push_back(Button(fmt::format("admin_cat_{}", category), theme::Quiet)
                                 .Name(fmt::format("Category_{}", category))
                                 .FontSize(theme::Small.size));
    return DialogFrame(
               "admin_change_cost_title", {.close = &CloseBt},
               {Row({TextInput("admin_search").Bind(m_InputKindField).Name("KindField").FillWidth(),
                     Checkbox("admin_translate").Bind(m_TranslateToggle).Name("TranslateToggle")})
                    .Gap(theme::Gap)
                    .FillWidth(),
                Grid(3, Vec2(CategoryWidth, CellHeight), std::move(categories))
                    .Gap(theme::GapSmall)
                    .Bind(m_CategoryButtonsLayout)
                    .Name("Categories")
                    .FillWidth()
                    .HugHeight(),
                BoxPanel(theme::Well, {Scroll(Column().Gap(theme::GapSmall).Bind(m_Cells).Name("Cells").FillWidth())
                                           .Name("CellsScroll")
                                           .FillWidth()
                                           .FillHeight()})
                    .FillWidth()
                    .Height(ListHeight),
                Row({Label(theme::Strong).Bind(m_AddKind).Name("AddKind").FillWidth(),
                     TextInput("admin_count").Bind(m_InputCountField).Name("CountField").Width(240),
                     Button("admin_bt_add").Bind(m_AddKindButton).Name("AddKindButton")})
                    .Gap(theme::Gap)
                    .FillWidth()})
        .Gap(theme::Gap)
        .Name("ChangeCostDialog");
}

Prefab& ChangeCostDialog::Template() {
    static Prefab prefab("ChangeCostDialog", [](Node& node) { View<ChangeCostDialog>().blueprint.BuildInto(node); });
    return prefab;
}

void ChangeCostDialog::Open() {
    Dialogs::ShowDialog<ChangeCostDialog>(Template(), nullptr, dialog_mode::Sub, true);
}

void ChangeCostDialog::OnCreated() {
    // Must be filled before a search runs, since Filter reads only these lists.
    _kinds = ChangeCostKinds::FromConf();
    m_InputCountField->IntegerOnly = true;
    m_InputCountField->SetTextWithoutNotify("100");
    m_InputKindField->ValueChanged.Add(this, [this](const std::string& text) { OnUpdateInputField(text); });
    // The toggle changes what is matched as well as what is shown, so the search is run again with
    // the text as it stands.
    m_TranslateToggle->ValueChanged.Add(this, [this](bool) { OnUpdateInputField(m_InputKindField->GetText()); });
    for (Node* child : m_CategoryButtonsLayout->Children())
        if (PushButton* button = child->Get<PushButton>()) {
            // "Category_keys" gives "keys". The handler takes its own copy, as this string ends
            // with the loop step.
            std::string category = child->Name().substr(std::string_view("Category_").size());
            button->Clicked.Add(this, [this, category] { OnSelectVariantAction(category); });
        }
    m_AddKindButton->Clicked.Add(this, [this] { OnAddKind(); });
    // An empty label means that no kind is chosen yet, and OnAddKind then does nothing.
    m_AddKind->SetText(std::string());
}

// Works by way of the search field: the text change raises ValueChanged, whose handler filters and
// fills the list. The setter without notification would leave the old rows standing.
void ChangeCostDialog::OnSelectVariantAction(const std::string& kind) {
    m_InputKindField->SetText(kind);
}

void ChangeCostDialog::OnUpdateInputField(const std::string& search) {
    filteredKinds = _kinds.Filter(search, m_TranslateToggle->IsOn());
    Fill();
}

// Rebuilds the rows from filteredKinds without filtering again, so it also serves to refresh the
// amounts after a cheat.
void ChangeCostDialog::Fill() {
    for (Node* child : m_Cells->Children())
        child->Destroy();
    const bool translate = m_TranslateToggle->IsOn();
    for (const std::string& kind : filteredKinds) {
        // Equipment is counted by the pieces in the barracks, other kinds by the user's balance.
        // An amount of 0 or less is shown as blank.
        const int amount = Equipment::IsValid(kind)
                               ? static_cast<int>(GameEnv::BarracksEnv().GetEquipments(kind).size())
                               : GameEnv::UserEnv().GetCost(kind);
        // Both are empty until Instantiate builds the row and Bind fills them, so they can be used
        // only after that call.
        Ref<Image> icon;
        Ref<PushButton> button;
        ButtonWith({Icon(theme::IconSmall).Bind(icon),
                    Literal(ChangeCostKinds::DisplayText(kind, translate), theme::Body).AlignLeft().FillWidth(),
                    Literal(amount > 0 ? std::to_string(amount) : std::string(), theme::Number).Name("Amount")},
                   theme::Quiet)
            .Bind(button)
            .Name("Kind_" + kind)
            .Height(CellHeight)
            .FillWidth()
            .Instantiate(NodeRef(*m_Cells));
        styles::LoadIcon(*icon, VOCost::GetCostPath(kind, true));
        // The label takes the raw kind even when the row shows a translation, because OnAddKind
        // hands this text to the rules.
        button->Clicked.Add(this, [this, kind] { m_AddKind->SetText(kind); });
    }
}

void ChangeCostDialog::OnAddKind() {
    const std::string kind = m_AddKind->GetText();
    const std::optional<int> parsed = ParseAmount(m_InputCountField->GetText());
    if (kind.empty() || !parsed)
        return;
    const int count = *parsed;
    try {
        // Stands inside the try so that a refusal is shown as a message, and ahead of the change
        // so that a refused cheat alters nothing.
        GameRules::CheckAdmin(CheatPlacementType::Admin, 20);
        // A count of 5 is given as a reward; -5 becomes a cost of 5.
        if (count > 0)
            GameRules::AddRewards({VOCost(kind, count)});
        else
            GameRules::UserEnv().ChangeCost(kind, -count, true);
    } catch (const std::exception& error) {
        // A refused cheat is for the admin to read, not the end of the game.
        Log::Warning("[admin] {}: {}", FlightTextFor(kind, count), error.what());
        UIFactory::FlightError(error.what());
        return;
    }
    // Reached only when the change went through, as the error path returns earlier.
    GameRules::Saves().Save(SaveProgress::Secondary, true);
    UIFactory::FlightText(FlightTextFor(kind, count));
    // The rows still show the amounts from before the change. The filter has not changed, so the
    // same kinds come back in the same order.
    Fill();
}

} // namespace vm::game
