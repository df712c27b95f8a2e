#include "game/shell/script_readings.h"

#include "base/text.h"
#include "engine/script/script_targets.h"
#include "engine/text/text_layout.h"
#include "kit/lang.h"

#include <unordered_map>

namespace vm::game {
namespace {

/// The keys of each English text, as a label shows it.
using KeysByText = std::unordered_multimap<std::string, std::string>;

const KeysByText& EnglishKeys() {
    static const KeysByText keys = [] {
        KeysByText index;
        for (const auto& [key, text] : Lang::LoadTable(kit::Locale::EN))
            index.emplace(Trim(PlainRichText(Lang::ResolvePlurals(text))), key);
        return index;
    }();
    return keys;
}

std::vector<std::string> ShownReadings(std::string_view written) {
    if (Lang::locale() == kit::Locale::EN)
        return {};
    std::vector<std::string> readings;
    const auto [begin, end] = EnglishKeys().equal_range(std::string(written));
    for (auto entry = begin; entry != end; ++entry)
        if (Lang::isKey(entry->second))
            readings.push_back(Lang::ResolvePlurals(Lang::GetString(entry->second)));
    return readings;
}

} // namespace

void AddScriptReadings() {
    script::SetTextReadings(ShownReadings);
}

} // namespace vm::game
