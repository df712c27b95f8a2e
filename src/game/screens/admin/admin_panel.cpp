/*
 * Shows a developer overlay above the game: a small button opens a panel with tabs of options and
 * a page of saves. CreateOverlay builds the root and the panel; OnCreated registers the panel as
 * the instance, hides it and waits for AdminService, whose feature changes then decide whether it
 * is seen. Opening the panel or picking a tab makes DebugBoxBuilder throw away its rows and build
 * new ones from the option classes. Rows keep closures that read their controls, so a press turns
 * texts into arguments, invokes the option and reports a failure in the status line.
 */
#include "game/screens/admin/admin_panel.h"

#include "base/collections.h"
#include "base/error.h"
#include "base/log.h"
#include "base/text.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/over_text.h"
#include "engine/ui/veil.h"
#include "game/screens/admin/admin_save_page.h"
#include "game/screens/admin/admin_service.h"
#include "kit/lang.h"
#include "kit/quorvane.h"

namespace vm::game {

using namespace ui;

namespace {

/// Over the dialogs and the video stand-in, under the loading screen.
constexpr int OverlayCanvasOrder = 95;
constexpr float RowHeight = 104;
constexpr float FieldWidth = 280;
constexpr float TabWidth = 300;
constexpr float TabHeight = 88;
constexpr float ShowButtonWidth = 150;
/// Midway down the left edge, below the side buttons of the castle.
constexpr float ShowButtonY = -120;

// Set in OnCreated and cleared in OnDestroyed by the same panel. It owns nothing and is null while
// no panel exists.
AdminPanel* panelInstance = nullptr;

struct OverlayState {
    NodeRef root;
};

// Made at first use. An empty root means that there is no overlay.
OverlayState& Overlay() {
    static OverlayState state;
    return state;
}

/// Node names may not hold blanks where scripts name them.
std::string Compact(std::string_view text) {
    // "Forward Time" becomes "ForwardTime". Only the space character is dropped; other characters
    // stay as they are.
    std::string compact;
    for (const char c : text)
        if (c != ' ')
            compact += c;
    return compact;
}

/// An option's name as the panel shows it, in the player's language where it has a text; its nodes keep the name
/// itself, which the scripts and the options' own code use.
std::string Shown(std::string_view name) {
    // "Forward Time" is looked up as admin_forwardtime, and the name itself is shown when that key
    // has no text.
    return Lang::GetStringOrDefault("admin_" + ToLower(Compact(name)), name);
}

// The caption is shown as given, not looked up, so a caller that wants a translation passes text
// that already went through Shown or Lang.
Of<PushButton> CaptionButton(const std::string& caption, const theme::Frame& frame) {
    return ButtonWith({Literal(caption, theme::ButtonText).FontSize(theme::Small.size)}, frame);
}

} // namespace

// The option box.

Element DebugBoxBuilder::Build() {
    // The tabs take only the height they need and the scrolled rows get the rest. The last line
    // starts empty and is where RunMethod writes its failures.
    return Column({Grid(3, Vec2(TabWidth, TabHeight))
                       .Gap(theme::GapSmall)
                       .Bind(m_TabsContainer)
                       .Name("AdminTabs")
                       .FillWidth()
                       .HugHeight(),
                   BoxPanel(theme::Well, {Scroll(Column()
                                                     .Gap(theme::GapSmall)
                                                     .Pad(theme::GapSmall)
                                                     .Bind(m_MethodsContainer)
                                                     .Name("AdminRows")
                                                     .FillWidth())
                                              .Name("AdminRowsScroll")
                                              .FillWidth()
                                              .FillHeight()})
                       .FillWidth()
                       .FillHeight(),
                   Literal("", theme::Strong).Bind(m_Status).Name("AdminStatus").FillWidth()})
        .Gap(theme::Gap)
        .FillWidth()
        .FillHeight();
}

// Either callback may be empty, as both are tested before use. Without the first one the tabs
// would be drawn but do nothing.
void DebugBoxBuilder::Init(std::function<void(const std::string&)> onTabClicked,
                           std::function<void()> onMethodClicked) {
    m_OnTabClicked = std::move(onTabClicked);
    m_OnMethodClicked = std::move(onMethodClicked);
}

// Rebuilds both the rows and the tabs for one tab. No tab counts as the empty name, which matches
// the options whose TabKind is empty, such as "Language".
void DebugBoxBuilder::Refresh(const std::optional<std::string>& tabKind) {
    const std::string current = tabKind.value_or("");
    for (Node* child : m_MethodsContainer->Children())
        child->Destroy();
    // Copied at the first refresh and reused afterwards, so later refreshes rebuild the controls
    // but not the option list.
    if (!_assemblyTypes)
        _assemblyTypes = DebugClasses();
    const std::vector<DebugClass>& classes = *_assemblyTypes;
    for (const DebugClass& each : classes) {
        for (const DebugMethodInfo& method : each.Methods)
            if (method.TabKind == current)
                AddMethodRow(method);
        for (const DebugPropertyInfo& property : each.Properties)
            if (property.TabKind == current)
                AddPropertyRow(property);
    }
    // The tabs are rebuilt too, because which one is lit depends on the current tab.
    for (Node* child : m_TabsContainer->Children())
        child->Destroy();
    for (const std::string& kind : OrderTabKinds(classes, m_TabDatas)) {
        // May find nothing; the tab then shows its kind as its name.
        const DebugTabData* data = FindWhere(m_TabDatas, [&](const DebugTabData& tab) { return tab.Kind == kind; });
        const std::string name = data && !data->Name.empty() ? data->Name : kind;
        // The selected tab is the one lit.
        PushButton& tab = CaptionButton(Shown(name), kind == current ? theme::Primary : theme::Quiet)
                              .Name("Tab_" + Compact(name))
                              .Instantiate(NodeRef(*m_TabsContainer));
        // Keeps the kind, not the shown name, since options are matched by kind.
        tab.Clicked.Add(this, [this, kind] {
            if (m_OnTabClicked)
                m_OnTabClicked(kind);
        });
    }
}

// Builds one control per parameter and a button that runs the method. Nothing is converted or
// checked here; the controls are read when the button is pressed.
void DebugBoxBuilder::AddMethodRow(const DebugMethodInfo& method) {
    Node& row = Row()
                    .Gap(theme::GapSmall)
                    .Height(RowHeight)
                    .FillWidth()
                    .Name("Row_" + Compact(method.Name))
                    .Instantiate(NodeRef(*m_MethodsContainer));
    // One reader per parameter, in the same order. RunMethod pairs them by index, so each case
    // below must add exactly one.
    std::vector<std::function<std::string()>> getters;
    // Stays empty for a method that gives no value; the controls then start off, unselected or
    // blank.
    std::optional<std::string> initial;
    // A method that gives a value reports its state when called without one.
    if (method.ReturnsValue)
        Guarded([&] { initial = method.Invoke({std::nullopt}); });
    for (const DebugParameter& parameter : method.Parameters) {
        // The hours field of "Forward Time" is named ForwardTime_hours, which keeps parameters of
        // different methods apart.
        const std::string name = Compact(method.Name) + "_" + parameter.Name;
        switch (parameter.Kind) {
        case DebugValueKind::Bool: {
            Literal(Shown(parameter.Name), theme::Body).AlignLeft().Instantiate(NodeRef(row));
            Toggle& toggle = Checkbox().Name(name).Instantiate(NodeRef(row));
            toggle.SetIsOnWithoutNotify(initial && ParseDebugBool(*initial));
            // Holds a Ref and tests it, so a toggle that is gone reads as off instead of being
            // touched.
            getters.emplace_back([ref = Ref<Toggle>(toggle)] { return DebugBoolText(ref && ref->IsOn()); });
            break;
        }
        case DebugValueKind::Enum: {
            Dropdown& dropdown = Select(parameter.EnumNames).Name(name).Width(FieldWidth).Instantiate(NodeRef(row));
            // Without a reported state nothing is selected, which is index -1.
            dropdown.SetValueWithoutNotify(initial ? IndexOf(parameter.EnumNames, *initial) : -1);
            getters.emplace_back([ref = Ref<Dropdown>(dropdown)] {
                // Covers a list that is gone, one with no selection and an index past its options.
                // All three give an empty text, and the conversion in RunMethod decides whether
                // that will do.
                if (!ref || ref->Value() < 0 || ref->Value() >= static_cast<int>(ref->Options().size()))
                    return std::string();
                return ref->Options()[static_cast<std::size_t>(ref->Value())];
            });
            break;
        }
        // Text and numbers share a plain field. The type is enforced at the press, so the
        // placeholder names it next to the parameter, as in "hours:" followed by the type.
        default: {
            TextField& field = TextInput().Name(name).FillWidth().Instantiate(NodeRef(row));
            if (field.Placeholder)
                field.Placeholder->SetText(parameter.Name + ":" + parameter.TypeName());
            field.SetTextWithoutNotify(initial.value_or(""));
            getters.emplace_back([ref = Ref<TextField>(field)] { return ref ? ref->GetText() : std::string(); });
            break;
        }
        }
    }
    // The action button stands after the parameters.
    PushButton& button =
        CaptionButton(Shown(method.Name), theme::Primary).Name(Compact(method.Name)).Instantiate(NodeRef(row));
    if (method.Parameters.empty())
        button.GetNode().SetName(Compact(method.Name));
    // Copies the method and its readers, because the vector ends with this call and the handler
    // runs later.
    button.Clicked.Add(this, [this, method, getters] { RunMethod(method, getters); });
}

// Converts all arguments before it invokes anything, so one bad text stops the press with the game
// untouched.
void DebugBoxBuilder::RunMethod(const DebugMethodInfo& method,
                                const std::vector<std::function<std::string()>>& getters) {
    // Rights are checked at every press, in the editor as well.
    if (!Quorvane::IsAdmin())
        return;
    // Removes the message of an earlier press, which would otherwise look like the result of this
    // one.
    m_Status->SetText("");
    std::vector<std::optional<std::string>> arguments;
    for (std::size_t i = 0; i < method.Parameters.size(); ++i) {
        const std::string text = getters.at(i)();
        // An empty result means that the text does not fit the parameter's type. It is tested
        // apart from the text itself, so the message can quote what was typed.
        const auto converted = TryChangeType(text, method.Parameters[i]);
        if (!converted) {
            Log::Warning("Can't convert '{0}' to {1} type", text, method.Parameters[i].TypeName());
            m_Status->SetText(fmt::format("Can't convert '{}' to {} type", text, method.Parameters[i].TypeName()));
            return;
        }
        arguments.emplace_back(converted);
    }
    try {
        // The returned value is dropped here; it matters only to AddMethodRow, which asks for the
        // initial state.
        method.Invoke(arguments);
    } catch (const std::exception& error) {
        // A failed option ends the press; the admin reads why.
        Log::Warning("[adminpanel] {}: {}", method.Name, error.what());
        m_Status->SetText(fmt::format("{}: {}", method.Name, error.what()));
        return;
    }
    // Called only after a success, since each failure above returns.
    if (m_OnMethodClicked)
        m_OnMethodClicked();
}

// Builds a control that writes at each change, without a button. After a write the control is set
// from the property again, so it shows what is held and not what was asked for.
void DebugBoxBuilder::AddPropertyRow(const DebugPropertyInfo& property) {
    // A value of another type has no row; the refresh ends here, leaving the rest of the box unbuilt.
    if (property.Kind == DebugValueKind::Int || property.Kind == DebugValueKind::Float)
        Fail("There is no suitable prefab for the passed type {}", DebugTypeName(property.Kind));
    Node& row = Row()
                    .Gap(theme::Gap)
                    .Height(RowHeight)
                    .FillWidth()
                    .Name("Row_" + Compact(property.Name))
                    .Instantiate(NodeRef(*m_MethodsContainer));
    const std::string name = Compact(property.Name);
    // Both closures copy the property, because the handlers that use them outlive this call. A
    // property without a getter reads as empty text.
    const auto get = [property] { return property.Get ? property.Get() : std::string(); };
    // A write counts only for an admin, as a press does; either way the row then shows what the property holds.
    const auto write = [property](const std::string& text) {
        if (Quorvane::IsAdmin() && property.Set)
            Guarded([&] { property.Set(text); });
    };
    switch (property.Kind) {
    case DebugValueKind::Bool: {
        Literal(Shown(property.Name), theme::Body).AlignLeft().FillWidth().Instantiate(NodeRef(row));
        Toggle& toggle = Checkbox().Name(name).Instantiate(NodeRef(row));
        // The quiet setter matters: filling the row must not count as a change and write the value
        // back.
        toggle.SetIsOnWithoutNotify(ParseDebugBool(get()));
        toggle.SetInteractable(property.CanWrite());
        // If the write is refused, the value read back returns the toggle to its old place. The
        // quiet setter keeps this correction from raising another change, and the Ref is tested in
        // case the row went away during the write.
        toggle.ValueChanged.Add(this, [write, get, ref = Ref<Toggle>(toggle)](bool on) {
            write(DebugBoolText(on));
            if (ref)
                ref->SetIsOnWithoutNotify(ParseDebugBool(get()));
        });
        break;
    }
    case DebugValueKind::Enum: {
        Literal(Shown(property.Name), theme::Body).FillWidth().AlignLeft().Instantiate(NodeRef(row));
        Dropdown& dropdown = Select(property.EnumNames).Name(name).Width(FieldWidth).Instantiate(NodeRef(row));
        dropdown.SetValueWithoutNotify(IndexOf(property.EnumNames, get()));
        dropdown.SetInteractable(property.CanWrite());
        dropdown.ValueChanged.Add(this, [write, get, property, ref = Ref<Dropdown>(dropdown)](int index) {
            // The index can stand for no selection, so it is checked before it is used on the
            // names.
            if (index >= 0 && index < static_cast<int>(property.EnumNames.size()))
                write(property.EnumNames[static_cast<std::size_t>(index)]);
            if (ref)
                ref->SetValueWithoutNotify(IndexOf(property.EnumNames, get()));
        });
        break;
    }
    default: {
        Literal(Shown(property.Name), theme::Body).AlignLeft().Instantiate(NodeRef(row));
        TextField& field = TextInput().Name(name).FillWidth().Instantiate(NodeRef(row));
        field.SetTextWithoutNotify(get());
        field.ReadOnly = !property.CanWrite();
        // Runs at each change of the text, so a half-typed value is written as well.
        field.ValueChanged.Add(this, [write, get, ref = Ref<TextField>(field)](const std::string& text) {
            write(text);
            // The field is touched only when the property holds something else, so a text that was
            // accepted as typed is left alone.
            if (ref && ref->GetText() != get())
                ref->SetTextWithoutNotify(get());
        });
        break;
    }
    }
}

// The overlay.

Element AdminPanel::Build() {
    // The button and the inner panel are siblings, so one can be hidden while the other shows.
    // Inside the panel the option box and the save page fill the same space; the page starts
    // hidden and ToggleSaveLoadPanel swaps them.
    return Box({
                   CaptionButton("ADM", theme::Premium)
                       .Bind(m_ShowInternalPanelButton)
                       .Name("AdminButton")
                       .Size(ShowButtonWidth, TabHeight)
                       .At(anchor::Left, theme::GapSmall, ShowButtonY),
                   Panel(theme::DialogPanel,
                         {Row({Label("admin_panel_title", theme::Heading).FillWidth().AlignLeft(),
                               CaptionButton(Lang::GetString("admin_saves"), theme::Secondary)
                                   .Bind(m_ToggleSaveLoadButton)
                                   .Name("AdminSavesButton"),
                               CloseButton().Bind(m_HideInternalPanelButton).Name("AdminHideButton")})
                              .Gap(theme::Gap)
                              .FillWidth(),
                          Box({View<DebugBoxBuilder>().Bind(m_DebugBoxBuilder).Name("AdminBox").Stretch(),
                               View<AdminSaveLoadPanel>()
                                   .Bind(m_InternalSaveLoadPanel)
                                   .Name("AdminSavePage")
                                   .Stretch()
                                   .Hidden()})
                              .FillWidth()
                              .FillHeight()})
                       .Gap(theme::Gap)
                       .Bind(m_InternalPanel)
                       .Name("AdminInnerPanel")
                       .Stretch(theme::Gap)
                       .Hidden(),
               })
        .Name("AdminPanel")
        .Stretch();
}

// A second call while the overlay stands does nothing, so there is one canvas and one panel.
void AdminPanel::CreateOverlay() {
    if (Overlay().root)
        return;
    AddAdminScriptCommands();
    Node& root = Node::Create("AdminOverlay");
    root.Add<Canvas>(OverlayCanvasOrder);
    // A developer's tool over the whole game, dialogs and all.
    root.Add<OverVeil>().Everywhere = true;
    root.Add<OverText>();
    View<AdminPanel>().Instantiate(NodeRef(root));
    Overlay().root = NodeRef(root);
}

// Emptying the reference lets CreateOverlay build a new overlay later. Without an overlay the call
// has no effect.
void AdminPanel::DestroyOverlay() {
    if (Overlay().root)
        Overlay().root->Destroy();
    Overlay().root = {};
}

bool AdminPanel::HasInstance() {
    return panelInstance != nullptr;
}

// Can be null, before the panel is created and after it is destroyed, so callers test the result.
AdminPanel* AdminPanel::Instance() {
    return panelInstance;
}

void AdminPanel::OnCreated() {
    // The first panel keeps the place; another one only logs an error, though its buttons are
    // still wired below.
    if (panelInstance)
        Log::Error("already has {0}='{1}', this={2}", "_instance", "AdminPanel", "AdminPanel");
    else
        panelInstance = this;
    m_ShowInternalPanelButton->Clicked.Add(this, [this] { ShowInternalPanel(); });
    m_HideInternalPanelButton->Clicked.Add(this, [this] { HideInternalPanel(); });
    m_ToggleSaveLoadButton->Clicked.Add(this, [this] { ToggleSaveLoadPanel(); });
    m_DebugBoxBuilder->Init([this](const std::string& kind) { OnTabClicked(kind); },
                            [] { Log::Info("OnMethodClicked, this={0}", "AdminPanel"); });
    // Loading a save closes the panel.
    m_InternalSaveLoadPanel->SetOnLoaded([this] { HideInternalPanel(); });
    // Keeps the whole overlay out of sight until AdminService reports the features as visible.
    SettVisibility(false);
    // The activation can come after the panel is gone. The Ref is then empty and the callback does
    // nothing, where a plain this would point at a destroyed panel.
    AdminService::OnActivated([self = Ref<AdminPanel>(*this)] {
        if (self)
            self->Activate();
    });
}

void AdminPanel::OnDestroyed() {
    // Only the registered panel clears the pointer, so destroying a second one does not unregister
    // the first.
    if (panelInstance == this)
        panelInstance = nullptr;
    else
        Log::Error("other {0}='{1}', this={2}", "_instance", "AdminPanel", "AdminPanel");
    // The subscribed closure holds a plain this, so the connection has to end with the panel.
    _featuresChanged.Disconnect();
}

// Starts listening only once the service is active. Visibility is then left to the callback.
void AdminPanel::Activate() {
    Quorvane::AdminLog("[adminpanel] Activate");
    _featuresChanged = AdminService::SubscribeFeaturesChanged([this](bool visible) { SettVisibility(visible); });
}

void AdminPanel::SettVisibility(bool visible) {
    Quorvane::AdminLog(fmt::format("[adminpanel] SettVisibility: {}", visible ? "True" : "False"));
    // Any change of visibility closes the inner panel, even when the overlay stays visible, so the
    // admin starts again from the button.
    m_InternalPanel->SetActive(false);
    m_ShowInternalPanelButton->GetNode().SetActive(visible);
    m_HideInternalPanelButton->GetNode().SetActive(visible);
    GetNode().SetActive(visible);
    Node* parent = GetNode().Parent();
    // Indexes start at 0, so among 4 children the last one is 3. Any other place means that a
    // sibling could be drawn over the overlay, and the node is moved to the end.
    if (parent && GetNode().SiblingIndex() != static_cast<int>(parent->Children().size()) - 1) {
        Log::Warning("bad siblingIndex (need last index to be on top of ui), will be fix..., {0}='{1}', {2}='{3}', "
                     "this={4}",
                     "curSiblingIndex", GetNode().SiblingIndex(), "needSiblingIndex", parent->Children().size() - 1,
                     "AdminPanel");
        GetNode().SetAsLastSibling();
    }
}

void AdminPanel::ShowInternalPanel() {
    m_InternalPanel->SetActive(true);
    m_ShowInternalPanelButton->GetNode().SetActive(false);
    // Refreshing at each opening rereads the values, which the game may have changed while the
    // panel was closed. The tab chosen last is kept.
    m_DebugBoxBuilder->Refresh(m_TabKind);
}

void AdminPanel::HideInternalPanel() {
    m_InternalPanel->SetActive(false);
    // The button comes back only while admin features are enabled, so hiding the panel after they
    // were switched off does not reveal it.
    m_ShowInternalPanelButton->GetNode().SetActive(AdminService::IsEnabled());
}

bool AdminPanel::IsInternalPanelShown() const {
    return m_InternalPanel->IsActive();
}

// Flips the save page, then gives the option box the opposite of the page's new state, so exactly
// one of them is active. Hiding and showing the panel leave this choice as it is.
void AdminPanel::ToggleSaveLoadPanel() {
    Node& page = m_InternalSaveLoadPanel->GetNode();
    page.SetActive(!page.IsActive());
    m_DebugBoxBuilder->GetNode().SetActive(!page.IsActive());
}

void AdminPanel::OnTabClicked(const std::string& kind) {
    // Stored before the refresh, which destroys the tab button whose handler lent this text.
    // Refresh is given the stored copy, not the parameter.
    m_TabKind = kind;
    m_DebugBoxBuilder->Refresh(m_TabKind);
}

} // namespace vm::game
