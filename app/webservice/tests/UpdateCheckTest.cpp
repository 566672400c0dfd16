#include <gtest/gtest.h>

#include <atomic>

#include "app/webservice/FermataApiClient.h"
#include "app/webservice/tests/SignedReplies.h"

using service_test::SignedReply;

namespace {

class UpdateCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_test::UseTemporaryConfigFolder(); }
    void TearDown() override { folder.deleteRecursively(); }

    const juce::File folder = juce::File::createTempFile("cantelo-update").getChildFile("installers");
};

// Waits until the file holds the text; the task's own flags are not read while its
// thread runs.
bool WaitForFile(const juce::File& file, const juce::String& text) {
    for (int i = 0; i < 500 && file.loadFileAsString() != text; ++i) juce::Thread::sleep(10);
    return file.loadFileAsString() == text;
}

}  // namespace

TEST_F(UpdateCheckTest, ReadsTheNewestVersionFromTheSignedAnswer) {
    struct Case {
        const char* what;
        std::string body;
        int outcome;
        const char* version;
        bool keepsLink;
    };
    const Case cases[] = {
        {"a newer release", R"({"download_url":"http://h/l","editor":{"version":"2.0.0.0"},"x":1})", 0, "2.0.0.0", true},
        {"a number as version", R"({"download_url":"http://h/l","editor":{"version":2}})", 0, "2", true},
        {"no version", R"({"download_url":"http://h/l","editor":{"name":"e"}})", 1, "", false},
        {"no download address", R"({"editor":{"version":"2.0.0.0"}})", 1, "", false},
        {"no editor", R"({"download_url":"http://h/l"})", 1, "", false},
        {"an array", R"([1,2])", 1, "", false},
        {"not JSON", "{", 6, "", false},
    };
    for (const auto& c : cases) {
        LocalHttpServer server([&](const SeenRequest& r) { return SignedReply(r, c.body); });
        FermataApiClient client(juce::URL(server.Address() + "/api/v1"), service_test::ResponseKeyList());
        juce::String version = "old";
        EXPECT_EQ(client.FetchLatestEditorInfo(version), c.outcome) << c.what;
        EXPECT_EQ(version, c.version) << c.what;
        EXPECT_EQ(client.GetLatestDownloadURL().isNotEmpty(), c.keepsLink) << c.what;
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(server.Requests()[0].target, "/api/v1/editors/NWSinger/latest/windows/") << c.what;
    }
}

TEST_F(UpdateCheckTest, AnUnsignedAnswerLeavesNoVersionAndClearsTheLink) {
    std::atomic<bool> sign{true};
    LocalHttpServer server([&](const SeenRequest& r) {
        ServerReply reply = SignedReply(r, R"({"download_url":"http://h/l","editor":{"version":"2.0"}})");
        if (!sign) reply.headers.clear();
        return reply;
    });
    FermataApiClient client(juce::URL(server.Address() + "/api/v1"), service_test::ResponseKeyList());
    juce::String version;
    ASSERT_EQ(client.FetchLatestEditorInfo(version), 0);
    sign = false;
    EXPECT_EQ(client.FetchLatestEditorInfo(version), kServiceNotSigned);
    EXPECT_TRUE(version.isEmpty());
    EXPECT_TRUE(client.GetLatestDownloadURL().isEmpty());
}

// The server answers the update check, the installer link and the installer itself.
TEST_F(UpdateCheckTest, DownloadsTheInstallerFromItsSignedLink) {
    struct Case {
        const char* what;
        bool checkFirst;
        const char* link;  // the installer link's path; empty: an answer with a bad signature
        size_t requests;   // signed requests the download makes
        const char* file;  // the file written into the folder, or nothing
    };
    const Case cases[] = {
        {"right after a check: only the link", true, "/files/Setup-2.0.exe", 1, "Setup-2.0.exe"},
        {"without a check: check, then link", false, "/files/Setup-2.0.exe?token=a#x", 2, "Setup-2.0.exe"},
        {"a link with a bad signature", true, "", 1, nullptr},
        {"a link ending in ..", true, "/files/..", 1, nullptr},
        {"a link ending in /", true, "/files/", 1, nullptr},
    };
    for (const auto& c : cases) {
        LocalHttpServer server([](const SeenRequest&) { return ServerReply{}; });
        const std::string base = server.Address();
        server.SetHandler([&](const SeenRequest& r) {
            if (r.target == "/api/v1/editors/NWSinger/latest/windows/")
                return SignedReply(r, R"({"download_url":")" + base + R"(/link","editor":{"version":"2.0"}})");
            if (r.target == "/link") {
                ServerReply reply = SignedReply(r, base + c.link);
                if (std::string(c.link).empty()) reply.headers.front().second = "AAAA";
                return reply;
            }
            ServerReply installer;
            installer.body = "installer bytes";
            return installer;
        });
        FermataApiClient client(juce::URL(base + "/api/v1"), service_test::ResponseKeyList());
        juce::String version;
        if (c.checkFirst) {
            ASSERT_EQ(client.FetchLatestEditorInfo(version), 0);
        }
        server.ClearRequests();
        auto task = client.DownloadEditorUpdate(folder);
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), c.file != nullptr ? c.requests + 1 : c.requests) << c.what;
        if (c.file == nullptr) {
            EXPECT_EQ(task, nullptr) << c.what;
            EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0) << c.what;
            continue;
        }
        ASSERT_NE(task, nullptr) << c.what;
        EXPECT_TRUE(WaitForFile(folder.getChildFile(c.file), "installer bytes")) << c.what;
        task.reset();
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1) << c.what;
        // The file request carries none of the client's headers.
        EXPECT_TRUE(requests.back().Header("NW-Auth").empty()) << c.what;
        folder.deleteRecursively();
    }
}
