/*
 * Drives the update client against local servers, from the signed version check through the
 * installer link to the finished file. Handlers answer by request target, and the tests compare
 * result codes, recorded requests and the contents of a temporary folder. Downloads run on their
 * own threads, so the tests poll, either the file's text or the task's finished flag, before they
 * judge a result. A task is destroyed before its folder is deleted.
 */
#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <atomic>
#include <string>

#include "app/webservice/FermataApiClient.h"
#include "app/webservice/WholeDownload.h"
#include "app/webservice/tests/SignedReplies.h"

namespace cantelo {

using service_test::SignedReply;

namespace {

// How often and how long the tests look for what a download's thread has done; the bound
// is for a hang only, as a loaded machine may take seconds over a transfer on this machine.
constexpr int kDownloadPollMs = 10;
// With 10 ms between looks this comes to about 30 seconds.
constexpr int kMostDownloadPolls = 3000;

class UpdateCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_test::UseTemporaryConfigFolder(); }
    // Also runs when an ASSERT leaves a test early, so a failed case does not leave its installers
    // behind.
    void TearDown() override { folder.deleteRecursively(); }

    // A path only, nothing is created here. Tests that need an earlier file in the folder create
    // it themselves; the others begin without one. The fixture is built anew for each test, and so
    // is this name.
    const juce::File folder = juce::File::createTempFile("cantelo-update").getChildFile("installers");
};

// Waits until the file holds the text; the task's own flags are not read while its
// thread runs.
bool WaitForFile(const juce::File& file, const juce::String& text) {
    // A file not there yet reads as empty text, so the loop simply goes on. The read after the
    // loop decides, which covers text that arrives during the last sleep.
    for (int i = 0; i < kMostDownloadPolls && file.loadFileAsString() != text; ++i)
        juce::Thread::sleep(kDownloadPollMs);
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
    // Outcome 0 is a usable answer, 1 is JSON without the needed parts, and 6 is a body that does
    // not parse. A version given as the number 2 is accepted as the text "2".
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
        // Starts non-empty so that the failing cases prove the version is cleared and not merely
        // left alone.
        juce::String version = "old";
        EXPECT_EQ(client.FetchLatestEditorInfo(version), c.outcome) << c.what;
        EXPECT_EQ(version, c.version) << c.what;
        EXPECT_EQ(client.GetLatestDownloadURL().isNotEmpty(), c.keepsLink) << c.what;
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(server.Requests()[0].target, "/api/v1/editors/NWSinger/latest/windows/") << c.what;
    }
}

TEST_F(UpdateCheckTest, AnUnsignedAnswerLeavesNoVersionAndClearsTheLink) {
    // Atomic because the handler reads it on a server thread while the test changes it.
    std::atomic<bool> sign{true};
    LocalHttpServer server([&](const SeenRequest& r) {
        ServerReply reply = SignedReply(r, R"({"download_url":"http://h/l","editor":{"version":"2.0"}})");
        // The signature is the one header SignedReply adds, so clearing them leaves the body as it
        // was, but unsigned.
        if (!sign) reply.headers.clear();
        return reply;
    });
    FermataApiClient client(juce::URL(server.Address() + "/api/v1"), service_test::ResponseKeyList());
    juce::String version;
    // The first check must succeed, otherwise there would be no link for the second one to clear.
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
    // The query and fragment of a link stay out of the file name: "Setup-2.0.exe?token=a#x" is
    // saved as "Setup-2.0.exe". Links ending in ".." or "/" give no usable name and must start no
    // download.
    const Case cases[] = {
        {"right after a check: only the link", true, "/files/Setup-2.0.exe", 1, "Setup-2.0.exe"},
        {"without a check: check, then link", false, "/files/Setup-2.0.exe?token=a#x", 2, "Setup-2.0.exe"},
        {"a link with a bad signature", true, "", 1, nullptr},
        {"a link ending in ..", true, "/files/..", 1, nullptr},
        {"a link ending in /", true, "/files/", 1, nullptr},
    };
    for (const auto& c : cases) {
        // A placeholder handler: the real one puts the server's address into its answers, and the
        // port is known only once the server is running.
        LocalHttpServer server([](const SeenRequest&) { return ServerReply{}; });
        const std::string base = server.Address();
        server.SetHandler([&](const SeenRequest& r) {
            if (r.target == "/api/v1/editors/NWSinger/latest/windows/")
                return SignedReply(r, R"({"download_url":")" + base + R"(/link","editor":{"version":"2.0"}})");
            if (r.target == "/link") {
                ServerReply reply = SignedReply(r, base + c.link);
                // Replaces the signature but keeps the header, so this tests a wrong signature and
                // not a missing one.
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
        // Drops the request of the check above, so the counts below cover the download call alone.
        server.ClearRequests();
        auto task = client.DownloadEditorUpdate(folder);
        const auto requests = server.Requests();
        // A started download adds the installer's own request to the signed ones: 2 + 1 = 3
        // without an earlier check. A refused link stops at the signed ones.
        ASSERT_EQ(requests.size(), c.file != nullptr ? c.requests + 1 : c.requests) << c.what;
        if (c.file == nullptr) {
            EXPECT_EQ(task, nullptr) << c.what;
            EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0) << c.what;
            continue;
        }
        ASSERT_NE(task, nullptr) << c.what;
        EXPECT_TRUE(WaitForFile(folder.getChildFile(c.file), "installer bytes")) << c.what;
        // Destroying the task ends its work on the file before the folder is counted and removed.
        task.reset();
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1) << c.what;
        // The file request carries none of the client's headers.
        EXPECT_TRUE(requests.back().Header("NW-Auth").empty()) << c.what;
        // The next case expects a folder without files, whether it ends in a download or a
        // refusal.
        folder.deleteRecursively();
    }
}

namespace {

// The service of an update: the check's answer (with the digest given, if any), the
// link to /files/Setup-2.0.exe, and the installer as the case serves it.
struct InstallerService {
    std::string installer = "installer bytes";
    std::string digest;         // "installer_sha256" of the check's answer; none when empty
    int64_t announced = -1;     // a length announced but never sent in full
    std::string linkHost;       // where the link points; this server when empty
    // Must stay the last member: its handler reads the strings above, so they have to exist before
    // the server's threads start and outlive them at destruction.
    LocalHttpServer server{[this](const SeenRequest& r) { return Answer(r); }};

    // Runs on the server's threads without a lock, so a test sets the fields before the client
    // sends its first request.
    ServerReply Answer(const SeenRequest& r) {
        const std::string base = server.Address();
        if (r.target == "/api/v1/editors/NWSinger/latest/windows/") {
            // Closes the "editor" object but not the outer one, so the digest lands beside
            // "editor" at the top level; the last brace is added when the answer is signed.
            std::string answer = R"({"download_url":")" + base + R"(/link","editor":{"version":"2.0"})";
            if (!digest.empty()) answer += R"(,"installer_sha256":")" + digest + "\"";
            return SignedReply(r, answer + "}");
        }
        if (r.target == "/link") return SignedReply(r, (linkHost.empty() ? base : linkHost) + "/files/Setup-2.0.exe");
        ServerReply file;
        file.body = installer;
        // Applies to the installer alone; the check and the link keep their true lengths.
        file.announced = announced;
        return file;
    }
};

std::string Sha256Of(const std::string& text) {
    return juce::SHA256(text.data(), text.size()).toHexString().toStdString();
}

bool WaitUntilFinished(juce::URL::DownloadTask& task) {
    for (int i = 0; i < kMostDownloadPolls && !task.isFinished(); ++i) juce::Thread::sleep(kDownloadPollMs);
    return task.isFinished();
}

}  // namespace

// An installer already in the folder stays whatever becomes of a new download: the new
// one gets a name of its own, and only a whole one with the digest the signed answer
// gives (when it gives one) counts as whole.
TEST_F(UpdateCheckTest, ANewInstallerNeverReplacesTheEarlierOneAndMustMatchItsDigest) {
    struct Case {
        const char* what;
        std::string digest;
        int64_t announced;
        bool whole;
    };
    const std::string installer = "installer bytes";
    // The digest compares without regard to capitals, and one that is no SHA-256 at all, "12",
    // fails instead of counting as not given. The last row announces 4096 bytes for a 15-byte
    // installer and gives no digest, so the length alone has to tell.
    const Case cases[] = {
        {"no digest given", "", -1, true},
        {"the digest matches", Sha256Of(installer), -1, true},
        {"the digest in capitals matches", juce::String(Sha256Of(installer)).toUpperCase().toStdString(), -1, true},
        {"another digest", Sha256Of("something else"), -1, false},
        {"a digest that is none", "12", -1, false},
        {"the download is cut short", "", 4096, false},
    };
    for (const auto& c : cases) {
        InstallerService service;
        service.digest = c.digest;
        service.announced = c.announced;
        ASSERT_TRUE(folder.createDirectory());
        // Has the very name the link ends in, which forces the new download to choose another.
        const juce::File earlier = folder.getChildFile("Setup-2.0.exe");
        ASSERT_TRUE(earlier.replaceWithText("the earlier installer"));
        FermataApiClient client(juce::URL(service.server.Address() + "/api/v1"), service_test::ResponseKeyList());
        auto task = client.DownloadEditorUpdate(folder);
        ASSERT_NE(task, nullptr) << c.what;
        EXPECT_NE(task->getTargetLocation(), earlier) << c.what;
        EXPECT_EQ(task->getTargetLocation().getParentDirectory(), folder) << c.what;
        // IsWholeDownload is asked after the task has finished, as the outcome is not settled
        // before.
        ASSERT_TRUE(WaitUntilFinished(*task)) << c.what;
        EXPECT_EQ(IsWholeDownload(*task), c.whole) << c.what;
        if (c.whole) EXPECT_EQ(task->getTargetLocation().loadFileAsString(), juce::String(installer)) << c.what;
        // Holds for failed downloads as well as whole ones.
        EXPECT_EQ(earlier.loadFileAsString(), "the earlier installer") << c.what;
        task.reset();
        folder.deleteRecursively();
    }
}

TEST_F(UpdateCheckTest, AnInstallerLinkOverPlainHttpToAnotherHostIsRefused) {
    LocalHttpServer foreign([](const SeenRequest&) {
        ServerReply reply;
        reply.body = "not the maker's installer";
        return reply;
    }, 2);
    InstallerService service;
    service.linkHost = foreign.Address();
    service.server.ClearRequests();
    FermataApiClient client(juce::URL(service.server.Address() + "/api/v1"), service_test::ResponseKeyList());
    EXPECT_EQ(client.DownloadEditorUpdate(folder), nullptr);
    // The refusal has to come before any connection to the other host, not after fetching the
    // file.
    EXPECT_TRUE(foreign.Requests().empty());
    // Passes both when the folder was not created and when it exists without files.
    EXPECT_FALSE(folder.exists() && folder.getNumberOfChildFiles(juce::File::findFiles) > 0);
}

TEST_F(UpdateCheckTest, OnlyAWholeBodySentWithSuccessIsAWholeDownload) {
    struct Case {
        const char* what;
        int status;
        int64_t announced;  // -1: the body's own length
        bool whole;
    };
    // The error pages arrive complete, so the status alone tells them apart from an installer. The
    // last row is the reverse: status 200, but 15 of 100 announced bytes.
    const Case cases[] = {
        {"the whole file with 200", 200, -1, true},
        {"an error page with 404", 404, -1, false},
        {"an error page with 500", 500, -1, false},
        {"a file cut short of its announced length", 200, 100, false},
    };
    for (const auto& c : cases) {
        LocalHttpServer server([&](const SeenRequest&) {
            ServerReply reply;
            reply.status = c.status;
            reply.body = "installer bytes";
            reply.announced = c.announced;
            return reply;
        });
        ASSERT_TRUE(folder.createDirectory().wasOk());
        const juce::File target = folder.getChildFile("Setup.exe");
        // Uses JUCE's download directly, without the client, so that IsWholeDownload is tested on
        // its own against the status and length the server sends.
        auto task = juce::URL(server.Address() + "/files/Setup.exe").downloadToFile(target);
        ASSERT_NE(task, nullptr) << c.what;
        for (int i = 0; i < kMostDownloadPolls && !task->isFinished(); ++i) juce::Thread::sleep(kDownloadPollMs);
        ASSERT_TRUE(task->isFinished()) << c.what;
        EXPECT_EQ(IsWholeDownload(*task), c.whole) << c.what;
        task.reset();
        folder.deleteRecursively();
    }
}

}  // namespace cantelo
