#include "base/enum_names.h"
#include "base/files.h"
#include "base/paths.h"
#include "kit/lang.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace vm::test {
namespace {

/// Every text key that a screen names whole in its code, with where it is named: a label, a button, a title, a
/// placeholder or a looked-up string. Keys put together from parts are left to the tests of their tables.
std::map<std::string, std::string> KeysNamedByScreens() {
    static const std::regex named(
        R"re(\b(Label|Button|DialogFrame|Page|SectionTitle|TitleRibbon|TextInput|GetString|TabButton>)\s*(<[^<>()]*>)?\s*\(\s*"([a-z][a-z0-9_]*)"\s*[,)])re");
    std::map<std::string, std::string> keys;
    const Path source = Paths::Content().parent_path() / "src" / "game";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
            continue;
        const std::string text = ReadFileText(entry.path()).value_or("");
        for (auto match = std::sregex_iterator(text.begin(), text.end(), named); match != std::sregex_iterator();
             ++match)
            keys.emplace((*match)[3].str(), std::filesystem::relative(entry.path(), source).string());
    }
    return keys;
}

// A key missing from a language shows on the screen as "#key": every key that the code names must read in both.
TEST(TextKeysTest, EveryKeyThatAScreenNamesReadsInEveryLanguage) {
    const std::map<std::string, std::string> keys = KeysNamedByScreens();
    ASSERT_GT(keys.size(), 200u);
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        const Lang::Table table = Lang::LoadTable(locale);
        for (const auto& [key, file] : keys)
            EXPECT_TRUE(table.contains(key))
                << "\"" << key << "\" (" << file << ") has no text in " << EnumName(locale);
    }
}

} // namespace
} // namespace vm::test
