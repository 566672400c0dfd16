/*
 * Runs the download manager against a local HTTP server and checks order, digests, reports and
 * shutdown. A download takes two kinds of request, both answered by VoiceService: one under
 * /api/v1/ that yields a signed address, then one under /files/ for the content. The fixture
 * connects a client to that server and a manager to the client and a temporary voices folder, and
 * a listener records each event as text. Events arrive on the message thread, which is the test's
 * own, so tests wait with PumpUntil and not by sleeping. The manager has to go before the client
 * it was built on.
 */
#include <gtest/gtest.h>

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <thread>

#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/webservice/BackgroundRequests.h"
#include "app/webservice/FermataApiClient.h"
#include "app/webservice/tests/ServiceLatch.h"
#include "app/webservice/tests/SignedReplies.h"

namespace cantelo {

namespace {

// A file the server holds under /files/<name>.
struct ServedFile {
    std::string content;
    int status = 200;
    size_t pieceBytes = 0;
    int pauseMs = 0;
    bool sendLength = true;
    // The cases about short transfers set this above the length of the content, so that the server
    // promises more than it sends.
    int64_t announced = -1;
};

std::string Md5Of(const std::string& content) {
    return juce::MD5(content.data(), content.size()).toHexString().toStdString();
}

std::string Sha256Of(const std::string& content) {
    return juce::SHA256(content.data(), content.size()).toHexString().toStdString();
}

// Answers voice-data address requests with /files/<name> addresses, and serves files.
class VoiceService {
public:
    VoiceService() : server([this](const SeenRequest& r) { return Answer(r); }) {}
    // Held address answers go on before the server waits for its connections.
    ~VoiceService() { addressLatch.Open(); }

    // Nothing here locks the map, so change it only while no request is being answered.
    std::map<std::string, ServedFile> files;  // by name
    std::set<std::string> refusedAddresses;   // names whose address request gets 404
    std::atomic<bool> holdAddresses{false};   // address answers wait for addressLatch
    // It gives up well before the client's own deadline: a client that waited for the
    // answer or for that deadline finds it no longer holding.
    ServiceLatch addressLatch{std::chrono::milliseconds(FermataApiClient::kRequestTimeOutMs / 2)};
    std::string addressHost;                  // where the addresses point; this server when empty
    // Declared after the members that Answer reads, so they exist before the first request can
    // come in and are destroyed only after the server.
    LocalHttpServer server;

    // Lists names in the order the requests came. Cutting the seven characters of "/files/" leaves
    // a query in place, so a picture can appear as "alto.png?size=2".
    std::vector<std::string> FilesFetched() const {
        std::vector<std::string> names;
        for (const auto& request : server.Requests())
            if (request.target.rfind("/files/", 0) == 0) names.push_back(request.target.substr(7));
        return names;
    }
    // Counts refused requests too. A voice with a library takes two of them, one for each file.
    size_t AddressRequests() const {
        size_t count = 0;
        for (const auto& request : server.Requests()) count += request.target.rfind("/api/v1/", 0) == 0;
        return count;
    }

private:
    // An address request splits into seven parts, the first empty because the path starts with a
    // slash; anything else is treated as a file request.
    ServerReply Answer(const SeenRequest& request) {
        const juce::StringArray parts = juce::StringArray::fromTokens(juce::String(request.target), "/", "");
        // "", api, v1, piece, name, version, download
        if (parts.size() == 7 && parts[1] == "api") {
            const std::string name = juce::URL::removeEscapeChars(parts[4]).toStdString();
            if (refusedAddresses.count(name) > 0) {
                ServerReply refused;
                refused.status = 404;
                return refused;
            }
            // The wait comes after the refusal check, so a refused name is answered at once even
            // while addresses are held.
            if (holdAddresses) addressLatch.Wait();
            const std::string host = addressHost.empty() ? server.Address() : addressHost;
            return service_test::SignedReply(request, host + "/files/" + name);
        }
        ServerReply reply;
        // Takes the name between "/files/" and the query: in "/files/alto.png?size=2" the question
        // mark is at 15, which leaves 8 characters. Without a query the count becomes huge and
        // substr stops at the end of the text.
        const auto found = files.find(request.target.substr(7, request.target.find('?') - 7));
        if (found == files.end()) {
            reply.status = 404;
            reply.body = "missing";
            return reply;
        }
        // Status and content are independent, so a 404 can still carry a body; the error page case
        // depends on that.
        reply.status = found->second.status;
        reply.body = found->second.content;
        reply.pieceBytes = found->second.pieceBytes;
        reply.pauseMs = found->second.pauseMs;
        reply.sendLength = found->second.sendLength;
        reply.announced = found->second.announced;
        return reply;
    }
};

struct RecordingListener : SpeakerDataDownloadManager::Listener {
    std::vector<std::string> events;
    void VoiceDownloaded(const juce::String& name, const juce::String& version) override {
        events.push_back("downloaded " + (name + " " + version).toStdString());
    }
    void SpeakerImageDownloaded() override { events.push_back("picture"); }
    void VoiceDownloadFailed(const juce::String& name, const juce::String& version) override {
        events.push_back("failed " + (name + " " + version).toStdString());
    }
};

class VoiceDownloadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_test::UseTemporaryConfigFolder(); }

    void SetUp() override {
        voices.getFile().createDirectory();
        client = std::make_unique<FermataApiClient>(juce::URL(service.server.Address() + "/api/v1"),
                                                    service_test::ResponseKeyList());
        manager = std::make_unique<SpeakerDataDownloadManager>(*client, voices.getFile());
        manager->AddListener(&listener);
    }
    void TearDown() override {
        // The manager works through the client, so it goes first. Some tests have reset one or
        // both already, and resetting an empty pointer does nothing.
        manager.reset();
        client.reset();
        // A request thread the manager left running hands its result to the message
        // thread as its last step; it must have done so before JUCE shuts down.
        EXPECT_TRUE(PumpUntil([] { return BackgroundRequests::GetAbandonedRunningCount() == 0; },
                              2 * FermataApiClient::kRequestTimeOutMs));
        voices.getFile().deleteRecursively();
    }

    // A voice whose files the server holds with the right digests.
    VoiceInformation_V2 Serve(const juce::String& fileName, const juce::String& version, const juce::String& library,
                              size_t bytes = 3000) {
        // The MD5 stays in lower case while the SHA-256 is turned to upper case, so an install
        // that succeeds shows that the case of the digits does not matter.
        VoiceInformation_V2 voice;
        voice.voiceFileName = fileName;
        voice.version = version;
        voice.installRoots.entries[0] = voices.getFile().getFullPathName();
        // Ending the content with the file name gives files of the same size different digests, so
        // mixed-up files would not pass.
        const std::string content = std::string(bytes, 'v') + fileName.toStdString();
        // Assigning a fresh ServedFile also resets status, pacing and announced length from an
        // earlier use of the same name.
        service.files[fileName.toStdString()] = {content};
        voice.hash = Md5Of(content);
        // The voice file's SHA-256 is given too (the library's is not), as a catalogue may.
        voice.sha256 = juce::String(Sha256Of(content)).toUpperCase();
        // An empty library name makes a voice of a single file. The library's version differs from
        // the voice's, as the two are numbered separately.
        if (library.isNotEmpty()) {
            voice.libraryFileName = library;
            voice.libraryVersion = "7";
            const std::string libraryContent = std::string(bytes, 'l') + library.toStdString();
            service.files[library.toStdString()] = {libraryContent};
            voice.libraryHash = Md5Of(libraryContent);
        }
        return voice;
    }
    // A download is started only for a voice found among these versions, so the list has to hold
    // the record that is asked for.
    static SpeakerInformation_V2 SpeakerOf(const juce::String& name, std::vector<VoiceInformation_V2> versions) {
        SpeakerInformation_V2 speaker;
        speaker.kind = 1;
        speaker.speakerName = name;
        speaker.voices = std::move(versions);
        return speaker;
    }
    // Must be called on the message thread, since it runs the dispatch loop itself in steps of 5
    // ms. The limit counts steps, not elapsed time. A condition that stays false turns it into a
    // plain wait: a limit of 200 runs 40 steps, giving unwanted events time to show up.
    bool PumpUntil(const std::function<bool()>& condition, int limitMs = 10000) {
        for (int waited = 0; waited < limitMs; waited += 5) {
            if (condition()) return true;
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
        return condition();
    }
    juce::File InstallFolder(const VoiceInformation_V2& voice) const {
        return GetVoiceInstallFolder(voice, voices.getFile());
    }

    // First member, so JUCE's message loop is there before the others and goes after them. The
    // server likewise outlives the client, and the listener outlives the manager, which TearDown
    // resets before any member is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    VoiceService service;
    juce::TemporaryFile voices;
    std::unique_ptr<FermataApiClient> client;
    std::unique_ptr<SpeakerDataDownloadManager> manager;
    RecordingListener listener;
};

}  // namespace

TEST_F(VoiceDownloadTest, TransfersRunOneAtATimeInRequestOrderAndInstallVerifiedFiles) {
    const VoiceInformation_V2 a = Serve("Alto.voice", "1.0.0", "alto.dll");
    const VoiceInformation_V2 b = Serve("Bass.voice", "2.0", "bass.dll");
    // Slow files keep the first voice under way while the second is requested: 3010 bytes in
    // pieces of 500 make seven pieces.
    for (auto& [name, file] : service.files) {
        file.pieceBytes = 500;
        file.pauseMs = 20;
    }
    manager->DownloadVoice(SpeakerOf("Alto", {a}), a);
    EXPECT_TRUE(manager->GetVoiceDownloadState(a));
    manager->DownloadVoice(SpeakerOf("Bass", {b}), b);
    // A voice waiting behind another counts as downloading too.
    EXPECT_TRUE(manager->GetVoiceDownloadState(b));
    ASSERT_TRUE(PumpUntil([&] { return listener.events.size() == 2; }));
    // Each voice file is followed by its own library before the next voice begins.
    EXPECT_EQ(service.FilesFetched(), (std::vector<std::string>{"Alto.voice", "alto.dll", "Bass.voice", "bass.dll"}));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"downloaded Alto.voice 1.0.0", "downloaded Bass.voice 2.0"}));
    // The label uses the speaker's name, not the name of the voice file.
    EXPECT_EQ(manager->GetLastDownloadedVoiceLabel(), "Bass 2.0");
    for (const auto& voice : {a, b}) {
        EXPECT_TRUE(IsVoiceInstalled(voice, 1)) << voice.voiceFileName;
        EXPECT_FALSE(manager->GetVoiceDownloadState(voice));
        // Exactly two files means that no .tmp file was left beside them.
        EXPECT_EQ(InstallFolder(voice).getNumberOfChildFiles(juce::File::findFiles), 2);
    }
}

TEST_F(VoiceDownloadTest, ARepeatedOrUnknownRequestDoesNothing) {
    const VoiceInformation_V2 a = Serve("Alto.voice", "1.0.0", "alto.dll");
    const SpeakerInformation_V2 speaker = SpeakerOf("Alto", {a});
    VoiceInformation_V2 otherDigest = a;
    // Name and version match the speaker's voice, but the digest does not, so this record is
    // unknown to the speaker and the request is dropped.
    otherDigest.hash = "0123";
    manager->DownloadVoice(speaker, otherDigest);
    EXPECT_EQ(service.AddressRequests(), 0u);
    manager->DownloadVoice(speaker, a);
    manager->DownloadVoice(speaker, a);
    ASSERT_TRUE(PumpUntil([&] { return !listener.events.empty(); }));
    // Gives a second download, had the repeated request started one, time to show itself.
    PumpUntil([] { return false; }, 100);
    // One address for the voice file and one for the library: the repeated request added none.
    EXPECT_EQ(service.AddressRequests(), 2u);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"downloaded Alto.voice 1.0.0"}));
}

TEST_F(VoiceDownloadTest, ProgressIsZeroDuringTheVoiceFileThenFollowsTheLibrary) {
    const VoiceInformation_V2 a = Serve("Alto.voice", "1.0.0", "alto.dll", 40000);
    for (auto& [name, file] : service.files) {
        // About twenty pieces per file with 10 ms between them leave time for many samples during
        // each of the two transfers.
        file.pieceBytes = 2000;
        file.pauseMs = 10;
    }
    manager->DownloadVoice(SpeakerOf("Alto", {a}), a);
    std::vector<int> duringVoiceFile, duringLibrary;
    ASSERT_TRUE(PumpUntil([&] {
        // The percentage must be read before the list of requests. If the library's request
        // arrives in between, a 0 lands among the library samples and does no harm; the other way
        // round, a library percentage could land among the voice file's.
        const int percent = manager->GetAssetDownloadState(a);
        const auto fetched = service.FilesFetched();
        if (manager->GetVoiceDownloadState(a))
            (fetched.size() < 2 ? duringVoiceFile : duringLibrary).push_back(percent);
        return !listener.events.empty();
    }));
    ASSERT_FALSE(duringVoiceFile.empty());
    for (const int percent : duringVoiceFile) EXPECT_EQ(percent, 0);
    ASSERT_FALSE(duringLibrary.empty());
    EXPECT_GT(*std::max_element(duringLibrary.begin(), duringLibrary.end()), 0);
    EXPECT_LE(*std::max_element(duringLibrary.begin(), duringLibrary.end()), 100);
    // Progress may stand still between samples but must not fall back.
    EXPECT_TRUE(std::is_sorted(duringLibrary.begin(), duringLibrary.end()));
    // The value returns to 0 when the download is over, so 100 is not a lasting sign of
    // completion.
    EXPECT_EQ(manager->GetAssetDownloadState(a), 0);
}

TEST_F(VoiceDownloadTest, AFailedFileLeavesNothingAndIsReportedAsAFailure) {
    struct Case {
        const char* what;
        // Runs after Serve has set up a good voice, and may change the record, the server or both.
        std::function<void(VoiceInformation_V2&, VoiceService&)> spoil;
        // Both addresses are asked for even if the voice file then fails, hence 2. A refused
        // address for the voice file ends the matter after 1, and a name that leaves the folder is
        // turned down before any request.
        size_t addressRequests;
    };
    const Case cases[] = {
        {"the voice file answers 404", [](VoiceInformation_V2& v, VoiceService& s) {
             s.files[v.voiceFileName.toStdString()].status = 404;
         }, 2},
        {"the library has another digest", [](VoiceInformation_V2& v, VoiceService&) { v.libraryHash = Md5Of("x"); }, 2},
        {"the voice file has no digest", [](VoiceInformation_V2& v, VoiceService&) { v.hash.clear(); }, 2},
        {"the voice file has another SHA-256", [](VoiceInformation_V2& v, VoiceService&) { v.sha256 = Sha256Of("x"); },
         2},
        {"the library has another SHA-256", [](VoiceInformation_V2& v, VoiceService&) {
             // Serve leaves this digest empty, which does not hinder an install; once one is
             // given, it has to match.
             v.librarySha256 = Sha256Of("x");
         }, 2},
        {"the voice file arrives shorter than announced", [](VoiceInformation_V2& v, VoiceService& s) {
             auto& file = s.files[v.voiceFileName.toStdString()];
             // The length is taken before the content is cut: 3010 bytes are announced and 100 are
             // sent.
             file.announced = static_cast<int64_t>(file.content.size());
             file.content.resize(100);
         }, 2},
        // Both digests match what came in the next two: only the length and the status tell.
        {"the voice file arrives shorter than announced, its digests those of what came",
         [](VoiceInformation_V2& v, VoiceService& s) {
             auto& file = s.files[v.voiceFileName.toStdString()];
             // One byte more than is sent, so the transfer is short although the digests below fit
             // the content.
             file.announced = static_cast<int64_t>(file.content.size()) + 1;
             v.hash = Md5Of(file.content);
             v.sha256 = Sha256Of(file.content);
         }, 2},
        {"the voice file is an error page, its digests those of the page",
         [](VoiceInformation_V2& v, VoiceService& s) {
             auto& file = s.files[v.voiceFileName.toStdString()];
             file.status = 404;
             v.hash = Md5Of(file.content);
             v.sha256 = Sha256Of(file.content);
         }, 2},
        {"the library's address is refused", [](VoiceInformation_V2& v, VoiceService& s) {
             s.refusedAddresses.insert(v.libraryFileName.toStdString());
         }, 2},
        {"the voice file's address is refused", [](VoiceInformation_V2& v, VoiceService& s) {
             s.refusedAddresses.insert(v.voiceFileName.toStdString());
         }, 1},
        {"a version that leaves the folder", [](VoiceInformation_V2& v, VoiceService&) { v.version = ".."; }, 0},
        {"a library name that leaves the folder", [](VoiceInformation_V2& v, VoiceService&) {
             v.libraryFileName = "../../evil.dll";
         }, 0},
    };
    for (const auto& c : cases) {
        VoiceInformation_V2 voice = Serve("Alto.voice", "1.0.0", "alto.dll");
        c.spoil(voice, service);
        // Clearing requests and events makes the counts below belong to this case alone.
        service.server.ClearRequests();
        listener.events.clear();
        manager->DownloadVoice(SpeakerOf("Alto", {voice}), voice);
        ASSERT_TRUE(PumpUntil([&] { return !listener.events.empty(); })) << c.what;
        EXPECT_EQ(listener.events, (std::vector<std::string>{"failed Alto.voice " + voice.version.toStdString()}))
            << c.what;
        EXPECT_EQ(service.AddressRequests(), c.addressRequests) << c.what;
        // Written out by hand because one case has the version "..", for which
        // GetVoiceInstallFolder gives no folder.
        const juce::File folder = voices.getFile().getChildFile("Alto").getChildFile("1.0.0");
        EXPECT_FALSE(folder.getChildFile("Alto.voice.tmp").exists()) << c.what;
        EXPECT_FALSE(folder.getChildFile("alto.dll.tmp").exists()) << c.what;
        EXPECT_FALSE(IsVoiceInstalled(voice, 1)) << c.what;
        EXPECT_FALSE(voices.getFile().getSiblingFile("evil.dll").exists()) << c.what;
        // The voice keeps its name from case to case, so files and refusals of one case must not
        // reach the next.
        voices.getFile().deleteRecursively();
        voices.getFile().createDirectory();
        service.files.clear();
        service.refusedAddresses.clear();
    }
}

// Two requests refused at once end in one change message: both are reported.
TEST_F(VoiceDownloadTest, TwoRequestsRefusedAtOnceAreBothReported) {
    VoiceInformation_V2 a = Serve("Alto.voice", "1.0.0", "alto.dll");
    VoiceInformation_V2 b = Serve("Bass.voice", "2.0", "bass.dll");
    // Both names are turned down before any request goes out, so the two failures are there before
    // the message loop gets to run.
    a.version = "..";
    b.libraryFileName = "../bass.dll";
    manager->DownloadVoice(SpeakerOf("Alto", {a}), a);
    manager->DownloadVoice(SpeakerOf("Bass", {b}), b);
    ASSERT_TRUE(PumpUntil([&] { return listener.events.size() == 2; }));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"failed Alto.voice ..", "failed Bass.voice 2.0"}));
}

// A failed voice is not remembered as settled: the same request fetches it again. Failed pictures
// behave differently, as the next test shows.
TEST_F(VoiceDownloadTest, AFailedVoiceFileIsFetchedAgainWhenRequestedAgain) {
    const VoiceInformation_V2 a = Serve("Alto.voice", "1.0.0", "");
    service.files["Alto.voice"].status = 404;
    const SpeakerInformation_V2 speaker = SpeakerOf("Alto", {a});
    manager->DownloadVoice(speaker, a);
    ASSERT_TRUE(PumpUntil([&] { return listener.events.size() == 1; }));
    service.server.ClearRequests();
    service.files["Alto.voice"].status = 200;
    manager->DownloadVoice(speaker, a);
    ASSERT_TRUE(PumpUntil([&] { return listener.events.size() == 2; }));
    EXPECT_EQ(listener.events.back(), "downloaded Alto.voice 1.0.0");
    EXPECT_TRUE(IsVoiceInstalled(a, 1));
}

TEST_F(VoiceDownloadTest, PicturesAreFetchedOnceAndAFailedOneIsNotFetchedAgain) {
    const VoiceInformation_V2 a = Serve("Alto.voice", "1.0.0", "");
    SpeakerInformation_V2 alto = SpeakerOf("Alto", {a});
    // The query is sent to the server but does not become part of the saved file name, and the
    // part after # is not sent.
    alto.imageUrl = juce::String(service.server.Address()) + "/files/alto.png?size=2#top";
    service.files["alto.png"] = {"png bytes"};
    SpeakerInformation_V2 broken = SpeakerOf("Bass", {Serve("Bass.voice", "1", "")});
    broken.imageUrl = juce::String(service.server.Address()) + "/files/bass.png";
    // A speaker without voices gets no picture fetched, and neither does the one of kind 2 below.
    SpeakerInformation_V2 voiceless = SpeakerOf("Mute", {});
    voiceless.imageUrl = juce::String(service.server.Address()) + "/files/mute.png";
    SpeakerInformation_V2 talker = alto;
    talker.kind = 2;

    manager->DownloadSpeakerImages({alto, broken, voiceless, talker});
    // bass.png is not among the served files, so its fetch ends in a 404; waiting for two events
    // covers that one as well.
    ASSERT_TRUE(PumpUntil([&] { return listener.events.size() == 2; }));
    EXPECT_EQ(service.FilesFetched(), (std::vector<std::string>{"alto.png?size=2", "bass.png"}));
    EXPECT_EQ(voices.getFile().getChildFile("Alto").getChildFile("alto.png").loadFileAsString(), "png bytes");
    EXPECT_FALSE(voices.getFile().getChildFile("Bass").getChildFile("bass.png.tmp").exists());

    service.server.ClearRequests();
    // Neither picture is asked for a second time: one is on disk already, and the other has failed
    // once with this manager.
    manager->DownloadSpeakerImages({alto, broken, voiceless});
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(service.FilesFetched().empty());
    EXPECT_EQ(listener.events.size(), 2u);
}

TEST_F(VoiceDownloadTest, AManagerDestroyedMidTransferCallsNobodyAndInstallsNothing) {
    const VoiceInformation_V2 a = Serve("Alto.voice", "1.0.0", "", 200000);
    // About 200 pieces with 10 ms between them keep the transfer running long enough to be cut off
    // in the middle.
    service.files["Alto.voice"].pieceBytes = 1000;
    service.files["Alto.voice"].pauseMs = 10;
    manager->DownloadVoice(SpeakerOf("Alto", {a}), a);
    const juce::File partial = InstallFolder(a).getChildFile("Alto.voice.tmp");
    // Bytes in the .tmp file prove that the transfer is under way before the manager goes.
    ASSERT_TRUE(PumpUntil([&] { return partial.getSize() > 0; }));
    manager.reset();
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(listener.events.empty());
    // Unlike after a failed download, the partial file stays behind; its .tmp name keeps it from
    // counting as installed.
    EXPECT_TRUE(partial.exists());
    EXPECT_FALSE(IsVoiceInstalled(a, 1));
}

// The click that starts a download returns while the service has not yet named the
// addresses; the voice counts as on its way meanwhile.
TEST_F(VoiceDownloadTest, AVoiceDownloadClickNeverWaitsForTheService) {
    const VoiceInformation_V2 a = Serve("Alto.voice", "1.0.0", "alto.dll");
    // Must be set before the click, or the address could be answered before the latch closes.
    service.holdAddresses = true;
    const auto start = std::chrono::steady_clock::now();
    manager->DownloadVoice(SpeakerOf("Alto", {a}), a);
    const auto clickMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The latch still holding is the actual check. The measured time is merely recorded, so a slow
    // machine does not fail the test.
    EXPECT_TRUE(service.addressLatch.IsHolding());
    RecordProperty("voice_download_click_ms", static_cast<int>(clickMs));
    EXPECT_TRUE(manager->GetVoiceDownloadState(a));
    service.addressLatch.Open();
    ASSERT_TRUE(PumpUntil([&] { return !listener.events.empty(); }));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"downloaded Alto.voice 1.0.0"}));
}

// Voice files and pictures come over HTTPS only (plain HTTP to this machine aside):
// an address naming another host over HTTP is refused and never fetched.
TEST_F(VoiceDownloadTest, AnHttpAddressOfAnotherHostIsNeverFetched) {
    LocalHttpServer foreign([](const SeenRequest&) {
        ServerReply reply;
        reply.body = "not from the service";
        return reply;
    }, 2);
    const VoiceInformation_V2 a = Serve("Alto.voice", "1.0.0", "");
    // The signed answer still comes from the service, but the address in it points to the other
    // server.
    service.addressHost = foreign.Address();
    service.server.ClearRequests();
    manager->DownloadVoice(SpeakerOf("Alto", {a}), a);
    ASSERT_TRUE(PumpUntil([&] { return !listener.events.empty(); }));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"failed Alto.voice 1.0.0"}));

    SpeakerInformation_V2 alto = SpeakerOf("Alto", {a});
    // A picture's address comes straight from the speaker record, without an address request, so
    // it is checked as a second way in.
    alto.imageUrl = juce::String(foreign.Address()) + "/files/alto.png";
    manager->DownloadSpeakerImages({alto});
    EXPECT_FALSE(manager->GetVoiceDownloadState(a));
    // A forbidden fetch would need a moment to arrive, so the loop runs on before the other
    // server's list is read.
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(foreign.Requests().empty());
    EXPECT_FALSE(IsVoiceInstalled(a, 1));
}

// A window closed right after the click lets go of its manager and client while the
// service has not yet named the addresses: the request ends, nobody is called.
TEST_F(VoiceDownloadTest, AClientLetGoRightAfterAClickEndsItsRequestAndCallsNobody) {
    const VoiceInformation_V2 a = Serve("Alto.voice", "1.0.0", "");
    service.holdAddresses = true;
    service.server.ClearRequests();
    manager->DownloadVoice(SpeakerOf("Alto", {a}), a);
    // Waits until the address request is really held at the server, so that the manager and client
    // are let go with a request in flight.
    ASSERT_TRUE(PumpUntil([&] { return service.addressLatch.Waiting() == 1; }));
    manager.reset();
    client.reset();
    // Still holding means that neither reset waited for the service's answer.
    EXPECT_TRUE(service.addressLatch.IsHolding());
    // The answer now goes out with nobody left to receive it, and the loop runs on to catch any
    // late call to the listener.
    service.addressLatch.Open();
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_FALSE(IsVoiceInstalled(a, 1));
}

}  // namespace cantelo
