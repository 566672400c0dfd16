// The main window against the tests' web service on 127.0.0.1: the update check and
// installer download, the news button and panel, and the song track header's voice box.
#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "app/host/DemoContent.h"
#include "app/host/tests/HostWindowFixture.h"
#include "app/hostfiles/tests/ReadOnlyFolder.h"
#include "app/news/NewsComponent.h"
#include "app/news/NewsContent.h"
#include "app/news/NewsItemComponent.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/voiceviews/SpeakerItemComponent.h"
#include "app/voiceviews/SpeakerItemListComponent.h"
#include "app/voiceviews/SpeakerItemListContent.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/webservice/tests/SignedReplies.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace HostTesting;

namespace {

// What the tests' service answers; changed by the tests between windows.
struct ServiceState {
    // Guards the plain fields: the service reads them while answering a request, and the tests
    // write them. The installer's content stays as constructed, so the tests read its size without
    // the lock; the counter is atomic because a test reads it without the lock too.
    std::mutex mutex;
    // Stands for the application's own version: the tests that leave it alone expect no offer.
    std::string latest = "1.19.2.0";
    std::string news = "[]";
    std::string catalogue = "[]";
    std::string installer = std::string(64 * 1024, 'i');
    // With pieces of 2048 bytes the 64 KiB go out in 32 pieces and, with 30 ms of pause each, take
    // about a second: long enough to cancel, ask again or close the window midway.
    size_t installerPiece = 0;   // with a pause after each piece
    bool dropInstaller = false;  // announces more than it sends
    bool silent = false;         // never answers
    std::map<std::string, std::string> voiceFiles;
    std::atomic<int> voiceLinkRequests{0};
};

// Runs the main window against a local service whose answers come from state. SetUp starts the
// server and points Config at it, a test sets state, and Open builds the window and waits for its
// start-up requests. A test may reset host and call Open again to see what a new start makes of
// the stored settings. The click helper sends mouse events to the peer of the window that is hit,
// on a clock of its own that moves forward with each event.
class WebServiceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHome();
        PrepareInstallFolder();
        // The server calls back into Answer, which asks this same pointer for the address. A
        // request therefore has to come after the assignment, as those of a window opened later
        // do.
        server = std::make_unique<LocalHttpServer>([this](const SeenRequest& r) { return Answer(r); });
        Config& config = Config::GetInstance();
        config.SetWebSiteURL(juce::String(server->Address()));
        config.SetWebServiceResponseKeys(service_test::ResponseKeyList());
        // TemporaryFile supplies a unique path; here it becomes a folder, so TearDown deletes it
        // with its content.
        installers.getFile().createDirectory();
    }

    void TearDown() override {
        // The window goes before the server it talks to, and the server before the members that
        // Answer reads. The settings are emptied because Config is shared with the other tests.
        host.reset();
        Config::GetInstance().SetWebSiteURL({});
        Config::GetInstance().SetAppVersionIgnoringUpdate({});
        Config::GetInstance().SetAlreadyReadNewsList({});
        server.reset();
        installers.getFile().deleteRecursively();
    }

    // Maps a request's path to a reply; a path that matches nothing gets a 404. An update takes
    // three steps: the latest version names /link, the body of /link is the address of the
    // installer, and that address returns the bytes. The lock lasts until the reply is built; the
    // pauses are just numbers in the reply.
    ServerReply Answer(const SeenRequest& r) {
        std::lock_guard<std::mutex> lock(state.mutex);
        ServerReply reply;
        if (state.silent) {
            reply.silent = true;
            return reply;
        }
        const std::string base = server->Address();
        if (r.target == "/api/v1/editors/NWSinger/latest/windows/")
            return service_test::SignedReply(
                r, R"({"download_url":")" + base + R"(/link","editor":{"version":")" + state.latest + R"("}})");
        if (r.target == "/link") return service_test::SignedReply(r, base + "/files/Setup-" + state.latest + ".exe");
        // News goes out plain, while the version, the links and the catalogue are signed replies
        // to the request.
        if (r.target == "/api/v1/news/") {
            reply.body = state.news;
            return reply;
        }
        if (r.target == "/api/v1/voices/") return service_test::SignedReply(r, state.catalogue);
        if (r.target.rfind("/api/v1/voicefiles/", 0) == 0) {
            ++state.voiceLinkRequests;
            // The leading slash gives an empty first token, so in /api/v1/voicefiles/Slow.nvv the
            // file name is token 4.
            const juce::StringArray parts = juce::StringArray::fromTokens(juce::String(r.target), "/", "");
            return service_test::SignedReply(r, base + "/voice/" + parts[4].toStdString());
        }
        if (r.target.rfind("/voice/", 0) == 0) {
            const auto found = state.voiceFiles.find(r.target.substr(7));
            if (found == state.voiceFiles.end()) {
                reply.status = 404;
                return reply;
            }
            reply.body = found->second;
            // A voice over 4096 bytes is slowed down: 96 KiB make 96 pieces with 20 ms each,
            // nearly two seconds in which the voice is still on its way.
            reply.pieceBytes = found->second.size() > 4096 ? 1024 : 0;
            reply.pauseMs = reply.pieceBytes > 0 ? 20 : 0;
            return reply;
        }
        if (r.target.rfind("/files/Setup-", 0) == 0) {
            reply.body = state.installer;
            reply.pieceBytes = state.installerPiece;
            reply.pauseMs = state.installerPiece > 0 ? 30 : 0;
            // Announces 131072 bytes for the 65536 that follow, so the transfer ends before the
            // promised length is reached.
            if (state.dropInstaller) reply.announced = static_cast<int64_t>(state.installer.size()) * 2;
            return reply;
        }
        reply.status = 404;
        return reply;
    }

    void SetLatest(const std::string& version) {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.latest = version;
    }

    // Builds the window and waits until its start-up requests are answered.
    void Open() {
        host = std::make_unique<HostWindow>();
        // The wait counts on the requests being under way once the constructor returns; if they
        // began later, it could pass before anything was asked.
        ASSERT_TRUE(PumpUntil([&] { return !Updates().IsBusy() && !host->Transport().IsFetchingNews(); }));
        Pump(60);
        // These hooks belong to the window's update check and have to be set again after each
        // start. They keep the download inside the test's folder and record the file instead of
        // showing it.
        Updates().installerFolder = [this] { return installers.getFile(); };
        Updates().revealFile = [this](const juce::File& file) { revealed = file; };
    }

    UpdateCheck& Updates() { return host->Main().GetWebService().GetUpdateCheck(); }
    juce::String StatusText() { return host->Main().GetStatusBar()->GetText(); }

    // The alert window on the screen (question, notice or progress), if any.
    static juce::AlertWindow* OpenAlert() {
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
                if (alert->isShowing()) return alert;
        return nullptr;
    }

    static juce::StringArray ButtonsOf(juce::AlertWindow& alert) {
        juce::StringArray texts;
        for (juce::Component* child : alert.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child)) texts.add(button->getButtonText());
        return texts;
    }

    // A left click on a button of a window that has a peer of its own.
    void ClickInOwnWindow(juce::Component& target, std::optional<juce::Point<float>> within = {}) {
        juce::Component* top = target.getTopLevelComponent();
        ASSERT_NE(top->getPeer(), nullptr);
        // A peer takes positions in its window, so the point inside the target is converted; when
        // no point is given, the centre is used.
        const juce::Point<float> at =
            top->getLocalPoint(&target, within.value_or(target.getLocalBounds().getCentre().toFloat()));
        juce::Desktop::setMousePosition(top->localPointToGlobal(at).roundToInt());
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        // Move, press and release, 30 ms apart; the last entry also clears the current modifiers
        // for what follows.
        for (const juce::ModifierKeys mods : {juce::ModifierKeys(), left, juce::ModifierKeys()}) {
            time += 30;
            juce::ModifierKeys::currentModifiers = mods;
            top->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, time);
        }
        // The next press then comes 490 ms after this one on the events' clock, which keeps two
        // clicks from being taken for a double click.
        time += 400;
        Pump(30);
    }

    void ClickAlertButton(const juce::String& text) {
        juce::AlertWindow* alert = OpenAlert();
        // A failing ASSERT returns from this helper alone; the calling test goes on with its next
        // line.
        ASSERT_NE(alert, nullptr) << text;
        juce::Button* button = nullptr;
        for (juce::Component* child : alert->getChildren())
            if (auto* found = dynamic_cast<juce::TextButton*>(child))
                if (found->getButtonText() == text) button = found;
        ASSERT_NE(button, nullptr) << text;
        ClickInOwnWindow(*button);
    }

    void CheckFromMenu() {
        // The false asks for the check as the menu does: unlike the one at start, it also reports
        // that nothing is new and offers an ignored version.
        host->Main().CheckForUpdate(false);
        ASSERT_TRUE(PumpUntil([&] { return !Updates().IsBusy(); }));
        Pump(60);
    }

    ServiceState state;
    std::unique_ptr<LocalHttpServer> server;
    std::unique_ptr<HostWindow> host;
    juce::TemporaryFile installers;
    juce::File revealed;
    juce::int64 time = juce::Time::currentTimeMillis();
};

}  // namespace

TEST_F(WebServiceWindowTest, TheSameVersionSaysNothingAtStartAndUpToDateFromTheMenu) {
    Open();
    EXPECT_EQ(OpenAlert(), nullptr);
    CheckFromMenu();
    juce::AlertWindow* notice = OpenAlert();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->getDescription().contains("This application is up to date."));
    EXPECT_EQ(ButtonsOf(*notice), juce::StringArray({"OK"}));
    ClickAlertButton("OK");
    EXPECT_EQ(OpenAlert(), nullptr);
}

TEST_F(WebServiceWindowTest, IgnoreStoresTheVersionAndANewerOneIsOfferedAgain) {
    SetLatest("1.20.0.0");
    Open();
    juce::AlertWindow* question = OpenAlert();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->getDescription().contains("A new version of the application is available."));
    EXPECT_EQ(ButtonsOf(*question), juce::StringArray({"Yes", "No", "Ignore"}));
    ClickAlertButton("Ignore");
    EXPECT_EQ(OpenAlert(), nullptr);
    EXPECT_EQ(Config::GetInstance().GetAppVersionIgnoringUpdate(), "1.20.0.0");

    // The menu still offers the ignored version, without Ignore.
    CheckFromMenu();
    ASSERT_NE(OpenAlert(), nullptr);
    EXPECT_EQ(ButtonsOf(*OpenAlert()), juce::StringArray({"Yes", "No"}));
    ClickAlertButton("No");
    host.reset();

    Open();  // the ignored version again: silence
    EXPECT_EQ(OpenAlert(), nullptr);
    host.reset();
    SetLatest("1.20.0.1");
    Open();
    ASSERT_NE(OpenAlert(), nullptr);
    EXPECT_EQ(ButtonsOf(*OpenAlert()), juce::StringArray({"Yes", "No", "Ignore"}));
    ClickAlertButton("No");
    EXPECT_EQ(Config::GetInstance().GetAppVersionIgnoringUpdate(), "1.20.0.0");
}

// Yes downloads behind the progress window; only a whole installer is kept and shown.
TEST_F(WebServiceWindowTest, YesDownloadsTheInstallerAndOnlyAWholeOneIsKept) {
    struct Case {
        const char* what;
        bool cancel;
        bool drop;
        bool kept;
    };
    const Case cases[] = {
        {"a whole download", false, false, true},
        {"cancelled midway", true, false, false},
        {"the connection dropped midway", false, true, false},
    };
    SetLatest("2.0.0.0");
    for (const Case& c : cases) {
        {
            // The inner block releases the lock before Open, whose wait can end only after Answer
            // has taken the same lock for the start-up requests.
            std::lock_guard<std::mutex> lock(state.mutex);
            state.installerPiece = 2048;
            state.dropInstaller = c.drop;
        }
        revealed = juce::File();
        Open();
        ClickAlertButton("Yes");
        ASSERT_TRUE(PumpUntil([&] { return Updates().GetProgressWindow() != nullptr; })) << c.what;
        EXPECT_EQ(Updates().GetProgressWindow()->getDescription(), "Cantelo. Downloading...") << c.what;
        // Some bytes have arrived before Cancel is clicked, so the cancelled case really stops
        // midway. The second condition ends the wait if the transfer is already over.
        ASSERT_TRUE(PumpUntil([&] { return Updates().GetProgress() > 0.0 || !Updates().IsDownloading(); })) << c.what;
        if (c.cancel) ClickAlertButton("Cancel");
        ASSERT_TRUE(PumpUntil([&] { return !Updates().IsDownloading(); })) << c.what;
        Pump(60);
        EXPECT_EQ(Updates().GetProgressWindow(), nullptr) << c.what;
        const juce::File installer = installers.getFile().getChildFile("Setup-2.0.0.0.exe");
        EXPECT_EQ(installer.existsAsFile(), c.kept) << c.what;
        EXPECT_EQ(revealed == installer, c.kept) << c.what;
        if (c.kept) EXPECT_EQ(installer.getSize(), static_cast<juce::int64>(state.installer.size())) << c.what;
        // The dropped connection is reported as a failure, cancelling is not. Each case has a new
        // window, so no text remains from the case before.
        EXPECT_EQ(StatusText() == "Failed to download the update.", c.drop) << c.what;
        // Counts the files of the whole folder, so a partial one under another name would show
        // too.
        EXPECT_EQ(installers.getFile().getNumberOfChildFiles(juce::File::findFiles), c.kept ? 1 : 0) << c.what;
        host.reset();
        installers.getFile().deleteRecursively();
        installers.getFile().createDirectory();
    }
}

// Asking for the installer again while one is on its way starts nothing new: the one
// download ends whole and is shown once.
TEST_F(WebServiceWindowTest, AskingForTheInstallerAgainWhileItDownloadsKeepsOneWholeFile) {
    SetLatest("2.0.0.0");
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.installerPiece = 2048;
    }
    Open();
    // Two requests before any progress is seen and a third in the middle of the transfer: a repeat
    // has to be ignored at both stages.
    Updates().ExecuteInstallerDownload();
    Updates().ExecuteInstallerDownload();
    ASSERT_TRUE(PumpUntil([&] { return Updates().GetProgress() > 0.0; }));
    Updates().ExecuteInstallerDownload();
    EXPECT_FALSE(Updates().IsDownloadStarting());
    ASSERT_TRUE(PumpUntil([&] { return !Updates().IsDownloading() && !Updates().IsBusy(); }));
    const juce::File installer = installers.getFile().getChildFile("Setup-2.0.0.0.exe");
    EXPECT_EQ(revealed, installer);
    EXPECT_EQ(installer.getSize(), static_cast<juce::int64>(state.installer.size()));
    EXPECT_EQ(installers.getFile().getNumberOfChildFiles(juce::File::findFiles), 1);
}

// Closing the window while the installer is being fetched leaves no partial file,
// whether the transfer had been handed to the window yet or not.
TEST_F(WebServiceWindowTest, ClosingTheWindowDuringTheDownloadLeavesNoPartialInstaller) {
    SetLatest("2.0.0.0");
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.installerPiece = 2048;
    }
    for (const bool handedOver : {false, true}) {
        Open();
        // In the first round the window closes at once, perhaps while the link is still being
        // asked for; in the second, bytes are already arriving. The first round has to leave the
        // folder empty for the second to prove anything.
        Updates().ExecuteInstallerDownload();
        if (handedOver) {
            ASSERT_TRUE(PumpUntil([&] { return Updates().GetProgress() > 0.0; }));
        }
        host.reset();
        // A transfer not yet handed over goes with the message that would have handed it.
        EXPECT_TRUE(PumpUntil([&] { return installers.getFile().getNumberOfChildFiles(juce::File::findFiles) == 0; },
                              5000))
            << handedOver;
    }
}

// Finished requests do not leave their threads behind.
TEST_F(WebServiceWindowTest, RepeatedChecksKeepNoFinishedThreads) {
    Open();
    for (int i = 0; i < 6; ++i) {
        CheckFromMenu();
        ClickAlertButton("OK");
    }
    // The start and six more checks would leave at least seven threads if finished ones were kept.
    EXPECT_LE(Updates().GetRequestThreadCount(), 2);
}

// A service that never answers leaves the window's start alone: it paints while the
// requests still wait. The figures go to the test's output.
TEST_F(WebServiceWindowTest, AnUnansweringServiceDoesNotHoldUpTheFirstPaint) {
    for (const bool silent : {false, true}) {
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            state.silent = silent;
        }
        const double started = juce::Time::getMillisecondCounterHiRes();
        // Built directly and not with Open, which waits for answers that the silent round does not
        // get. The answering round comes first for comparison, and the clock starts before the
        // window is built.
        HostWindow window;
        bool painted = false;
        window.Main().onPainted = [&] { painted = true; };
        window.Main().repaint();
        ASSERT_TRUE(PumpUntil([&] { return painted; }));
        const double elapsed = juce::Time::getMillisecondCounterHiRes() - started;
        std::printf("first paint with the service %s: %.0f ms\n", silent ? "silent" : "answering", elapsed);
        if (silent) {
            // Both requests are still open, which shows that the paint did not have to wait for
            // them to end.
            EXPECT_TRUE(window.Main().GetWebService().GetUpdateCheck().IsBusy());
            EXPECT_TRUE(window.Transport().IsFetchingNews());
        }
        // painted is destroyed before window, so a paint while the window closes must not reach it
        // through this callback.
        window.Main().onPainted = nullptr;
    }
}

TEST_F(WebServiceWindowTest, TheNewsMarkFollowsTheItemsReadAndTheReadIdsAreStoredOnClosing) {
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.news = R"([{"id":1,"url":"https://example.org/1","released_at":"2026-03-01T10:00:00Z",
                          "newsinformations":[{"title":"New voice","summary_gui":"A new singer joins the library.","language":{"name":"en"}}]},
                         {"id":2,"url":"https://example.org/2","released_at":"2026-03-02T10:00:00Z",
                          "newsinformations":[{"title":"Update 1.20","summary_gui":"Faster rendering.","language":{"name":"en"}}]}])";
    }
    // Both ids of the reply count as read, so there is no mark; later only 1 is stored, and item 2
    // brings the mark up.
    Config::GetInstance().SetAlreadyReadNewsList({1, 2});
    Open();
    EXPECT_FALSE(host->Transport().GetNewsButton().HasNewArrivals());
    host.reset();

    Config::GetInstance().SetAlreadyReadNewsList({1});
    Open();
    NewsInfoButton& button = host->Transport().GetNewsButton();
    EXPECT_TRUE(button.HasNewArrivals());
    host->Click(button);
    ASSERT_TRUE(PumpUntil([&] { return host->Transport().GetNewsBox() != nullptr; }));
    Pump(100);
    juce::CallOutBox& box = *host->Transport().GetNewsBox();
    EXPECT_EQ(box.getRight(), host->Main().getWidth());
    EXPECT_EQ(box.getY(), MainComponent::kTransportHeight);
    auto* panel = dynamic_cast<NewsComponent*>(box.getChildComponent(0));
    ASSERT_NE(panel, nullptr);
    for (const int mode : {0, 1}) {
        Config::GetInstance().SetColorMode(mode);
        host->window->sendLookAndFeelChange();
        Pump(200);
        SaveScreenshot(host->Snapshot(), mode == 0 ? "news_panel_dark" : "news_panel_light");
    }
    Config::GetInstance().SetColorMode(0);
    host->window->sendLookAndFeelChange();
    ASSERT_EQ(panel->GetContent().GetItems().size(), 2u);
    NewsItemComponent& second = *panel->GetContent().GetItems()[1];
    ASSERT_FALSE(second.IsRead());
    host->Click(second.GetUnreadButton());
    EXPECT_TRUE(second.IsRead());
    box.dismiss();
    // The box goes away asynchronously and the ids are stored on closing, so checking right after
    // dismiss would be too early.
    ASSERT_TRUE(PumpUntil([&] { return host->Transport().GetNewsBox() == nullptr; }));
    Pump(60);
    EXPECT_EQ(Config::GetInstance().GetAlreadyReadNewsList(), std::vector<int>({1, 2}));
    EXPECT_FALSE(button.HasNewArrivals());
}

namespace {

// Gives a pointer into the catalogue's own list, valid until that list changes, or nullptr for an
// unknown name.
const SpeakerInformation_V2* SpeakerNamed(const VoiceCatalogue& catalogue, const juce::String& name) {
    for (const SpeakerInformation_V2& speaker : catalogue.speakers)
        if (speaker.speakerName == name) return &speaker;
    return nullptr;
}

// One voice library as the service lists it, with a single file named after the speaker. The
// arguments are pasted in unescaped, so they must be free of quotes and backslashes. The kind
// becomes the type id; Kay, the one entry with 2, is refused silently by the header.
std::string CatalogueEntry(const std::string& speaker, int kind, const std::string& version, const std::string& hash) {
    return R"({"voices":{"name":"Lib )" + speaker + R"(","type":{"id":)" + std::to_string(kind) +
           R"(},"language":{"name":"ja_JP"},"speaker":{"name":")" + speaker + R"("},"voicefiles":[{"name":")" +
           speaker + R"(.nvv","version":")" + version + R"(","hash":")" + hash + R"("}]}})";
}

// Puts a text file where the voice belongs: the voice counts as installed, but loading it fails.
void InstallGarbage(const VoiceInformation_V2& voice) {
    const juce::File folder = GetVoiceInstallFolder(voice, Config::GetInstance().GetVoicesDirectory());
    ASSERT_TRUE(folder.createDirectory().wasOk());
    ASSERT_TRUE(folder.getChildFile(voice.voiceFileName).replaceWithText("not a voice"));
}

}  // namespace

// The song track header's voice box over a catalogue from the service and voices the
// test puts on disk; the demo voice is downloaded from the service.
TEST_F(WebServiceWindowTest, TheHeadersVoiceBoxChoosesDownloadsAndDeletesVoices) {
    const juce::File demoVoice = DemoContent::Folder().getChildFile("Tiny.nvv");
    ASSERT_TRUE(demoVoice.existsAsFile());
    const std::string slowContent(96 * 1024, 's');
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Slow is downloaded through its entry, so it carries the real MD5 of its content; the
        // one-letter hashes belong to voices this test does not download.
        state.catalogue =
            "[" + CatalogueEntry("Kay", 2, "1.0", "k") + "," + CatalogueEntry("Bruno", 1, "1.0", "b") + "," +
            CatalogueEntry("Carl", 1, "1.0", "c") + "," + CatalogueEntry("Dora", 1, "1.0", "d") + "," +
            CatalogueEntry("Eve", 1, "1.0", "e") + "," + CatalogueEntry("Link", 1, "1.0", "l") + "," +
            CatalogueEntry("Slow", 1, "1.0",
                           juce::MD5(slowContent.data(), slowContent.size()).toHexString().toStdString()) +
            "]";
        juce::MemoryBlock bytes;
        ASSERT_TRUE(demoVoice.loadFileAsData(bytes));
        // The size is passed because a voice file may contain zero bytes, at which a plain C
        // string would end.
        state.voiceFiles["Tiny.nvv"] = std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
        state.voiceFiles["Slow.nvv"] = slowContent;
    }
    Open();
    const VoiceCatalogue& catalogue = host->Main().GetVoiceCatalogue();
    ASSERT_TRUE(PumpUntil([&] { return SpeakerNamed(catalogue, "Slow") != nullptr; }));
    Pump(60);
    for (const char* name : {"Carl", "Dora", "Eve"}) InstallGarbage(SpeakerNamed(catalogue, name)->voices[0]);
    AudioController& controller = host->Controller();
    EXPECT_FALSE(controller.GetVoiceInformation(0).isValid());  // no voice installed at start

    TrackInfoPanel* header = host->Main().GetTrackPanel()->GetTrackList().GetContent().GetHeader(0);
    ASSERT_NE(header, nullptr);
    SpeakerSelectionBox* box = header->GetVoiceBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(host->Main().GetTrackPanel()->GetTrackList().GetContent().GetHeader(1)->GetVoiceBox(), nullptr);
    // Selecting the audio track first gives the later check its meaning: track 0 is then selected
    // by the click and not from before.
    controller.SetSelected(1, true);
    Pump(60);
    host->Click(*box);  // selects the track and opens the list
    ASSERT_TRUE(PumpUntil([&] { return box->IsVoiceListOpen(); }));
    TrackInfo info;
    ASSERT_TRUE(controller.GetTrackInfo(0, info));
    EXPECT_TRUE(info.selected);
    Pump(200);
    for (const int mode : {0, 1}) {
        Config::GetInstance().SetColorMode(mode);
        host->window->sendLookAndFeelChange();
        Pump(200);
        SaveScreenshot(host->window->createComponentSnapshot(host->window->getLocalBounds(), true, 1.0f),
                       mode == 0 ? "voice_box_list_dark" : "voice_box_list_light");
    }
    Config::GetInstance().SetColorMode(0);
    host->window->sendLookAndFeelChange();
    Pump(100);
    // A click on an installed speaker whose voice cannot load, in the list the box opened.
    ASSERT_TRUE(box->IsVoiceListOpen());
    SpeakerItemComponent* carl = nullptr;
    for (juce::Component* child : box->GetCallOutBox()->getChildren())
        if (auto* list = dynamic_cast<SpeakerItemListComponent*>(child))
            for (const auto& item : list->GetContent().GetItems())
                if (item->GetSpeaker().speakerName == "Carl") carl = item.get();
    ASSERT_NE(carl, nullptr);
    ClickInOwnWindow(*carl, juce::Point<float>(30.0f, 20.0f));
    // The song editor of the selected track may already have followed the header's notice
    // with its own about the track left without a voice.
    EXPECT_TRUE(StatusText() == "Could not load 'Carl'. Please select another voice." ||
                StatusText() == "No voice is loaded. Please select a voice.")
        << StatusText();
    EXPECT_FALSE(controller.GetVoiceInformation(0).isValid());
    box->CloseVoiceList();
    // The audio track selected, no song editor adds its own notices to the header's below.
    controller.SetSelected(1, true);
    Pump(60);

    // Returns a copy, which stays valid even if the catalogue's list is rebuilt by a download or a
    // deletion. The name has to be in the catalogue.
    const auto speaker = [&](const char* name) { return *SpeakerNamed(catalogue, name); };
    // A text of the test's own shows whether a refusal writes anything.
    host->Main().ShowStatusMessage(StatusBar::Kind::Advice, "before", 0);
    EXPECT_FALSE(header->SelectVoice(speaker("Kay"), speaker("Kay").voices[0]));
    EXPECT_EQ(StatusText(), "before");  // refused silently
    // Bruno is in the catalogue but not on disk, Carl is on disk but cannot be loaded; each has
    // its own message, and the track stays without a voice.
    EXPECT_FALSE(header->SelectVoice(speaker("Bruno"), speaker("Bruno").voices[0]));
    EXPECT_EQ(StatusText(), "Not Selectable: Bruno");
    EXPECT_FALSE(header->SelectVoice(speaker("Carl"), speaker("Carl").voices[0]));
    EXPECT_EQ(StatusText(), "Could not load 'Carl'. Please select another voice.");
    EXPECT_TRUE(box->GetSelectedVoiceText().isEmpty());
    EXPECT_FALSE(controller.GetVoiceInformation(0).isValid());

    // Deleting two voices when the first folder cannot go: the error, then the second.
    const juce::File voices = Config::GetInstance().GetVoicesDirectory();
    {
        // The read-only parent keeps 1.0 from being removed. The status shows the later success
        // because Eve's message replaces Dora's error; the same deletion works once the lock has
        // gone with this block.
        ReadOnlyFolder locked(voices.getChildFile("Dora"));
        ASSERT_TRUE(locked.Locked());
        header->DeleteVoice({speaker("Dora").voices[0], speaker("Eve").voices[0]});
        EXPECT_TRUE(voices.getChildFile("Dora/1.0").isDirectory());
        EXPECT_FALSE(voices.getChildFile("Eve/1.0").exists());
        EXPECT_EQ(StatusText(), "Voice files have been deleted.");
    }
    header->DeleteVoice({speaker("Dora").voices[0]});
    EXPECT_EQ(StatusText(), "Voice files have been deleted.");
    EXPECT_FALSE(voices.getChildFile("Dora/1.0").exists());

    // Folders that are not plainly inside the voices folder stay.
    const juce::File outside = installers.getFile().getChildFile("elsewhere");
    ASSERT_TRUE(outside.getChildFile("1.0").createDirectory().wasOk());
    // Link's folder in the voices directory leads to one outside it, and the other voice climbs
    // out with ../ in its file name. Both get the error, and the linked content stays.
    ASSERT_TRUE(outside.createSymbolicLink(voices.getChildFile("Link"), true));
    VoiceInformation_V2 escaping = speaker("Bruno").voices[0];
    escaping.voiceFileName = "../../escape.nvv";
    for (const VoiceInformation_V2& voice : {speaker("Link").voices[0], escaping}) {
        host->Main().ShowStatusMessage(StatusBar::Kind::Advice, "before", 0);
        header->DeleteVoice({voice});
        EXPECT_EQ(StatusText(), "Error in deleting voice files.") << voice.voiceFileName;
    }
    EXPECT_TRUE(outside.getChildFile("1.0").isDirectory());
    header->DeleteVoice({speaker("Carl").voices[0]});
    EXPECT_FALSE(voices.getChildFile("Carl").getChildFile("1.0").exists());

    // A second request for a queued voice does nothing.
    header->DownloadVoice(speaker("Slow"), speaker("Slow").voices[0]);
    EXPECT_TRUE(header->GetVoiceDownloadState(speaker("Slow").voices[0]));
    header->DownloadVoice(speaker("Slow"), speaker("Slow").voices[0]);
    ASSERT_TRUE(PumpUntil([&] { return StatusText().startsWith("Voice downloaded : Slow"); }));
    // One link request for two calls: the second found the voice already queued.
    EXPECT_EQ(state.voiceLinkRequests.load(), 1);
    EXPECT_TRUE(GetVoiceInstallFolder(speaker("Slow").voices[0], voices).getChildFile("Slow.nvv").existsAsFile());
    // The header is asked for again because the track list may have replaced it during the
    // download, which would leave the old pointer dangling.
    header = host->Main().GetTrackPanel()->GetTrackList().GetContent().GetHeader(0);
    header->DeleteVoice({speaker("Slow").voices[0]});
    EXPECT_EQ(StatusText(), "Voice files have been deleted.");

    // The demo voice from the service: the song track without a voice takes it.
    header->DownloadVoice(speaker("Tiny"), speaker("Tiny").voices.back());
    ASSERT_TRUE(PumpUntil([&] { return StatusText().startsWith("Voice downloaded : Tiny"); }));
    // The track may take the voice some time after the status reports the download, so this has a
    // wait of its own.
    ASSERT_TRUE(PumpUntil([&] { return controller.GetVoiceInformation(0).isValid(); }));
    Pump(100);
    header = host->Main().GetTrackPanel()->GetTrackList().GetContent().GetHeader(0);
    EXPECT_TRUE(header->GetVoiceBox()->GetSelectedVoiceText().startsWith("Tiny"));
    // Track 0 uses this voice now, so the deletion is refused and the folder stays.
    header->DeleteVoice({speaker("Tiny").voices.back()});
    EXPECT_EQ(StatusText(), "A track is using this voice. Select another voice before deleting it.");
    EXPECT_TRUE(GetVoiceInstallFolder(speaker("Tiny").voices.back(), voices).isDirectory());
    SaveScreenshot(host->Snapshot(), "voice_box_after_download_dark");
}

}  // namespace cantelo
