/*
 * Drives the content update calls in two settings: with the content in the folder, where there is
 * nothing to fetch, and with a provider whose download stays open until the test lets it end. Each
 * call gives a handle that carries status, result and progress, and failures also reach the
 * catalogue's LoadFailed signal. The last test needs no fixture: it checks how a network error is
 * told from others, however deep it is nested.
 */
#include "engine/assets/catalogue.h"
#include "engine/assets/content_updates.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <fstream>

namespace vm {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// A download that the test lets run, report and end.
class GatedContent : public ContentProvider {
public:
    Task<> Initialize() override { co_return; }
    Task<std::vector<std::string>> CheckForCatalogUpdates() override { co_return std::vector<std::string>{"c2"}; }
    Task<> UpdateCatalogs(std::vector<std::string> /*catalogs*/) override { co_return; }
    Task<std::int64_t> GetDownloadSize(std::string /*label*/) override { co_return 10485760; }
    Task<> DownloadDependencies(std::string /*label*/, Progress progress) override {
        report = std::move(progress);
        // This local is the flag's sole owner and lives in the coroutine's frame, so the weak
        // pointer tells whether the frame still exists. Both it and the callback are stored before
        // the wait, so the test can use them as soon as the download is running.
        const auto running = std::make_shared<bool>();
        work = running;
        co_await gate.GetTask();
    }
    Task<> CleanBundleCache() override { co_return; }

    // Holds back the download until SetResult. Once opened it stays open, so a second download
    // needs a new one or it would run straight through.
    CompletionSource<> gate;
    Progress report;
    /// Expires when the download's frame is gone.
    std::weak_ptr<bool> work;
};

struct ContentUpdatesTest : test::EngineTest {
    ContentUpdatesTest() {
        std::filesystem::create_directories(folder / "art");
        std::ofstream(folder / "art/things.art") << "sound Sfx/click\n  sine C5 len=0.1\nlabel Main Sfx/*\n";
        Catalogue::Open(folder.Get());
    }
    // The catalogue is reached through static calls and outlives the fixture, so it is emptied for
    // the next test.
    ~ContentUpdatesTest() override { Catalogue::Reset(); }

    std::vector<std::string> failures;
    Connection failed = Catalogue::LoadFailed().Subscribe(
        [this](const std::string& key, const std::exception& error) { failures.push_back(key + ": " + error.what()); });
};

TEST_F(ContentUpdatesTest, TheShippedContentHasNothingNewerAndNothingToDownload) {
    const OperationHandle init = ContentUpdates::Initialize();
    EXPECT_EQ(init.Status(), OperationStatus::Succeeded);
    const auto check = ContentUpdates::CheckForCatalogUpdates();
    EXPECT_THAT(check.Result(), IsEmpty());
    const auto size = ContentUpdates::GetDownloadSize("Main");
    EXPECT_EQ(size.Result(), 0);
    const OperationHandle download = ContentUpdates::DownloadDependencies("Main");
    EXPECT_EQ(download.Status(), OperationStatus::Succeeded);
    // A download of nothing counts as a success, with a total of zero that callers must not divide
    // by.
    EXPECT_EQ(download.GetDownloadStatus().totalBytes, 0);
    EXPECT_THAT(failures, IsEmpty());

    // A label the catalogue does not know is a fault of the game, not of the network.
    const auto unknown = ContentUpdates::GetDownloadSize("Extras");
    ASSERT_EQ(unknown.Status(), OperationStatus::Failed);
    EXPECT_FALSE(FindRemoteProviderError(unknown.OperationException()));
    // Asking a failed operation for its value throws instead of giving a default.
    EXPECT_THROW(unknown.Result(), Error);
    // The name of the operation stands where an asset's key would be.
    EXPECT_THAT(failures, ElementsAre(HasSubstr("GetDownloadSize: There is no asset under the label 'Extras'")));

    const test::TempFolder empty;
    // Opening another folder replaces the index; with no content in it, Initialize has to fail.
    Catalogue::Open(empty.Get());
    EXPECT_EQ(ContentUpdates::Initialize().Status(), OperationStatus::Failed);
}

TEST_F(ContentUpdatesTest, AHandleFollowsItsDownloadUntilItEndsOrIsReleased) {
    auto provider = std::make_shared<GatedContent>();
    ContentUpdates::SetProvider(provider);

    OperationHandle download = ContentUpdates::DownloadDependencies("Main");
    // Taken while the handle is valid, so the end can be watched apart from the handle.
    const Task<> ended = download.GetTask();
    EXPECT_EQ(download.Status(), OperationStatus::Running);
    // 5767168 of 10485760 bytes is 0.55: the percent is a fraction of one, not of a hundred.
    provider->report(5767168, 10485760);
    const DownloadStatus status = download.GetDownloadStatus();
    EXPECT_EQ(status.downloadedBytes, 5767168);
    EXPECT_EQ(status.totalBytes, 10485760);
    EXPECT_FLOAT_EQ(status.percent, 0.55f);
    // Resumes the waiting download on the spot, which is why no frame is run before the checks.
    provider->gate.SetResult();
    EXPECT_TRUE(ended.IsDone());
    EXPECT_EQ(download.Status(), OperationStatus::Succeeded);
    EXPECT_NO_THROW(download.ThrowIfFailed());

    // Released while running, the work stops, nobody is told of a failure and the handle shows nothing more.
    provider->gate = CompletionSource<>();
    OperationHandle dropped = ContentUpdates::DownloadDependencies("Main");
    provider->report(1, 2);
    const Task<> droppedEnded = dropped.GetTask();
    dropped.Release();
    // The flag is gone, so Release destroyed the coroutine's frame and did not just stop listening
    // to it.
    EXPECT_TRUE(provider->work.expired());
    // A task taken earlier still ends, so whoever awaits it is not left hanging.
    EXPECT_TRUE(droppedEnded.IsDone());
    EXPECT_FALSE(dropped.IsValid());
    EXPECT_EQ(dropped.GetDownloadStatus().totalBytes, 0);
    // A released handle answers a status query with zeros, but refuses to pass for a success.
    EXPECT_THROW(dropped.ThrowIfFailed(), Error);
    EXPECT_THAT(failures, IsEmpty());

    // The provider's values come through typed handles.
    EXPECT_THAT(ContentUpdates::CheckForCatalogUpdates().Result(), ElementsAre("c2"));
    EXPECT_EQ(ContentUpdates::GetDownloadSize("Main").Result(), 10485760);
}

TEST(RemoteProviderErrorTest, IsFoundInTheExceptionOrAnyNestedInIt) {
    // Turns what the action throws into a pointer that outlives the catch block, or a null one if
    // it throws nothing.
    const auto raised = [](const std::function<void()>& action) {
        try {
            action();
        } catch (...) {
            return std::current_exception();
        }
        return std::exception_ptr();
    };
    const auto timeout = [] { throw RemoteProviderError("Request timeout"); };
    const auto wrappedOnce = [&] {
        try {
            timeout();
        } catch (...) {
            // Has to be called inside the catch block, as it takes the exception being handled as
            // the nested one.
            std::throw_with_nested(Error("The catalogue could not be read"));
        }
    };
    const auto wrappedTwice = [&] {
        try {
            wrappedOnce();
        } catch (...) {
            // The outermost type differs here, so the search cannot rely on every layer being an
            // Error.
            std::throw_with_nested(std::runtime_error("Initialisation failed"));
        }
    };
    const auto plainWrapped = [] {
        try {
            throw Error("A broken file");
        } catch (...) {
            std::throw_with_nested(Error("The catalogue could not be read"));
        }
    };
    // A null "found" means that no network error is expected. One plain Error carries the very
    // words of the timeout, so the type must decide and not the text.
    const struct {
        const char* name;
        std::exception_ptr error;
        const char* found;
    } cases[] = {
        {"itself", raised(timeout), "Request timeout"},
        {"nested once", raised(wrappedOnce), "Request timeout"},
        {"nested twice", raised(wrappedTwice), "Request timeout"},
        {"a plain error", raised([] { throw Error("Request timeout"); }), nullptr},
        {"plain errors nested", raised(plainWrapped), nullptr},
        {"no exception", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RemoteProviderError> remote = FindRemoteProviderError(c.error);
        // Fails on a missed error as well as on one found where there is none, and guards the read
        // below.
        ASSERT_EQ(remote.has_value(), c.found != nullptr);
        if (remote)
            EXPECT_EQ(remote->WebRequestError(), c.found);
    }
}

} // namespace
} // namespace vm
