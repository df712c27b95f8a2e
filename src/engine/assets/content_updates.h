#pragma once

#include "base/error.h"
#include "base/task.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// Bytes done and due of a download.
struct DownloadStatus {
    std::int64_t downloadedBytes = 0;
    std::int64_t totalBytes = 0;
    float percent = 0;
};

/// A web request of the content provider failed. Whatever wraps it, its request's own error text can be found again.
class RemoteProviderError : public Error {
public:
    explicit RemoteProviderError(std::string webRequestError);

    const std::string& WebRequestError() const { return _webRequestError; }

private:
    std::string _webRequestError;
};

/// The remote-provider error in the exception or in one of the exceptions nested in it, if any.
std::optional<RemoteProviderError> FindRemoteProviderError(std::exception_ptr error);

enum class OperationStatus { Running, Succeeded, Failed };

namespace detail {
struct OperationState;
}

/// One operation of the content service, running or ended. Copies share it. A released or default handle reports a
/// failure without an exception and no download.
class OperationHandle {
public:
    OperationHandle() = default;

    bool IsValid() const { return _state && !IsReleased(); }
    bool IsDone() const { return Status() != OperationStatus::Running; }
    OperationStatus Status() const;
    /// Why it failed; null otherwise.
    std::exception_ptr OperationException() const;
    /// All zero unless it downloads.
    DownloadStatus GetDownloadStatus() const;
    /// Ends when the operation ends, whichever way: it never throws.
    Task<> GetTask() const;
    void ThrowIfFailed() const;
    /// Stops the operation if it is still running and lets go of its result.
    void Release();

    auto operator co_await() const { return GetTask().operator co_await(); }

protected:
    explicit OperationHandle(std::shared_ptr<detail::OperationState> state) : _state(std::move(state)) {}
    /// Throws unless the operation has succeeded and is still held.
    void RequireResult() const;

    std::shared_ptr<detail::OperationState> _state;

private:
    bool IsReleased() const;
    friend class ContentUpdates;
};

/// An operation that ends with a value.
template <class T>
class OperationHandleOf : public OperationHandle {
public:
    OperationHandleOf() = default;

    T Result() const {
        RequireResult();
        return _work.Result();
    }

private:
    OperationHandleOf(OperationHandle handle, Task<T> work)
        : OperationHandle(std::move(handle)), _work(std::move(work)) {}
    Task<T> _work;
    friend class ContentUpdates;
};

/// Where newer content comes from. Each call runs on the frame loop and throws RemoteProviderError when a web
/// request fails.
class ContentProvider {
public:
    /// Bytes done and due so far.
    using Progress = std::function<void(std::int64_t downloaded, std::int64_t total)>;

    virtual ~ContentProvider() = default;
    virtual Task<> Initialize() = 0;
    /// The ids of the catalogues that are newer than the ones in use.
    virtual Task<std::vector<std::string>> CheckForCatalogUpdates() = 0;
    virtual Task<> UpdateCatalogs(std::vector<std::string> catalogs) = 0;
    /// How many bytes the content under the label still needs from outside.
    virtual Task<std::int64_t> GetDownloadSize(std::string label) = 0;
    virtual Task<> DownloadDependencies(std::string label, Progress progress) = 0;
    /// Deletes the downloaded bundles that no catalogue in use refers to.
    virtual Task<> CleanBundleCache() = 0;
};

/// Brings the content catalogue up to date: each call starts an operation of the provider and hands back its handle.
/// A failed operation is also raised on Catalogue::LoadFailed, with the operation's name as the key.
class ContentUpdates {
public:
    /// Null puts back the content shipped with the game, which has nothing newer and nothing to download.
    static void SetProvider(std::shared_ptr<ContentProvider> provider);
    static void Reset() { SetProvider(nullptr); }

    static OperationHandle Initialize();
    static OperationHandleOf<std::vector<std::string>> CheckForCatalogUpdates();
    static OperationHandle UpdateCatalogs(std::vector<std::string> catalogs);
    static OperationHandleOf<std::int64_t> GetDownloadSize(std::string_view label);
    static OperationHandle DownloadDependencies(std::string_view label);
    static OperationHandle CleanBundleCache();

private:
    static ContentProvider& Provider();
    static std::shared_ptr<ContentProvider> SharedProvider();
    static OperationHandle Begin(std::string name);
    /// Ends the operation with the task; the provider is kept alive while it runs.
    static void EndWith(const OperationHandle& handle, const Task<>& finished, std::function<void()> cancel,
                        std::shared_ptr<ContentProvider> provider);

    template <class T>
    static OperationHandleOf<T> Track(std::string name, Task<T> work) {
        OperationHandle handle = Begin(std::move(name));
        EndWith(handle, Finished(work), [work] { work.Cancel(); }, SharedProvider());
        return OperationHandleOf<T>(std::move(handle), std::move(work));
    }
    static OperationHandle Track(std::string name, Task<> work);

    /// A task of no value that fails as the work does.
    template <class T>
    static Task<> Finished(Task<T> work) {
        co_await work;
    }
};

} // namespace vm
