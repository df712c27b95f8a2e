/*
 * Checks the admin switch and the plain functions behind the debug box and the cost dialog,
 * without building any of their screens. The service tests drive static state: the kit holds the
 * server's grant and the service holds the switch, and a gesture counts only once the grant is
 * there. The remaining tests need no fixture, since they pass values to functions and compare what
 * comes back.
 */
#include "game/screens/admin/admin_dialogs.h"
#include "game/screens/admin/admin_service.h"
#include "game/screens/admin/debug_options.h"
#include "kit/quorvane.h"

#include <gtest/gtest.h>

namespace vm::game {
namespace {

// A grant left set by one test would let the first gesture of the next one through, so the state
// is cleared on the way in, for whatever ran earlier, and on the way out, for whatever runs next.
class AdminServiceTest : public testing::Test {
protected:
    AdminServiceTest() {
        Quorvane::Reset();
        AdminService::Destroy();
    }
    ~AdminServiceTest() override {
        AdminService::Destroy();
        Quorvane::Reset();
    }
};

TEST_F(AdminServiceTest, WaitsForTheServersGrantThenTheGestureToggles) {
    std::vector<bool> heard;
    const Connection connection = AdminService::SubscribeFeaturesChanged([&](bool on) { heard.push_back(on); });
    // A subscriber before any service hears false at once.
    EXPECT_EQ(heard, std::vector<bool>{false});
    // A callback given before the grant waits for it, while one given afterwards runs at once.
    // That is why the count goes from 1 to 2 below with no second grant.
    int activations = 0;
    AdminService::OnActivated([&] { ++activations; });
    AdminService::Create();
    AdminService::OnAdminServiceInputSuccess();
    EXPECT_FALSE(AdminService::IsActivated());
    EXPECT_FALSE(AdminService::IsEnabled());
    EXPECT_EQ(activations, 0);

    // Listens from before the grant, so the single ADMIN_PANEL_SHOWN counted at the end covers the
    // whole run: switching on and off again gives one event, not one for each gesture.
    std::vector<std::string> events;
    const Connection sent =
        Quorvane::EventSent().Subscribe([&](const std::string& key, const Json::Members&) { events.push_back(key); });
    Quorvane::SetIsAdmin(true);
    Quorvane::OnAdminActivated([] {});
    // The grant comes through the kit's callbacks; a release build is no editor, so the features stay off.
    EXPECT_TRUE(AdminService::IsActivated());
    EXPECT_FALSE(AdminService::IsEnabled());
    EXPECT_EQ(activations, 1);
    AdminService::OnActivated([&] { ++activations; });
    EXPECT_EQ(activations, 2);

    AdminService::OnAdminServiceInputSuccess();
    EXPECT_TRUE(AdminService::IsEnabled());
    AdminService::OnAdminServiceInputSuccess();
    EXPECT_FALSE(AdminService::IsEnabled());
    // The first false came on subscribing and the other two values from the last two gestures. The
    // early gesture and the grant itself told the subscriber nothing.
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(std::ranges::count(events, "ADMIN_PANEL_SHOWN"), 1);
}

TEST_F(AdminServiceTest, ASecondServiceIsRefused) {
    Quorvane::SetIsAdmin(true);
    AdminService::Create();
    AdminService::OnAdminServiceInputSuccess();
    ASSERT_TRUE(AdminService::IsEnabled());
    // A new service starts with its features off, so if this call put another one in place, the
    // next check would read false.
    AdminService::Create();
    EXPECT_TRUE(AdminService::IsEnabled());
    EXPECT_FALSE(AdminService::IsEditor());
}

// Only the tabs matter here: the members share a name and have null callbacks, so the result
// serves for ordering tabs, not for rows that would call them.
DebugClass Members(std::vector<std::string> methodTabs, std::vector<std::string> propertyTabs) {
    DebugClass each;
    for (std::string& tab : methodTabs)
        each.Methods.push_back({"m", std::move(tab), {}, false, nullptr});
    for (std::string& tab : propertyTabs)
        each.Properties.push_back({"p", std::move(tab), DebugValueKind::Bool, {}, nullptr, nullptr});
    return each;
}

// Tabs without a configured entry come first, in the order seen, then the configured ones. An
// empty list gains a Default entry for members with no tab, which moves "" behind "Advertisement"
// although it was seen earlier. With a list that has entries, "" counts as not configured and
// keeps its seen place, before "Advertisement".
TEST(DebugBox, TabsComeInSeenOrderBeforeConfiguredOnes) {
    const std::vector<DebugClass> classes{Members({"Reset"}, {}), Members({"", "Advertisement"}, {""})};
    std::vector<DebugTabData> none;
    EXPECT_EQ(OrderTabKinds(classes, none), (std::vector<std::string>{"Reset", "Advertisement", ""}));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none.front().Name, "Default");
    // A configured tab goes by its place; one that no member uses is not shown.
    std::vector<DebugTabData> configured{{"Advertisement", "Ads"}, {"Unused", "Unused"}};
    EXPECT_EQ(OrderTabKinds(classes, configured), (std::vector<std::string>{"Reset", "", "Advertisement"}));
    // The shipped classes give the game's tabs before the kit's.
    std::vector<DebugTabData> shipped;
    EXPECT_EQ(OrderTabKinds(DebugClasses(), shipped), (std::vector<std::string>{"Reset", "Game", "Advertisement", ""}));
}

TEST(DebugBox, ParametersConvertOrRefuse) {
    const DebugParameter number{"hours", DebugValueKind::Int, false, {}};
    const DebugParameter nullableNumber{"hours", DebugValueKind::Int, true, {}};
    const DebugParameter flag{"on", DebugValueKind::Bool, false, {}};
    const DebugParameter locale{"locale", DebugValueKind::Enum, false, {"EN", "RU"}};
    const DebugParameter real{"x", DebugValueKind::Float, false, {}};
    // Each case refers to one of the parameters above, so they must stay alive as long as the
    // table. The whole text has to convert: "2x" is refused, and so is an empty number even where
    // null is allowed. Flags ignore case and come back as "True" or "False". Enumeration names
    // must match in case, but an index within the list works too: "0" gives "EN", while "7" is
    // past the two names.
    const struct {
        const DebugParameter& parameter;
        std::string text;
        std::optional<std::string> converted;
    } cases[] = {
        {number, "24", "24"},
        {number, "-3", "-3"},
        {number, "2x", std::nullopt},
        {number, "", std::nullopt},
        {nullableNumber, "", std::nullopt},
        {number, "99999999999", std::nullopt},
        {flag, "TRUE", "True"},
        {flag, "false", "False"},
        {flag, "1", std::nullopt},
        {locale, "RU", "RU"},
        {locale, "ru", std::nullopt},
        {locale, "0", "EN"},
        {locale, "7", std::nullopt},
        {real, "1.5", "1.5"},
        {real, "1,5", std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(TryChangeType(each.text, each.parameter), each.converted) << each.text;
    EXPECT_EQ(number.TypeName(), "Int32");
    EXPECT_EQ(DebugParameter{"arg"}.TypeName(), "String");
}

TEST(ChangeCost, SearchFiltersAndSortsWhileCategoriesShowWhole) {
    ChangeCostKinds kinds;
    kinds.resourcesList = {"gold", "mdust", "crystal"};
    kinds.weaponsList = {"wp_dagger", "wp_gold_sword"};
    kinds.keysList = {"key_gold"};
    kinds.csvDict = {{"keys", kinds.keysList}};
    // The search ignores case and looks through resources and weapons, so "key_gold" is not found
    // by it. That key is reached by its category's name, "keys", which returns the category's
    // whole list.
    EXPECT_EQ(kinds.Filter("GOLD", false), (std::vector<std::string>{"gold", "wp_gold_sword"}));
    EXPECT_EQ(kinds.Filter("keys", false), std::vector<std::string>{"key_gold"});
    EXPECT_TRUE(kinds.Filter("", false).empty());
    // The sign is written apart from the amount, so -5 shows as "-gold x 5" without a second
    // minus. Zero falls on the minus side.
    EXPECT_EQ(ChangeCostDialog::FlightTextFor("gold", 5), "+gold x 5");
    EXPECT_EQ(ChangeCostDialog::FlightTextFor("gold", -5), "-gold x 5");
    EXPECT_EQ(ChangeCostDialog::FlightTextFor("gold", 0), "-gold x 0");
}

// The count field takes digits and a leading minus, so half-typed and oversized amounts reach the add button.
TEST(ChangeCost, AnAmountIsAWholeNumberOtherThanZero) {
    // The lowest int is refused although it would fit, while the highest is taken: 2147483648, its
    // size without the sign, is one more than an int holds. "-0" is refused as zero.
    const struct {
        const char* text;
        std::optional<int> amount;
    } cases[] = {
        {"250", 250},
        {"-40", -40},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"0", std::nullopt},
        {"-0", std::nullopt},
        {"99999999999", std::nullopt},
        {"12a", std::nullopt},
        {"-2147483648", std::nullopt},
        {"2147483647", 2147483647},
    };
    for (const auto& each : cases)
        EXPECT_EQ(ChangeCostDialog::ParseAmount(each.text), each.amount) << each.text;
}

} // namespace
} // namespace vm::game
