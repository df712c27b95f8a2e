/*
 * Builds the debug box over made-up classes and works its rows as a player would, by changing
 * controls and tapping buttons. Refresh turns the members of a tab into rows, reading each
 * property through its getter and each value-giving method through a call. Later changes go to the
 * setter or the method only while the kit's admin flag is set. The members' callbacks write into
 * locals of the test, which is how it sees what the box really did.
 */
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "game/screens/admin/admin_panel.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using game::DebugBoxBuilder;
using game::DebugClass;
using game::DebugMethodInfo;
using game::DebugParameter;
using game::DebugPropertyInfo;
using game::DebugValueKind;
using Args = std::vector<std::optional<std::string>>;

/// The box over classes of its own, with the kit's admin flag as the test sets it.
class DebugBoxTest : public UiTest {
protected:
    // The admin flag is static in the kit, so it is cleared on both sides of a test: the tests
    // count on starting without admin rights.
    DebugBoxTest() { Quorvane::Reset(); }
    ~DebugBoxTest() override { Quorvane::Reset(); }

    // The classes are put in before Init, and no rows exist until the test calls Refresh, so
    // controls can be looked up only after that. The callbacks keep a pointer to the fixture.
    DebugBoxBuilder& Box(std::vector<DebugClass> classes) {
        DebugBoxBuilder& box = *Build(ui::View<DebugBoxBuilder>().Name("Box")).Get<DebugBoxBuilder>();
        box._assemblyTypes = std::move(classes);
        box.Init([this](const std::string& kind) { tabs.push_back(kind); }, [this] { ++clicked; });
        return box;
    }
    // Looks a control up by the name its row gives it: a property's control has the property's
    // name, and a method's parameter has both names joined, as in "Echo_arg".
    template <class T>
    T& Control(DebugBoxBuilder& box, std::string_view name) {
        Node* node = box.m_MethodsContainer->Find(name);
        EXPECT_NE(node, nullptr) << name;
        return *node->Get<T>();
    }

    std::vector<std::string> tabs;
    // Counts the runs that the box reports to its panel. Reading a method's state while rows are
    // built is not one of them.
    int clicked = 0;
};

// A property row shows the value the property holds after every change: one the property refuses or changes is
// shown as it stands, a read-only one cannot be changed, and without the admin flag nothing is written.
TEST_F(DebugBoxTest, PropertyRowsShowWhatThePropertyHoldsAfterEachChange) {
    // The callbacks below hold these by reference, so they stand in for the game's state and must
    // outlive the box's use of them.
    std::string weather = "Rain";
    std::string motto = "keep";
    bool lit = false;
    // The setter drops "Snow" without a word, so the box can learn of the refusal only by reading
    // the value back.
    DebugPropertyInfo season{"Weather",
                             "",
                             DebugValueKind::Enum,
                             {"Rain", "Sun", "Snow"},
                             [&] { return weather; },
                             [&](const std::string& value) {
                                 if (value != "Snow")
                                     weather = value;
                             }};
    // This setter changes what it is given: "keepsake" is stored as its first four characters,
    // "keep".
    DebugPropertyInfo trimmed{"Motto",
                              "",
                              DebugValueKind::Text,
                              {},
                              [&] { return motto; },
                              [&](const std::string& value) { motto = value.substr(0, 4); }};
    // A null setter is what makes a property read-only.
    DebugPropertyInfo fixed{"Fixed", "", DebugValueKind::Text, {}, [] { return std::string("stone"); }, nullptr};
    DebugPropertyInfo lamp{"Lamp",
                           "",
                           DebugValueKind::Bool,
                           {},
                           [&] { return lit ? "True" : "False"; },
                           [&](const std::string& value) { lit = value == "True"; }};
    DebugBoxBuilder& box = Box({DebugClass{"Props", {}, {season, trimmed, fixed, lamp}}});
    box.Refresh(std::nullopt);

    // The same references are used through all the changes below, so the test also relies on a
    // change updating its row in place rather than building it anew.
    auto& dropdown = Control<Dropdown>(box, "Weather");
    auto& field = Control<TextField>(box, "Motto");
    auto& toggle = Control<Toggle>(box, "Lamp");
    EXPECT_EQ(dropdown.Value(), 0);
    EXPECT_TRUE(Control<TextField>(box, "Fixed").ReadOnly);
    EXPECT_FALSE(field.ReadOnly);

    toggle.SetIsOn(true);
    EXPECT_FALSE(lit) << "no admin, no write";
    EXPECT_FALSE(toggle.IsOn()) << "the row goes back to the value";

    Quorvane::SetIsAdmin(true);
    toggle.SetIsOn(true);
    EXPECT_TRUE(lit);
    // The dropdown works with places in the list of names: 0 is "Rain", 1 is "Sun" and 2 is
    // "Snow". Choosing 2 leaves the weather at "Sun", so the dropdown returns to 1.
    dropdown.SetValue(1);
    EXPECT_EQ(weather, "Sun");
    dropdown.SetValue(2);
    EXPECT_EQ(weather, "Sun");
    EXPECT_EQ(dropdown.Value(), 1) << "a value the property refused is not shown";
    field.SetText("keepsake");
    EXPECT_EQ(motto, "keep");
    EXPECT_EQ(field.GetText(), "keep");
}

// A method that gives a value reports its state while its row is built; a press runs it only for an admin and only
// with every parameter converted, and tells the panel afterwards.
TEST_F(DebugBoxTest, AMethodRowReadsItsStateAndRunsOnlyForAnAdminWithGoodArguments) {
    std::vector<Args> calls;
    // The true marks a method that gives a value. Called without an argument it answers "state",
    // which tells the call made while building the row from a call made by a press.
    DebugMethodInfo echo{"Echo", "", {DebugParameter{"arg", DebugValueKind::Text, true}}, true, [&](const Args& args) {
                             calls.push_back(args);
                             return std::optional<std::string>(args.at(0).value_or("state"));
                         }};
    DebugMethodInfo wait{"Wait", "Time", {DebugParameter{"hours", DebugValueKind::Int}}, false, [&](const Args& args) {
                             calls.push_back(args);
                             return std::optional<std::string>();
                         }};
    DebugBoxBuilder& box = Box({DebugClass{"Methods", {echo, wait}, {}}});
    box.Refresh("");
    // One call, from Echo reading its state with a null argument. The text it gave then fills the
    // parameter's field, so a press with the field untouched sends "state".
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], Args{std::nullopt});
    EXPECT_EQ(Control<TextField>(box, "Echo_arg").GetText(), "state");
    EXPECT_EQ(box.m_MethodsContainer->Find("Wait"), nullptr) << "another tab's member";

    Tap(CenterOf(*box.m_MethodsContainer->Find("Echo")));
    EXPECT_EQ(calls.size(), 1u) << "no admin, no call";
    Quorvane::SetIsAdmin(true);
    Tap(CenterOf(*box.m_MethodsContainer->Find("Echo")));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], Args{"state"});
    EXPECT_EQ(clicked, 1);

    // Wait gives no value, so building its row makes no call and the count stays at 2 until a
    // press succeeds.
    box.Refresh("Time");
    Frame();
    Control<TextField>(box, "Wait_hours").SetText("soon");
    Tap(CenterOf(*box.m_MethodsContainer->Find("Wait")));
    EXPECT_EQ(calls.size(), 2u) << "a text that is no number stops the call";
    EXPECT_EQ(box.m_Status->GetText(), "Can't convert 'soon' to Int32 type");
    Control<TextField>(box, "Wait_hours").SetText("12");
    Tap(CenterOf(*box.m_MethodsContainer->Find("Wait")));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2], Args{"12"});
    // Of the four taps, the one without admin rights and the one with "soon" were not reported.
    // The calls number three because the state read at the start is among them.
    EXPECT_EQ(clicked, 2);
}

// On a Russian screen the panel speaks Russian where an option has a text, and its nodes keep the option's name, which
// the scripts and the options' code use.
TEST_F(DebugBoxTest, OptionsAreShownInThePlayersLanguageUnderTheirOwnNames) {
    const auto none = [](const Args&) { return std::optional<std::string>(); };
    DebugMethodInfo editor{"Board Editor", "Game", {}, false, none};
    DebugMethodInfo echo{"Echo", "Game", {}, false, none};
    DebugPropertyInfo cheats{"Show Cheats", "Game", DebugValueKind::Bool, {}, [] { return std::string("False"); },
                             nullptr};
    // Gathers the label texts below a node in the order they are visited. Visit needs a node that
    // is not const, hence the cast; the callback only reads.
    const auto textIn = [](const Node& node) {
        std::vector<std::string> texts;
        const_cast<Node&>(node).Visit([&](Node& each) {
            if (const TextLabel* label = each.Get<TextLabel>())
                texts.push_back(label->GetText());
        });
        return texts;
    };
    // The texts are chosen during Refresh, so the language can go back to English right after it
    // and the labels stay Russian. Doing so before the first assertion keeps a failed one from
    // leaving Russian set for later tests.
    kit::Lang::SetLocale(kit::Locale::RU);
    DebugBoxBuilder& box = Box({DebugClass{"Game", {editor, echo}, {cheats}}});
    box.Refresh("Game");
    kit::Lang::SetLocale(kit::Locale::EN);
    // Node names drop the spaces of the option's name: "Board Editor" becomes "BoardEditor", and
    // the row of "Show Cheats" is "Row_ShowCheats".
    ASSERT_NE(box.m_MethodsContainer->Find("BoardEditor"), nullptr);
    EXPECT_EQ(textIn(*box.m_MethodsContainer->Find("BoardEditor")), std::vector<std::string>{"Мастерская карт"});
    EXPECT_EQ(textIn(*box.m_MethodsContainer->Find("Echo")), std::vector<std::string>{"Echo"}) << "no text, its name";
    EXPECT_EQ(textIn(*box.m_MethodsContainer->Find("Row_ShowCheats")).front(), "Показать читы");
    ASSERT_FALSE(box.m_TabsContainer->Children().empty());
    EXPECT_EQ(textIn(*box.m_TabsContainer->Find("Tab_Game")), std::vector<std::string>{"Игра"});
}

// Only text, bool and enumeration values have a row: another ends the refresh, so the tabs stay unbuilt.
TEST_F(DebugBoxTest, APropertyOfAnotherTypeEndsTheRefresh) {
    // A whole number is fine as a method's parameter, as "hours" shows above, but not as a
    // property.
    DebugPropertyInfo count{"Count", "", DebugValueKind::Int, {}, [] { return std::string("3"); }, nullptr};
    DebugBoxBuilder& box = Box({DebugClass{"Numbers", {}, {count}}});
    try {
        box.Refresh(std::nullopt);
        // Reached only if nothing was thrown; without it, a refresh that ran to its end would skip
        // the catch and its check.
        ADD_FAILURE() << "the refresh went on";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "There is no suitable prefab for the passed type Int32");
    }
    EXPECT_TRUE(box.m_TabsContainer->Children().empty());
}

} // namespace
} // namespace vm::test
