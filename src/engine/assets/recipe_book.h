#pragma once

#include "engine/assets/recipe.h"

#include <functional>
#include <map>

namespace vm {

/// The recipe files of a content folder. It works out their variables, sums, loops and macros, so that the code for
/// each kind of asset sees plain statements only.
class RecipeBook {
public:
    struct Scope;

    /// A top-level statement whose first line is worked out. The rest waits until the asset is wanted.
    struct Entry {
        Statement head;
        const std::vector<Statement>* body = nullptr;
        std::shared_ptr<const Scope> scope;
    };

    void AddFile(std::string_view text, std::string fileName);
    /// Lists the entries of all files. A faulty statement is logged and costs only itself.
    void Index(const std::function<void(Entry)>& take) const;
    /// The entry in full. `$1`, `$2`... stand for the captures.
    Statement Expand(const Entry& entry, const std::vector<std::string>& captures = {}) const;

private:
    class Expander;

    std::vector<std::unique_ptr<const std::vector<Statement>>> _files;
    std::multimap<std::string, const Statement*, std::less<>> _macros;
    std::map<std::string, std::string, std::less<>> _constants;
};

} // namespace vm
