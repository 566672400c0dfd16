/*
 * Drives the catalogue fetch against a local HTTP server: filling and saving a catalogue, keeping
 * the saved one through bad answers, sharing one request among receivers, and ending promptly when
 * destroyed. Answers reach their receivers on the message thread, which is the test's own, so the
 * tests run the dispatch loop while they wait. The fixture's Fill returns how often the catalogue
 * was filled, and the tests use that count to tell which sources delivered.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "app/voicelibrary/SavedVoiceCatalogue.h"
#include "app/voicelibrary/VoiceCatalogueFetch.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/webservice/tests/SignedReplies.h"

namespace cantelo {

namespace {

const std::string kTwoSpeakers = R"([
  {"voices":{"name":"Lib A","type":{"id":1},"language":{"name":"ja"},"image":"http://h/a.png",
             "speaker":{"name":"Anna"},"voicefiles":[{"name":"Anna.voice","version":"1.0","hash":"h1"}]}},
  {"voices":{"name":"Lib B","type":{"id":1},"language":{"name":"en"},
             "speaker":{"name":"Ben"},"voicefiles":[{"name":"Ben.voice","version":"2.0","hash":"h2"}]}}])";

class CatalogueFetchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_test::UseTemporaryConfigFolder(); }
    void SetUp() override { voices.getFile().createDirectory(); }
    void TearDown() override { voices.getFile().deleteRecursively(); }

    // The root is set before any fill, because each voice read takes its own copy of the roots.
    VoiceCatalogue NewCatalogue() const {
        VoiceCatalogue catalogue;
        catalogue.installRoots.entries[0] = voices.getFile().getFullPathName();
        return catalogue;
    }
    // Starts an owner's fill against the address and lets the message thread run until
    // the fetch has ended and its answer, if any, has been handed over.
    int Fill(VoiceCatalogue& catalogue, const std::string& address) {
        // Locals are destroyed in reverse order, so the updater, whose callback refers to fills,
        // goes before both fills and the fetch.
        VoiceCatalogueFetch fetch;
        int fills = 0;
        VoiceCatalogueUpdater updater(catalogue, voices.getFile(), [&] { ++fills; });
        updater.Start(fetch, juce::URL(address + "/api/v1"), service_test::ResponseKeyList());
        // At most 1500 turns of 10 ms, about 15 seconds, so a fetch that never ends cannot hang
        // the test.
        for (int waited = 0; waited < 15000 && !fetch.HasFinished(); waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        // The fetch can have ended while its answer is still queued for this thread; these further
        // 50 ms let it be delivered.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        return fills;
    }

    // Declared first, so JUCE is up before the other members and is shut down after them.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile voices;
};

std::vector<juce::String> SpeakerNames(const VoiceCatalogue& catalogue) {
    std::vector<juce::String> names;
    for (const auto& speaker : catalogue.speakers) names.push_back(speaker.speakerName);
    return names;
}

}  // namespace

TEST_F(CatalogueFetchTest, TheSignedAnswerFillsTheCatalogueAndIsReadBackWithoutTheService) {
    {
        LocalHttpServer server([](const SeenRequest& r) { return service_test::SignedReply(r, kTwoSpeakers); });
        VoiceCatalogue catalogue = NewCatalogue();
        // Nothing is saved yet, so the one fill is the service's answer.
        EXPECT_EQ(Fill(catalogue, server.Address()), 1);
        EXPECT_EQ(SpeakerNames(catalogue), (std::vector<juce::String>{"Anna", "Ben"}));
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(server.Requests()[0].target, "/api/v1/voices/");
        // The reader handed the catalogue's root down to the voice itself.
        EXPECT_EQ(catalogue.speakers[0].voices[0].installRoots.entries[0], voices.getFile().getFullPathName());
    }
    // The server is gone with its block, so the restarted catalogue can only be filled from the
    // file the first fill saved.
    VoiceCatalogue restarted = NewCatalogue();
    EXPECT_EQ(Fill(restarted, "http://127.0.0.1:1"), 1);
    EXPECT_EQ(SpeakerNames(restarted), (std::vector<juce::String>{"Anna", "Ben"}));
    // A tree made from Ben's voice, as a song would hold it, must lead back to an entry of the
    // reread catalogue.
    EXPECT_TRUE(FindVoiceInformation(restarted, CreateVoiceInformationTree(restarted.speakers[1].voices[0], "Ben", "en")));
}

TEST_F(CatalogueFetchTest, AnUnsignedFailedOrMalformedAnswerChangesNothing) {
    ASSERT_TRUE(SaveVoiceCatalogue(voices.getFile(), kTwoSpeakers));
    // The exact text is kept, so that even a rewrite with the same speakers in another form would
    // show.
    const juce::String saved = voices.getFile().getChildFile(kSavedVoiceCatalogueName).loadFileAsString();
    struct Case {
        const char* what;
        std::function<ServerReply(const SeenRequest&)> reply;
    };
    // The first two answers carry a valid empty list, which would clear the catalogue if accepted,
    // so only the missing signature and the status can refuse them. The last two are signed with
    // status left alone, so their content must be what refuses them.
    const Case cases[] = {
        {"unsigned", [](const SeenRequest&) { ServerReply r; r.body = "[]"; return r; }},
        {"status 500", [](const SeenRequest& r) { auto reply = service_test::SignedReply(r, "[]"); reply.status = 500; return reply; }},
        {"signed, but an object", [](const SeenRequest& r) { return service_test::SignedReply(r, R"({"voices":{}})"); }},
        {"signed, but no JSON", [](const SeenRequest& r) { return service_test::SignedReply(r, "[{"); }},
    };
    for (const auto& c : cases) {
        LocalHttpServer server(c.reply);
        VoiceCatalogue catalogue = NewCatalogue();
        EXPECT_EQ(Fill(catalogue, server.Address()), 1) << c.what;  // the saved answer only
        EXPECT_EQ(SpeakerNames(catalogue), (std::vector<juce::String>{"Anna", "Ben"})) << c.what;
        EXPECT_EQ(voices.getFile().getChildFile(kSavedVoiceCatalogueName).loadFileAsString(), saved) << c.what;
    }
}

TEST_F(CatalogueFetchTest, OneFetchServesEveryReceiverAndAReceiverLetGoIsNotCalled) {
    LocalHttpServer server([](const SeenRequest& r) { return service_test::SignedReply(r, kTwoSpeakers); });
    VoiceCatalogueFetch fetch;
    int first = 0, second = 0, dropped = 0;
    // The receivers are shared pointers held by the test; letting go of one is how an owner
    // withdraws from the fetch.
    auto one = std::make_shared<VoiceCatalogueFetch::Receiver>([&](const juce::String&) { ++first; });
    auto two = std::make_shared<VoiceCatalogueFetch::Receiver>([&](const juce::String&) { ++second; });
    auto gone = std::make_shared<VoiceCatalogueFetch::Receiver>([&](const juce::String&) { ++dropped; });
    const juce::URL base(server.Address() + "/api/v1");
    fetch.Request(base, service_test::ResponseKeyList(), one);
    fetch.Request(base, service_test::ResponseKeyList(), gone);
    // Let go after its request but before this thread dispatches anything, so the answer cannot
    // have been delivered to it yet.
    gone.reset();
    for (int waited = 0; waited < 10000 && first == 0; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    // Asked for only after the first receiver has its answer, so this one must be served from the
    // answer already fetched; the single request counted below proves it.
    fetch.Request(base, service_test::ResponseKeyList(), two);
    // Long enough for the second receiver's call, and for a wrong call to the dropped one to show
    // up.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(server.Requests().size(), 1u);
}

// The program's exit destroys the fetch whenever it comes, even before the fetch's
// thread has begun; the service here never answers, so only closing the request ends it.
TEST_F(CatalogueFetchTest, AFetchDestroyedAtOnceEndsRatherThanWaitingOutItsDeadline) {
    LocalHttpServer server([](const SeenRequest&) {
        ServerReply reply;
        reply.silent = true;
        return reply;
    });
    auto receiver = std::make_shared<VoiceCatalogueFetch::Receiver>([](const juce::String&) {});
    // Repeated because the moment of destruction falls differently against the start of the
    // fetch's thread each time.
    for (int round = 0; round < 10; ++round) {
        // The fetch is destroyed as the lambda returns, right after its request. Running that on
        // another thread lets the test put a limit on it; if the limit is missed, the future's
        // destructor still waits for the lambda to end.
        auto ended = std::async(std::launch::async, [&] {
            VoiceCatalogueFetch fetch;
            fetch.Request(juce::URL(server.Address() + "/api/v1"), service_test::ResponseKeyList(), receiver);
        });
        // Half the silent service's time-out (10 s), far above what closing takes.
        ASSERT_EQ(ended.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "round " << round;
    }
}

TEST(SavedVoiceCatalogue, AFileBeyondTheBoundIsNotRead) {
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const juce::File file = folder.getFile().getChildFile(kSavedVoiceCatalogueName);
    {
        juce::FileOutputStream out(file);
        // Blanks up to the bound and then an empty list make a file two bytes too long. Leading
        // blanks are valid JSON, so only the size can be the reason for refusing it.
        out.writeRepeatedByte(' ', static_cast<size_t>(kMaxSavedVoiceCatalogueBytes));
        out << "[]";
    }
    VoiceCatalogue catalogue;
    // One speaker is put in beforehand, to show that a refused read leaves the catalogue as it
    // was.
    catalogue.speakers.resize(1);
    EXPECT_FALSE(ReadSavedVoiceCatalogue(folder.getFile(), catalogue));
    EXPECT_EQ(catalogue.speakers.size(), 1u);
    // A file that does not exist is refused in the same way.
    file.deleteFile();
    EXPECT_FALSE(ReadSavedVoiceCatalogue(folder.getFile(), catalogue));
    folder.getFile().deleteRecursively();
}

}  // namespace cantelo
