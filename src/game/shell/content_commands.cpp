#include "game/shell/content_commands.h"

#include "engine/assets/content_updates.h"
#include "engine/script/script_driver.h"

#include <array>
#include <stdexcept>

namespace vm::game {
namespace {

/// Content from a server that does not answer one of the operations; the others find nothing newer and nothing due,
/// except what it takes to reach the failing one.
class UnreachableContent : public ContentProvider {
public:
    UnreachableContent(std::string operation, std::string error)
        : _operation(std::move(operation)), _error(std::move(error)) {}

    Task<> Initialize() override {
        Reach("init");
        co_return;
    }
    Task<std::vector<std::string>> CheckForCatalogUpdates() override {
        Reach("check");
        co_return _operation == "update" ? std::vector<std::string>{"newer"} : std::vector<std::string>();
    }
    Task<> UpdateCatalogs(std::vector<std::string> /*catalogs*/) override {
        Reach("update");
        co_return;
    }
    Task<std::int64_t> GetDownloadSize(std::string /*label*/) override {
        Reach("size");
        co_return _operation == "download" ? 1 : 0;
    }
    Task<> DownloadDependencies(std::string /*label*/, Progress /*progress*/) override {
        Reach("download");
        co_return;
    }
    Task<> CleanBundleCache() override { co_return; }

    static constexpr std::array<std::string_view, 5> Operations{"init", "check", "update", "size", "download"};

private:
    void Reach(std::string_view operation) const {
        if (operation == _operation)
            throw RemoteProviderError(_error);
    }

    std::string _operation, _error;
};

/// Stands first in a script, before the loading screen has come to its content.
Task<> ContentUnreachable(ScriptDriver::Arguments arguments) {
    if (arguments.size() != 3 ||
        std::ranges::find(UnreachableContent::Operations, arguments[1]) == UnreachableContent::Operations.end())
        throw std::runtime_error("content_unreachable init|check|update|size|download TEXT");
    ContentUpdates::SetProvider(std::make_shared<UnreachableContent>(arguments[1], arguments[2]));
    co_return;
}

} // namespace

void AddContentCommands() {
    ScriptDriver::AddCommand("content_unreachable", ContentUnreachable);
}

} // namespace vm::game
