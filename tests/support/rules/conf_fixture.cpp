/*
 * Serves configuration tables from the shipped folder with a test's changes laid over them in
 * memory, so the files on disk stay as they are. The source it hands out refers back to this
 * object, which must outlive it and whose later changes it sees.
 */
#include "support/rules/conf_fixture.h"

#include "base/paths.h"

namespace vm::test {

TableFiles::TableFiles() : _shipped(Conf::FolderSource(Paths::Content() / "conf")) {}

std::string TableFiles::Shipped(const std::string& path) const {
    return Require(_shipped(path), "A shipped table file");
}

void TableFiles::ReplaceLine(const std::string& path, std::string_view start, std::string line) {
    // Starts from the text already replaced, if there is one, so several calls on one file add up.
    std::vector<std::string> lines = Split(_replaced.contains(path) ? _replaced[path] : Shipped(path), '\n');
    std::string* found = FindWhere(lines, [&](const std::string& each) { return each.starts_with(start); });
    Require(found, "A line to replace").swap(line);
    Replace(path, Join(lines, "\n"));
}

ConfSource TableFiles::Source() {
    return [this](const std::string& path) -> std::optional<std::string> {
        // Noted before the lookup, so a removed file that was asked for counts as read too.
        // Removal also wins over a replacement.
        _read.insert(path);
        if (_removed.contains(path))
            return std::nullopt;
        if (const auto replaced = _replaced.find(path); replaced != _replaced.end())
            return replaced->second;
        return _shipped(path);
    };
}

} // namespace vm::test
