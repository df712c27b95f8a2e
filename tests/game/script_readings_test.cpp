#include "base/text.h"
#include "engine/script/script_targets.h"
#include "game/shell/script_readings.h"
#include "kit/lang.h"
#include "support/engine/ui_fixture.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

class ScriptReadingsTest : public UiTest {
protected:
    ScriptReadingsTest() { game::AddScriptReadings(); }
    ~ScriptReadingsTest() override {
        script::SetTextReadings(nullptr);
        Lang::Reset();
    }
};

std::string Filled(std::string_view key, std::string_view value) {
    return ReplaceAll(Lang::GetString(key), "__VALUE__", value);
}

// An English script reads a Russian screen: a key's whole text, a text with its blank filled by a number or by another
// key's text, a text put together from several keys, a key's text in small letters and a time in the language's
// units; in English a Russian text is not taken for the English one.
TEST_F(ScriptReadingsTest, AnEnglishTextReadsAsTheSameKeysRussianText) {
    Lang::SetLocale(Lang::Locale::RU);
    const struct {
        std::string shown;
        const char* written;
    } cases[] = {
        {Lang::GetString("lb_cards_other"), "Not for this hero"},
        {Filled("lb_req_class", Lang::GetString("paladin")), "Only for the Paladin class."},
        {Filled("barracks_level_short", "1") + " ▶ " + Filled("barracks_level_short", "2"), "Lv. 1 ▶ Lv. 2"},
        {"3 " + ToLower(Lang::GetString("lb_level")), "3 level"},
        {"2" + Lang::getTimeShortString(Lang::TIME_TYPE::HOUR) + " 29" +
             Lang::getTimeShortString(Lang::TIME_TYPE::MINUTE),
         "2h 29m"},
    };
    for (const auto& [shown, written] : cases) {
        EXPECT_TRUE(script::ReadsAs(shown, written)) << written << " as " << shown;
        EXPECT_FALSE(script::ReadsAs(shown, std::string(written) + " now")) << written;
    }
    EXPECT_FALSE(script::ReadsAs(Filled("barracks_level_short", "1"), "Lv. 2"));

    const std::string russian = Lang::GetString("lb_cards_other");
    Lang::SetLocale(Lang::Locale::EN);
    EXPECT_FALSE(script::ReadsAs(russian, "Not for this hero"));
    EXPECT_TRUE(script::ReadsAs("Not for this hero", "Not for this hero"));
}

} // namespace
} // namespace vm::test
