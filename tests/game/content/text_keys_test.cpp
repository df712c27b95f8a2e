#include "base/enum_names.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"
#include "kit/lang.h"
#include "rules/combat/control/run_input.h"
#include "rules/config/board_contents.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "support/rules/conf_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

namespace vm::test {
namespace {

/// The text that `group` of `pattern` matches in each source file under `folder`, with the file where it stands.
std::map<std::string, std::string> MatchesInSources(const Path& folder, const std::regex& pattern, int group) {
    std::map<std::string, std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
            continue;
        const std::string text = ReadFileText(entry.path()).value_or("");
        for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern); match != std::sregex_iterator();
             ++match)
            keys.emplace((*match)[group].str(), std::filesystem::relative(entry.path(), folder).string());
    }
    return keys;
}

/// Every text key that a screen names whole in its code, with where it is named: a label, a button, a title, a
/// placeholder or a looked-up string. Keys put together from parts are left to the tests of their tables.
std::map<std::string, std::string> KeysNamedByScreens() {
    static const std::regex named(
        R"re(\b(Label|Button|DialogFrame|Page|SectionTitle|TitleRibbon|TextInput|GetString|TabButton>)\s*(<[^<>()]*>)?\s*\(\s*"([a-z][a-z0-9_]*)"\s*[,)])re");
    return MatchesInSources(Paths::Content().parent_path() / "src" / "game", named, 3);
}

/// Every literal of the sources, the rules' and the kit's too, that is whole a label's or a button's key by its
/// prefix, wherever it is written: a pattern handed to a helper, a key kept in a constant or a record. A literal that
/// ends in "_" is a prefix, which the keys built from it below cover.
std::map<std::string, std::string> KeysNamedBySources() {
    static const std::regex named(R"re("((lb|bt)_[a-z0-9_]*[a-z0-9])")re");
    return MatchesInSources(Paths::Content().parent_path() / "src", named, 1);
}

void ExpectReadInEveryLanguage(const std::map<std::string, std::string>& keys) {
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        const Lang::Table table = Lang::LoadTable(locale);
        for (const auto& [key, where] : keys)
            EXPECT_TRUE(table.contains(key))
                << "\"" << key << "\" (" << where << ") has no text in " << EnumName(locale);
    }
}

// A key missing from a language shows on the screen as "#key": every key that the code names must read in both.
TEST(TextKeysTest, EveryKeyThatAScreenNamesReadsInEveryLanguage) {
    const std::map<std::string, std::string> keys = KeysNamedByScreens();
    ASSERT_GT(keys.size(), 200u);
    ExpectReadInEveryLanguage(keys);
}

// The same for a key that the rules name, such as the pattern of a library card's "only for this class".
TEST(TextKeysTest, EveryLabelOrButtonKeyThatTheSourcesNameReadsInEveryLanguage) {
    const std::map<std::string, std::string> keys = KeysNamedBySources();
    ASSERT_GT(keys.size(), 200u);
    ASSERT_TRUE(keys.contains("lb_req_class"));
    ExpectReadInEveryLanguage(keys);
}

// A key that the code builds from a prefix and a kind reads for every kind that the tables or the rules can give it:
// each way to rise after a defeat, difficulty, gear slot, cell, hero, enemy's immunity, card rarity of a spell box,
// daily quest and rating boss, and the heroes and classes that a library card of another class names.
TEST(TextKeysTest, EveryKeyBuiltFromAPrefixReadsInEveryLanguage) {
    ConfReset reset;
    TableFiles files;
    Conf::Init(files.Source());
    std::map<std::string, std::string> keys;
    const auto add = [&](std::string key, std::string_view where) { keys.emplace(std::move(key), where); };
    for (const Payment payment : EnumValues<Payment>())
        add("bt_resurrect_" + EnumName(payment), "the resurrection's ways");
    for (const CombatDifficulty difficulty : EnumValues<CombatDifficulty>())
        add("diff_" + ToLower(EnumName(difficulty)), "the difficulties");
    for (const EquipmentType type : EnumValues<EquipmentType>())
        add("barracks_slot_" + EnumName(type), "the barracks' slots");
    for (const BoardCellType type : EnumValues<BoardCellType>())
        add("cell_" + VOBoardCell::ConvertCellType(type), "the board's cells");
    for (const std::string& kind : Conf::HeroKindList)
        add("lb_passive_ability_" + kind, "the heroes' passive abilities");
    for (const VOCombatEnemy& enemy : Conf::CombatEnemies)
        for (const auto* list : {&enemy.ImmunityList, &enemy.RandomImmunityList})
            for (const std::string& immunity : *list)
                add("immunity_" + immunity, enemy.Kind);
    for (const VOBoardSpellbox& box : Conf::BoardSpellboxes)
        for (const TRarity rarity : box.RandomRarities)
            add("sh_lb_card_" + ToLower(EnumName(rarity)) + "_short", box.Kind);
    for (const VODailyQuest& quest : Conf::DailyQuests)
        add("Daily" + EnumName(quest.Task), "the daily quests");
    for (const VORatingCompetitionBoss& boss : Conf::RatingCompetitionBosses)
        add("rating_" + boss.Boss, "the rating's bosses");
    for (const VOCombatPlayerSpell& spell : Conf::CombatPlayerSpells)
        for (const auto* list : {&spell.HeroClass, &spell.HeroSubclass})
            for (const std::string& value : *list)
                add(value, spell.Kind + " names it as the hero or class that it is for");
    ASSERT_GT(keys.size(), 30u);
    ExpectReadInEveryLanguage(keys);
}

// A stat's row in the hero's stats and the effects that raise it must call it by one word, or a mastery reads as
// "+5% defence (+6% Armour for this hero)". A stem is the label less its last letter, for the cases of Russian.
TEST(TextKeysTest, AStatIsCalledByOneWordInItsRowAndInTheEffectsThatRaiseIt) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> stats = {
        {"lb_armor", {"defence_mastery", "defence_buff", "defence_blessing", "defence_sphere", "lb_gain_armor"}},
        {"lb_damage", {"damage_mastery", "damage_buff", "lb_gain_damage"}},
        {"lb_magick", {"magick_mastery", "magick_buff", "lb_gain_magick"}},
        {"lb_health", {"health_buff", "lb_gain_health"}},
    };
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        const Lang::Table table = Lang::LoadTable(locale);
        for (const auto& [label, effects] : stats) {
            ASSERT_TRUE(table.contains(label)) << label;
            std::u32string stem = DecodeUtf8(ToLower(table.at(label)));
            stem.pop_back();
            for (const std::string& effect : effects) {
                ASSERT_TRUE(table.contains(effect)) << effect;
                EXPECT_NE(ToLower(table.at(effect)).find(EncodeUtf8(stem)), std::string::npos)
                    << EnumName(locale) << ": \"" << table.at(effect) << "\" does not name " << label << " \""
                    << table.at(label) << "\"";
            }
        }
    }
}

// What an offer gives and what it comes to for the hero stand side by side, as "+5% defence (+6% defence for this
// hero)": the two read alike, down to the case of the stat's word.
TEST(TextKeysTest, AHerosGainReadsAsTheEffectThatGivesIt) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"lb_gain_armor", "defence_buff"},
        {"lb_gain_damage", "damage_buff"},
        {"lb_gain_magick", "magick_buff"},
        {"lb_gain_health", "health_buff"},
    };
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        const Lang::Table table = Lang::LoadTable(locale);
        for (const auto& [gain, effect] : pairs) {
            ASSERT_TRUE(table.contains(gain) && table.contains(effect)) << gain;
            EXPECT_EQ(ReplaceAll(table.at(gain), "__VALUE__", "+5"), ReplaceAll(table.at(effect), "__VALUE1__", "5"))
                << EnumName(locale);
        }
    }
}

// An English text left in the Russian table reads as English in the Russian game. Only the game's own names may stay.
TEST(TextKeysTest, TheRussianTableLeavesNoTextInEnglish) {
    const std::set<std::string> names = {"hud_vip", "vip_title", "vip_level"};
    // Placeholders, tags and the forms of counted words are not words of the text.
    static const std::regex markup(R"re(__[A-Z0-9_]+__|<[^<>]*>|\{[^{}]*\})re");
    static const std::regex word("[A-Za-z]{3,}");
    for (const auto& [key, text] : Lang::LoadTable(Lang::Locale::RU)) {
        if (names.contains(key))
            continue;
        const std::string words = std::regex_replace(text, markup, "");
        // Every Cyrillic letter starts with one of these two bytes in UTF-8.
        const bool russian = words.find_first_of("\xD0\xD1") != std::string::npos;
        EXPECT_TRUE(russian || !std::regex_search(words, word)) << key << ": \"" << text << "\"";
    }
}

// A single-use or exile card wears its reuse word under its name: a card called by that word reads as its name twice,
// as the Russian "Изгнание" did over its own "Изгнание".
TEST(TextKeysTest, NoCardIsCalledByTheWordOfAReuseMark) {
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        const Lang::Table table = Lang::LoadTable(locale);
        for (const std::string mark : {"card_single", "card_exile"}) {
            ASSERT_TRUE(table.contains(mark)) << mark;
            for (const auto& [key, text] : table)
                if (key.starts_with("sp_"))
                    EXPECT_NE(ToLower(text), ToLower(table.at(mark)))
                        << EnumName(locale) << ": " << key << " reads as " << mark << ", \"" << text << "\"";
        }
    }
}

} // namespace
} // namespace vm::test
