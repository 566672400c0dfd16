#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

#include "SingerApp/VocalBridgeARA/tests/AraEditorHost.h"
#include "app/common/Config.h"
#include "app/plugincontent/PluginContent.h"
#include "app/webservice/tests/LocalHttpServer.h"
#include "app/webservice/tests/SignedReplies.h"
#include "app/widgets/ProgressComponent.h"
#include "app/widgets/tests/DialogTestSupport.h"

// The window's own update check through its document's web-service client, against a
// signed service on 127.0.0.1: the newest version, the question it brings, and the
// installer download.

namespace cantelo {

using namespace AraHosting;

namespace {

constexpr const char* kLatestPath = "/api/v1/editors/NWSinger/latest/windows/";
constexpr const char* kInstallerName = "Setup-2.0.exe";

// The service's answers: the newest version (signed unless told not to), the signed
// installer link, a slow installer and an empty news list.
class UpdateService {
public:
    UpdateService() : server([this](const SeenRequest& request) { return Answer(request); }) {
        Config& config = Config::GetInstance();
        config.SetWebSiteURL(juce::String(server.Address()));
        config.SetWebServiceResponseKeys(service_test::ResponseKeyList());
        config.SetAppVersionIgnoringUpdate("");
    }
    ~UpdateService() {
        Config::GetInstance().SetWebSiteURL({});
        Config::GetInstance().SetAppVersionIgnoringUpdate("");
    }

    void Offer(const std::string& newest, bool signedAnswer = true) {
        const std::lock_guard<std::mutex> lock(mutex);
        version = newest;
        sign = signedAnswer;
    }
    int LatestRequests() const {
        int count = 0;
        for (const auto& request : server.Requests()) count += request.target == kLatestPath ? 1 : 0;
        return count;
    }

private:
    ServerReply Answer(const SeenRequest& request) {
        const std::string base = server.Address();
        if (request.target == kLatestPath) {
            const std::lock_guard<std::mutex> lock(mutex);
            ServerReply reply = service_test::SignedReply(
                request, R"({"download_url":")" + base + R"(/link","editor":{"version":")" + version + R"("}})");
            if (!sign) reply.headers.clear();
            return reply;
        }
        if (request.target == "/link") return service_test::SignedReply(request, base + "/files/" + kInstallerName);
        ServerReply reply;
        if (request.target == std::string("/files/") + kInstallerName) {
            reply.body = std::string(256 * 1024, 'i');
            reply.pieceBytes = 1024;
            reply.pauseMs = 20;
            return reply;
        }
        reply.body = "[]";
        return reply;
    }

    std::mutex mutex;
    std::string version = "2.0.0.0";
    bool sign = true;
    LocalHttpServer server;
};

}  // namespace

TEST(AraEditorUpdate, TheWindowAsksItsDocumentsServiceAndDownloadsTheInstaller) {
    UpdateService service;  // before the document, whose client takes the address
    AraEditorHost host;
    ASSERT_TRUE(host.song.loaded);
    VocalBridgeARAAudioProcessor* processor = host.Bind(host.document.AddRegionSequence());
    ASSERT_NE(AraEditorHost::SequenceOf(processor), nullptr);

    // The window's automatic check offers a newer version with "Ignore".
    PluginContent::AllowAutomaticUpdateCheckAgain();
    EditorWindow window(*processor, 1024, 576);
    AraEditorHost::Select(*processor, {AraEditorHost::SequenceOf(processor)});
    PluginContent* content = window.editor->GetContent();
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return content->GetUpdateQuestion() != nullptr; }));
    EXPECT_EQ(DialogTesting::AlertButtonTexts(*content->GetUpdateQuestion()), juce::StringArray({"OK", "Cancel", "Ignore"}));
    DialogTesting::PressAlertButton(*content->GetUpdateQuestion(), "Ignore");
    EXPECT_EQ(Config::GetInstance().GetAppVersionIgnoringUpdate(), "2.0.0.0");

    // The callback's answers: newer than this program's version, with the version text.
    struct Case {
        const char* what;
        std::string offered;
        bool signedAnswer;
        bool newer;
        const char* version;
    };
    const Case cases[] = {
        {"a newer version", "2.0.0.0", true, true, "2.0.0.0"},
        {"this version", "1.19.2.0", true, false, "1.19.2.0"},
        {"an older version", "1.19.1.9", true, false, "1.19.1.9"},
        {"an unsigned answer", "2.0.0.0", false, false, ""},
    };
    for (const Case& c : cases) {
        service.Offer(c.offered, c.signedAnswer);
        juce::String version = "stale";
        EXPECT_EQ(content->onQueryLatestVersion(version), c.newer) << c.what;
        EXPECT_EQ(version, c.version) << c.what;
    }

    // An ignored version: another window's automatic check stays silent.
    service.Offer("2.0.0.0");
    const int asked = service.LatestRequests();
    window.editor.reset();
    PluginContent::AllowAutomaticUpdateCheckAgain();
    window.editor.reset(static_cast<VocalBridgeARAAudioProcessorEditor*>(processor->createEditor()));
    window.addAndMakeVisible(*window.editor);
    window.editor->setBounds(window.getLocalBounds());
    // A closed window's view forgets its selection; the host names the sequence again.
    AraEditorHost::Select(*processor, {AraEditorHost::SequenceOf(processor)});
    content = window.editor->GetContent();
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return service.LatestRequests() > asked; }));
    TestWindow::Pump(200);
    EXPECT_EQ(content->GetUpdateQuestion(), nullptr);

    // Asked by hand it is offered without "Ignore"; OK downloads the installer into the
    // documents folder through the signed link, with progress, and Cancel deletes it.
    content->CheckForUpdate(false);
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !content->IsCheckingForUpdate(); }));
    ASSERT_NE(content->GetUpdateQuestion(), nullptr);
    EXPECT_EQ(DialogTesting::AlertButtonTexts(*content->GetUpdateQuestion()), juce::StringArray({"OK", "Cancel"}));
    DialogTesting::PressAlertButton(*content->GetUpdateQuestion(), "OK");
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return content->GetInstallerDownload() != nullptr; }));
    const juce::File installer = content->GetInstallerDownload()->getTargetLocation();
    EXPECT_EQ(installer, Config::GetInstance().GetDocumentsDirectory().getChildFile(kInstallerName));
    EXPECT_TRUE(content->GetProgress().isVisible());
    EXPECT_EQ(content->GetProgress().GetCancelCommand(), PluginContent::CancelInstallerDownload);
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return installer.getSize() > 0; }));
    content->handleCommandMessage(PluginContent::CancelInstallerDownload);
    EXPECT_EQ(content->GetInstallerDownload(), nullptr);
    EXPECT_FALSE(installer.exists());
    // The download's timer hides the overlay at its next look.
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return !content->GetProgress().isVisible(); }));
}

}  // namespace cantelo
