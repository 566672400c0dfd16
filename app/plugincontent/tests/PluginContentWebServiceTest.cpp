// The content against the tests' web service on 127.0.0.1: the news fetched off the
// message thread and the installer download.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <string>
#include <thread>

#include "app/common/Config.h"
#include "app/news/NewsInfoButton.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/webservice/BackgroundRequests.h"
#include "app/webservice/NewsList.h"
#include "app/webservice/tests/LocalHttpServer.h"
#include "app/widgets/ProgressComponent.h"

namespace cantelo {

namespace {

constexpr const char* kOneNewsItem =
    R"([{"id":7,"url":"https://example.org/7","released_at":"2026-03-01T10:00:00Z",
        "newsinformations":[{"title":"New voice","summary_gui":"A new singer.","language":{"name":"en"}}]}])";

class PluginContentWebServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<LocalHttpServer>([this](const SeenRequest& r) { return Answer(r); });
        Config::GetInstance().SetWebSiteURL(juce::String(server->Address()));
        Config::GetInstance().SetAlreadyReadNewsList({});
        folder.getFile().createDirectory();
    }

    void TearDown() override {
        Config::GetInstance().SetWebSiteURL({});
        server.reset();
        folder.getFile().deleteRecursively();
    }

    ServerReply Answer(const SeenRequest& r) {
        ServerReply reply;
        if (silent) {
            reply.silent = true;
            return reply;
        }
        if (r.target == "/api/v1/news/") {
            reply.body = kOneNewsItem;
            return reply;
        }
        if (r.target == "/installer/whole") {
            reply.body = std::string(32 * 1024, 'i');
            return reply;
        }
        if (r.target == "/installer/cut") {
            reply.body = std::string(32 * 1024, 'i');
            reply.announced = 64 * 1024;
            return reply;
        }
        if (r.target == "/installer/slow") {
            reply.body = std::string(256 * 1024, 'i');
            reply.pieceBytes = 1024;
            reply.pauseMs = 20;
            return reply;
        }
        reply.status = 404;
        reply.body = "not here";
        return reply;
    }

    // Lets the content download the installer at the path from the service into a
    // folder of the test's own.
    void DownloadFrom(PluginContent& content, const std::string& path) {
        content.onDownloadInstaller = [this, path](const juce::File& into) {
            return juce::URL(juce::String(server->Address() + path))
                .downloadToFile(into.getChildFile("Setup.exe"), juce::URL::DownloadTaskOptions());
        };
        content.revealInstaller = [this](const juce::File& installer) { revealed = installer; };
        content.StartInstallerDownload(folder.getFile());
        // The download is asked for off the message thread.
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return !content.IsStartingInstallerDownload(); }));
    }

    juce::File Installer() const { return folder.getFile().getChildFile("Setup.exe"); }

    std::atomic<bool> silent{false};
    juce::TemporaryFile folder;
    juce::File revealed;
    std::unique_ptr<LocalHttpServer> server;
};

}  // namespace

// A service that never answers does not hold up the editor: the content is built while
// the news request still waits.
TEST_F(PluginContentWebServiceTest, AnUnansweringServiceDoesNotHoldUpTheContent) {
    silent = true;
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    EXPECT_TRUE(content.IsFetchingNews());
    EXPECT_FALSE(content.GetNewsButton().HasNewArrivals());
}

TEST_F(PluginContentWebServiceTest, FetchedNewsMarkTheButtonOnceTheyArrive) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !content.IsFetchingNews(); }));
    EXPECT_TRUE(content.GetNewsButton().HasNewArrivals());
    ASSERT_EQ(content.GetNewsList().GetItems().size(), 1u);
}

// News that arrive after the content has gone are dropped.
TEST_F(PluginContentWebServiceTest, NewsArrivingAfterTheContentIsGoneAreDropped) {
    for (int i = 0; i < 3; ++i) {
        PluginContentWindow window(MakeStandInPluginTrack());
    }
    // The requests go on on their own threads, which a loaded machine may start late;
    // their answers then find no content.
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return server->Requests().size() >= 3u; }));
    TestWindow::Pump(200);
}

// Only a whole installer, answered with 200, is kept and shown; one that was cut short or
// refused is deleted and reported.
TEST_F(PluginContentWebServiceTest, OnlyAWholeInstallerIsKeptAndShown) {
    struct Case {
        const char* path;
        bool whole;
    };
    const Case cases[] = {{"/installer/whole", true}, {"/installer/cut", false}, {"/installer/missing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        revealed = juce::File();
        PluginContentWindow window(MakeStandInPluginTrack());
        PluginContent& content = window.Content();
        DownloadFrom(content, c.path);
        ASSERT_NE(content.GetInstallerDownload(), nullptr);
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return content.GetInstallerDownload() == nullptr; }));
        EXPECT_FALSE(content.GetProgress().isVisible());
        EXPECT_EQ(Installer().existsAsFile(), c.whole);
        EXPECT_EQ(revealed, c.whole ? Installer() : juce::File());
        const StatusBar& bar = content.GetStatusBar();
        if (c.whole) {
            EXPECT_EQ(Installer().getSize(), 32 * 1024);
            EXPECT_NE(bar.GetKind(), StatusBar::Kind::Failure);
        } else {
            EXPECT_EQ(bar.GetKind(), StatusBar::Kind::Failure);
            EXPECT_EQ(bar.GetText(), "Failed to download the update.");
        }
        Installer().deleteFile();
    }
}

// Closing the editor during the download deletes the partial installer.
TEST_F(PluginContentWebServiceTest, ClosingDuringTheDownloadDeletesThePartialInstaller) {
    {
        PluginContentWindow window(MakeStandInPluginTrack());
        PluginContent& content = window.Content();
        DownloadFrom(content, "/installer/slow");
        ASSERT_TRUE(TestWindow::PumpUntil([&] {
            return content.GetInstallerDownload() != nullptr && content.GetInstallerDownload()->getLengthDownloaded() > 0;
        }));
        EXPECT_TRUE(Installer().exists());
    }
    EXPECT_FALSE(Installer().exists());
    EXPECT_EQ(revealed, juce::File());
}

namespace {

// An update service that does not answer until the test lets it, counting the questions.
struct HeldUpdateService {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    std::atomic<int> queries{0};
    std::atomic<int> answering{0};

    // A question still being answered by a check its content left behind ends first.
    ~HeldUpdateService() {
        Release();
        while (answering.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::function<bool(juce::String&)> Query() {
        return [this](juce::String& version) {
            ++answering;
            ++queries;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Bounded, so that a check that waited on the message thread fails instead of hanging.
                released.wait_for(lock, std::chrono::seconds(5), [this] { return open; });
            }
            version = "99.0.0.0";
            --answering;
            return true;
        };
    }
    void Release() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        released.notify_all();
    }
};

class PluginContentAutomaticUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        PluginContent::AllowAutomaticUpdateCheckAgain();
        Config::GetInstance().SetAppVersionIgnoringUpdate({});
    }
    void TearDown() override { PluginContent::AllowAutomaticUpdateCheckAgain(); }
};

}  // namespace

TEST_F(PluginContentAutomaticUpdateTest, AnUnansweringServiceDoesNotHoldUpTheContent) {
    HeldUpdateService service;
    {
        PluginContentWindow window(MakeStandInPluginTrack());
        PluginContent& content = window.Content();
        content.onQueryLatestVersion = service.Query();
        content.StartAutomaticUpdateCheck();
        // Back on the message thread while the service still says nothing.
        EXPECT_TRUE(content.IsCheckingForUpdate());
        EXPECT_EQ(content.GetUpdateQuestion(), nullptr);
        service.Release();
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return !content.IsCheckingForUpdate(); }));
        ASSERT_NE(content.GetUpdateQuestion(), nullptr);
        EXPECT_EQ(service.queries.load(), 1);
    }
    TestWindow::Pump(50);
}

TEST_F(PluginContentAutomaticUpdateTest, AnAnswerArrivingAfterTheContentIsGoneIsDropped) {
    HeldUpdateService service;
    const int windowsBefore = juce::TopLevelWindow::getNumTopLevelWindows();
    {
        PluginContentWindow window(MakeStandInPluginTrack());
        window.Content().onQueryLatestVersion = service.Query();
        window.Content().StartAutomaticUpdateCheck();
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return service.queries.load() == 1; }));
        service.Release();
    }
    TestWindow::Pump(100);
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), windowsBefore);
}

TEST_F(PluginContentAutomaticUpdateTest, ASecondContentDoesNotAskAgainButTheCommandDoes) {
    HeldUpdateService service;
    service.Release();
    {
        PluginContentWindow first(MakeStandInPluginTrack());
        first.Content().onQueryLatestVersion = service.Query();
        first.Content().StartAutomaticUpdateCheck();
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return !first.Content().IsCheckingForUpdate(); }));
        EXPECT_NE(first.Content().GetUpdateQuestion(), nullptr);
    }
    PluginContentWindow second(MakeStandInPluginTrack());
    PluginContent& content = second.Content();
    content.onQueryLatestVersion = service.Query();
    content.StartAutomaticUpdateCheck();
    EXPECT_FALSE(content.IsCheckingForUpdate());
    TestWindow::Pump(50);
    EXPECT_EQ(service.queries.load(), 1);
    EXPECT_EQ(content.GetUpdateQuestion(), nullptr);

    content.CheckForUpdate(false);
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !content.IsCheckingForUpdate(); }));
    EXPECT_EQ(service.queries.load(), 2);
    EXPECT_NE(content.GetUpdateQuestion(), nullptr);
}

// Closing an editor whose update check still waits for the service neither waits for
// it nor takes its answer: the check is left to end by itself.
TEST_F(PluginContentAutomaticUpdateTest, ClosingWithACheckInFlightDoesNotWaitForIt) {
    const auto closeMs = [](std::unique_ptr<PluginContentWindow> window) {
        const auto start = std::chrono::steady_clock::now();
        window.reset();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    const auto idleMs = closeMs(std::make_unique<PluginContentWindow>(MakeStandInPluginTrack()));
    PluginContent::AllowAutomaticUpdateCheckAgain();

    HeldUpdateService service;
    auto window = std::make_unique<PluginContentWindow>(MakeStandInPluginTrack());
    window->Content().onQueryLatestVersion = service.Query();
    window->Content().StartAutomaticUpdateCheck();
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return service.queries.load() == 1; }));
    const auto busyMs = closeMs(std::move(window));
    const int windowsAfterClosing = juce::TopLevelWindow::getNumTopLevelWindows();
    std::printf("closing the content took %lld ms idle, %lld ms with an update check in flight\n",
                static_cast<long long>(idleMs), static_cast<long long>(busyMs));
    RecordProperty("close_idle_ms", static_cast<int>(idleMs));
    RecordProperty("close_with_request_ms", static_cast<int>(busyMs));
    // The check still waits for the held answer: closing did not wait for it.
    EXPECT_EQ(service.answering.load(), 1);
    EXPECT_GE(BackgroundRequests::GetAbandonedRunningCount(), 1);
    service.Release();
    ASSERT_TRUE(TestWindow::PumpUntil([] { return BackgroundRequests::GetAbandonedRunningCount() == 0; }));
    TestWindow::Pump(50);
    // The answer (a newer version) found no content to ask the user in.
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), windowsAfterClosing);
}

}  // namespace cantelo
