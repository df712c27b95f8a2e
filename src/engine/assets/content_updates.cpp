/*
 * Runs the provider's work as operations whose state is shared by the handles given out. Begin
 * makes the state, the provider's call gives a task, and EndWith ties them together: when the task
 * is done, its callback records success or the exception, reports a failure and wakes whoever
 * waits. The handles own the state, while the callback holds it weakly and the provider strongly.
 * Until another provider is set, a built-in one answers from the local catalogue alone.
 */
#include "engine/assets/content_updates.h"

#include "engine/assets/catalogue.h"

namespace vm {

namespace detail {

// All copies of a handle point at one such state. Release completes ended as well, so waking from
// it does not mean success: status tells that.
struct OperationState {
    std::string name;
    OperationStatus status = OperationStatus::Running;
    std::exception_ptr exception;
    DownloadStatus download;
    CompletionSource<> ended;
    std::function<void()> cancel;
    // Makes every copy of the handle invalid at once, though the state itself lives on while
    // copies remain.
    bool released = false;
};

} // namespace detail

namespace {

/// What the game ships: every asset is already on the device and no newer catalogue exists.
class ShippedContent : public ContentProvider {
public:
    Task<> Initialize() override {
        if (Catalogue::Matching("*").empty())
            Fail("The game's content is missing: the catalogue is empty");
        co_return;
    }
    Task<std::vector<std::string>> CheckForCatalogUpdates() override { co_return std::vector<std::string>(); }
    Task<> UpdateCatalogs(std::vector<std::string> catalogs) override {
        if (!catalogs.empty())
            Fail("There is no catalogue '{}' to update to", catalogs.front());
        co_return;
    }
    Task<std::int64_t> GetDownloadSize(std::string label) override {
        RequireLabel(label);
        co_return 0;
    }
    Task<> DownloadDependencies(std::string label, Progress /*progress*/) override {
        RequireLabel(label);
        co_return;
    }
    Task<> CleanBundleCache() override { co_return; }

private:
    // An unknown label fails rather than counting as 0 bytes, so a misspelt one is not taken for
    // content already on the device.
    static void RequireLabel(const std::string& label) {
        if (Catalogue::Locations(label).empty())
            Fail("There is no asset under the label '{}'", label);
    }
};

// Returns a reference so that SetProvider can replace the pointer in place.
std::shared_ptr<ContentProvider>& CurrentProvider() {
    static std::shared_ptr<ContentProvider> provider = std::make_shared<ShippedContent>();
    return provider;
}

// Rethrowing is the way to reach the object behind an exception_ptr. The event needs a
// std::exception, so anything else thrown is reported as a general Error.
void ReportFailure(const std::string& name, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        Catalogue::LoadFailed().RaiseGuarded(name, failure);
    } catch (...) {
        Catalogue::LoadFailed().RaiseGuarded(name, Error("An unknown failure"));
    }
}

} // namespace

// The base is built before the member, so the text is joined before the string is moved from.
RemoteProviderError::RemoteProviderError(std::string webRequestError)
    : Error("The content could not be fetched: " + webRequestError), _webRequestError(std::move(webRequestError)) {}

// Peels off one layer each turn. With a remote error nested in another exception, the first turn
// takes the nested pointer and the second returns a copy. The remote handler comes first so that a
// remote error which itself nests something is still found.
std::optional<RemoteProviderError> FindRemoteProviderError(std::exception_ptr error) {
    while (error) {
        try {
            std::rethrow_exception(error);
        } catch (const RemoteProviderError& remote) {
            return remote;
        } catch (const std::nested_exception& outer) {
            // Null when nothing was nested, which ends the loop.
            error = outer.nested_ptr();
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool OperationHandle::IsReleased() const {
    return _state && _state->released;
}

// An invalid handle counts as Failed, so IsDone is true and a loop that polls it ends.
OperationStatus OperationHandle::Status() const {
    return IsValid() ? _state->status : OperationStatus::Failed;
}

std::exception_ptr OperationHandle::OperationException() const {
    return IsValid() ? _state->exception : nullptr;
}

DownloadStatus OperationHandle::GetDownloadStatus() const {
    return IsValid() ? _state->download : DownloadStatus();
}

Task<> OperationHandle::GetTask() const {
    return _state ? _state->ended.GetTask() : Task<>();
}

// Passes while the operation is still running, because no exception is set yet; RequireResult adds
// that check.
void OperationHandle::ThrowIfFailed() const {
    if (!IsValid())
        Fail("The content operation was released or never started");
    if (_state->exception)
        std::rethrow_exception(_state->exception);
}

void OperationHandle::RequireResult() const {
    ThrowIfFailed();
    if (_state->status != OperationStatus::Succeeded)
        Fail("The content operation '{}' has not ended yet", _state->name);
}

void OperationHandle::Release() {
    if (!IsValid())
        return;
    // Set before cancelling: if the cancel runs EndWith's callback at once, the callback sees the
    // flag and reports no failure.
    _state->released = true;
    // The function is moved out before it is called, so the callback can clear the member without
    // destroying a function that is still running.
    if (_state->status == OperationStatus::Running && _state->cancel)
        std::exchange(_state->cancel, nullptr)();
    // Wakes the waiters now, without waiting for the provider's task to react to the cancel.
    _state->ended.SetResult();
}

void ContentUpdates::SetProvider(std::shared_ptr<ContentProvider> provider) {
    CurrentProvider() = provider ? std::move(provider) : std::make_shared<ShippedContent>();
}

std::shared_ptr<ContentProvider> ContentUpdates::SharedProvider() {
    return CurrentProvider();
}

ContentProvider& ContentUpdates::Provider() {
    return *CurrentProvider();
}

OperationHandle ContentUpdates::Begin(std::string name) {
    auto state = std::make_shared<detail::OperationState>();
    state->name = std::move(name);
    return OperationHandle(std::move(state));
}

void ContentUpdates::EndWith(const OperationHandle& handle, const Task<>& finished, std::function<void()> cancel,
                             std::shared_ptr<ContentProvider> provider) {
    const std::shared_ptr<detail::OperationState> state = handle._state;
    // Stored before the callback is registered, so that a callback which runs at once can still
    // clear it.
    state->cancel = std::move(cancel);
    // The provider stays alive until its work has ended, even when it is replaced or the handle is dropped.
    finished.OnDone([weak = std::weak_ptr(state), finished, provider = std::move(provider)] {
        // With every handle dropped the state is gone, and the work's outcome is neither recorded
        // nor reported.
        const auto ended = weak.lock();
        if (!ended || ended->status != OperationStatus::Running)
            return;
        try {
            // Result throws what the task failed with, which is how a failure reaches the handler
            // below.
            finished.Result();
            ended->status = OperationStatus::Succeeded;
        } catch (...) {
            ended->status = OperationStatus::Failed;
            ended->exception = std::current_exception();
        }
        ended->cancel = nullptr;
        // A released operation has no one left to tell.
        if (ended->exception && !ended->released)
            ReportFailure(ended->name, ended->exception);
        // Comes last, so that whoever wakes finds the status and exception already set.
        ended->ended.SetResult();
    });
}

// The provider's call is evaluated as an argument, so the work may already have begun before its
// state exists. DownloadDependencies needs the state earlier and does these steps itself.
OperationHandle ContentUpdates::Track(std::string name, Task<> work) {
    OperationHandle handle = Begin(std::move(name));
    EndWith(handle, work, [work] { work.Cancel(); }, SharedProvider());
    return handle;
}

OperationHandle ContentUpdates::Initialize() {
    return Track("Initialize", Provider().Initialize());
}

OperationHandleOf<std::vector<std::string>> ContentUpdates::CheckForCatalogUpdates() {
    return Track("CheckForCatalogUpdates", Provider().CheckForCatalogUpdates());
}

OperationHandle ContentUpdates::UpdateCatalogs(std::vector<std::string> catalogs) {
    return Track("UpdateCatalogs", Provider().UpdateCatalogs(std::move(catalogs)));
}

OperationHandleOf<std::int64_t> ContentUpdates::GetDownloadSize(std::string_view label) {
    return Track("GetDownloadSize", Provider().GetDownloadSize(std::string(label)));
}

OperationHandle ContentUpdates::DownloadDependencies(std::string_view label) {
    // The handle exists before the download starts, so that the first bytes already show.
    OperationHandle handle = Begin("DownloadDependencies");
    // Weak, because a strong reference could close a circle: the state's cancel function holds the
    // task, and the task may hold this callback. Progress that arrives after the handles are gone
    // is ignored.
    auto progress = [weak = std::weak_ptr(handle._state)](std::int64_t downloaded, std::int64_t total) {
        // The last field is a fraction: 25 of 100 bytes gives 0.25. A total of 0 gives 0 instead
        // of a division by zero.
        if (const auto state = weak.lock())
            state->download = {downloaded, total,
                               total > 0 ? static_cast<float>(static_cast<double>(downloaded) / total) : 0.f};
    };
    const Task<> work = Provider().DownloadDependencies(std::string(label), progress);
    EndWith(handle, work, [work] { work.Cancel(); }, SharedProvider());
    return handle;
}

OperationHandle ContentUpdates::CleanBundleCache() {
    return Track("CleanBundleCache", Provider().CleanBundleCache());
}

} // namespace vm
