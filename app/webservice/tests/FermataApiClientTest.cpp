/*
 * Runs the client against a local HTTP server whose handler signs, spoils or delays each answer,
 * then compares the reported outcome with the one expected. The handler sees the request before it
 * answers, so it can sign for that request's own value. The same server records what arrived,
 * which lets the tests check header lines, request values and counts. Two tests count the requests
 * being handled at one moment to show that threads sharing a client are served one after another.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "app/webservice/FermataApiClient.h"
#include "app/webservice/tests/SignedReplies.h"

namespace cantelo {

using service_test::SignedReply;

namespace {

const std::string kEditorAnswer = R"({"download_url":"http://127.0.0.1:1/link","editor":{"version":"2.0.0.0"}})";

std::unique_ptr<FermataApiClient> ClientFor(const LocalHttpServer& server) {
    return std::make_unique<FermataApiClient>(juce::URL(server.Address() + "/api/v1"),
                                              service_test::ResponseKeyList());
}

class ClientTest : public ::testing::Test {
protected:
    // googletest calls this once, before the first test of the suite, so the tests share the
    // folder it sets up.
    static void SetUpTestSuite() { service_test::UseTemporaryConfigFolder(); }
};

// What the server does with a signed request, and the outcome the client reports.
struct AnswerCase {
    const char* what;
    std::function<ServerReply(const SeenRequest&)> reply;
    int outcome;
};

// Drops the headers the reply already had, so the given one stands alone. The reply is taken by
// value, which leaves a caller's own copy intact.
ServerReply WithHeader(ServerReply reply, const std::string& name, const std::string& value) {
    reply.headers.clear();
    reply.headers.emplace_back(name, value);
    return reply;
}

}  // namespace

// Each case changes one thing about a good answer. A row therefore shows which check catches that
// change, and the version must stay empty unless the outcome is success.
TEST_F(ClientTest, AcceptsAnAnswerOnlyWhenSignedForItsOwnRequest) {
    std::vector<AnswerCase> cases;
    for (int key = 0; key < 5; ++key)
        cases.push_back({"signed with one of the five keys",
                         [key](const SeenRequest& r) { return SignedReply(r, kEditorAnswer, key); }, 0});
    cases.push_back({"no signature", [](const SeenRequest& r) {
                         ServerReply reply = SignedReply(r, kEditorAnswer);
                         reply.headers.clear();
                         return reply;
                     }, kServiceNotSigned});
    // HTTP header names do not depend on letter case, so the signature must be found under this
    // spelling too.
    cases.push_back({"header name in other letter case", [](const SeenRequest& r) {
                         const ServerReply reply = SignedReply(r, kEditorAnswer);
                         return WithHeader(reply, "nw-auth", reply.headers.front().second);
                     }, kServiceSuccess});
    cases.push_back({"signed for another request value", [](const SeenRequest& r) {
                         // 32 bytes in Base64 make 44 characters, the same length as a real
                         // request value. The signature is correctly made with a known key and
                         // fails only because it belongs to another request.
                         const std::string other = juce::Base64::toBase64(std::string(32, 'r').data(), 32).toStdString();
                         return WithHeader(SignedReply(r, kEditorAnswer), "NW-Auth",
                                           service_test::SignatureFor(kEditorAnswer, service_test::kResponseKeys[0], other));
                     }, kServiceNotSigned});
    // The right signature, cut short or run on: only all of it, and nothing more, signs.
    for (const int kept : {0, 1, 16, 31, 33}) {
        cases.push_back({"the right signature of another length",
                         [kept](const SeenRequest& r) {
                             ServerReply reply = SignedReply(r, kEditorAnswer);
                             juce::MemoryOutputStream decoded;
                             EXPECT_TRUE(juce::Base64::convertFromBase64(decoded, reply.headers.front().second));
                             juce::MemoryBlock signature = decoded.getMemoryBlock();
                             EXPECT_EQ(signature.getSize(), 32u);
                             // The second argument zeroes what is added, so for 33 the extra byte
                             // is a known 0 and the 32 before it still match.
                             signature.setSize(static_cast<size_t>(kept), true);
                             reply.headers.front().second =
                                 juce::Base64::toBase64(signature.getData(), signature.getSize()).toStdString();
                             return reply;
                         },
                         kServiceNotSigned});
    }
    cases.push_back({"a character outside Base64", [](const SeenRequest& r) {
                         ServerReply reply = SignedReply(r, kEditorAnswer);
                         reply.headers.front().second[5] = '*';
                         return reply;
                     }, kServiceNotSigned});
    // The signature covers the right body and the right request value; only the key is not one the
    // client was given.
    cases.push_back({"signed by an unknown key", [](const SeenRequest& r) {
                         return WithHeader(SignedReply(r, kEditorAnswer), "NW-Auth",
                                           service_test::SignatureFor(kEditorAnswer, std::string(64, '7'), r.Header("NW-Auth")));
                     }, kServiceNotSigned});
    // The signature stays good, so the status alone decides. 201 also reports success in HTTP, yet
    // only 200 is accepted.
    for (const int status : {201, 304})
        cases.push_back({"a status other than 200", [status](const SeenRequest& r) {
                             ServerReply reply = SignedReply(r, kEditorAnswer);
                             reply.status = status;
                             return reply;
                         }, kServiceBadStatus});
    // The signature was made over the whole body before its last 10 bytes were dropped. The
    // outcome is the failed signature, not a failed read, because the bytes that did arrive are
    // what gets checked.
    cases.push_back({"a body shorter than announced (signed whole)", [](const SeenRequest& r) {
                         ServerReply reply = SignedReply(r, kEditorAnswer);
                         reply.announced = static_cast<int64_t>(kEditorAnswer.size());
                         reply.body.resize(kEditorAnswer.size() - 10);
                         return reply;
                     }, kServiceNotSigned});
    cases.push_back({"a body announced far beyond the bound (never allocated)", [](const SeenRequest& r) {
                         ServerReply reply = SignedReply(r, kEditorAnswer);
                         // This announces 2^40 bytes, one tebibyte, while the body sent stays
                         // small. The announced length alone must be enough to refuse it.
                         reply.announced = int64_t{1} << 40;
                         return reply;
                     }, kServiceReadFailed});
    cases.push_back({"no length: read to its end and verified", [](const SeenRequest& r) {
                         ServerReply reply = SignedReply(r, kEditorAnswer);
                         reply.sendLength = false;
                         return reply;
                     }, kServiceSuccess});
    // The signature is good here, so this row gets past that check and reaches the parser.
    cases.push_back({"signed, but no JSON", [](const SeenRequest& r) { return SignedReply(r, "<html>"); },
                     kServiceNotJson});

    // One server serves all the cases; this handler is only a placeholder until the loop sets the
    // first one.
    LocalHttpServer server([](const SeenRequest&) { return ServerReply{}; });
    for (const auto& c : cases) {
        server.SetHandler(c.reply);
        auto client = ClientFor(server);
        juce::String version;
        EXPECT_EQ(client->FetchLatestEditorInfo(version), c.outcome) << c.what;
        EXPECT_EQ(version, c.outcome == 0 ? juce::String("2.0.0.0") : juce::String()) << c.what;
    }
}

// Relies on nothing listening on port 1 of this machine.
TEST_F(ClientTest, ARefusedConnectionIsOutcomeThree) {
    FermataApiClient client(juce::URL("http://127.0.0.1:1/api/v1"), service_test::ResponseKeyList());
    juce::String version;
    EXPECT_EQ(client.FetchLatestEditorInfo(version), kServiceConnectionFailed);
}

// The server signs with key 2 and the client holds a single altered form of that key, so no other
// key can make the answer pass. Upper case is still the same key and must match. The others are
// two digits short, two digits long, or hold a letter that is no hexadecimal digit.
TEST_F(ClientTest, KeysThatAreNoHexadecimalKeyNeverMatch) {
    LocalHttpServer server([](const SeenRequest& r) { return SignedReply(r, kEditorAnswer, 2); });
    const juce::String good = service_test::kResponseKeys[2];
    for (const juce::String& key : {good.toUpperCase(), good.dropLastCharacters(2), good + "00",
                                    good.replaceCharacter('5', 'g')}) {
        FermataApiClient client(juce::URL(server.Address() + "/api/v1"), juce::StringArray(key));
        juce::String version;
        EXPECT_EQ(client.FetchLatestEditorInfo(version), key == good.toUpperCase() ? 0 : kServiceNotSigned) << key;
    }
}

// Makes 1000 requests and checks each for its header lines, then all of them together for repeated
// request values.
TEST_F(ClientTest, SendsItsThreeHeaderLinesInOrderWithAFreshRequestValue) {
    LocalHttpServer server([](const SeenRequest& r) { return SignedReply(r, "http://127.0.0.1:1/file.bin"); });
    // Eight clients side by side (each request waits about 100 ms in JUCE's transfer loop).
    constexpr int kClients = 8;
    // Has to be a multiple of kClients, since each thread makes kRequests / kClients requests:
    // 1000 / 8 = 125. With a remainder fewer would be sent and the count below would fail.
    constexpr int kRequests = 1000;
    std::vector<std::thread> askers;
    for (int c = 0; c < kClients; ++c)
        askers.emplace_back([&] {
            // Each thread has a client of its own, because requests on a shared one would wait for
            // each other and lose the gain in time.
            auto client = ClientFor(server);
            for (int i = 0; i < kRequests / kClients; ++i)
                EXPECT_EQ(client->RequestVoiceDownload("voicefiles", "Alto.voice", "1.2.0").toString(false),
                          "http://127.0.0.1:1/file.bin");
        });
    for (auto& asker : askers) asker.join();
    // Read only after the joins, when no asker can add to the list any more.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), static_cast<size_t>(kRequests));
    std::set<std::string> values;
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, "/api/v1/voicefiles/Alto.voice/1.2.0/download");
        // Collects just these three names in the order received, so lines added by the HTTP layer
        // do not matter, while a missing, repeated or misplaced one of ours fails the comparison.
        std::vector<std::string> ours;
        for (const auto& [name, value] : request.headers)
            if (name == "NW-App-UUID" || name == "Content-Type" || name == "NW-Auth") ours.push_back(name);
        ASSERT_EQ(ours, (std::vector<std::string>{"NW-App-UUID", "Content-Type", "NW-Auth"}));
        // A UUID with hyphens has 32 digits and 4 hyphens.
        EXPECT_EQ(request.Header("NW-App-UUID").size(), 36u);
        EXPECT_EQ(request.Header("Content-Type"), "application/json");
        const std::string value = request.Header("NW-Auth");
        // 32 bytes take 11 groups of three, the last one padded, and so 11 * 4 = 44 characters.
        EXPECT_EQ(value.size(), 44u);
        values.insert(value);
    }
    // The set drops duplicates, so it holds 1000 values only if none was sent twice.
    EXPECT_EQ(values.size(), static_cast<size_t>(kRequests));
}

// Both threads share one client, which has to make the second request wait until the first is
// answered.
TEST_F(ClientTest, RequestsOfTwoThreadsNeverOverlap) {
    std::atomic<int> inFlight{0};
    std::atomic<bool> overlapped{false};
    LocalHttpServer server([&](const SeenRequest& r) {
        // The counter goes up on entry and down before the reply, so a value above 1 means another
        // request was inside the handler at the same time. The result is kept in a flag and
        // checked after the joins.
        const int now = ++inFlight;
        if (now > 1) overlapped = true;
        // Keeps the request in the handler long enough for one from the other thread to run into
        // it.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        --inFlight;
        return SignedReply(r, kEditorAnswer);
    });
    auto client = ClientFor(server);
    auto ask = [&] {
        for (int i = 0; i < 10; ++i) {
            juce::String version;
            EXPECT_EQ(client->FetchLatestEditorInfo(version), 0);
        }
    };
    std::thread first(ask);
    std::thread second(ask);
    first.join();
    second.join();
    EXPECT_EQ(server.Requests().size(), 20u);
    EXPECT_FALSE(overlapped.load());
}

// The same counting as above, but with three different calls, so a call that skipped the client's
// waiting would show up against the other two. Three threads of 6 requests give the 18 expected.
TEST_F(ClientTest, SignedRequestsOfEveryKindFromSeveralThreadsNeverOverlap) {
    std::atomic<int> inFlight{0};
    std::atomic<bool> overlapped{false};
    LocalHttpServer server([&](const SeenRequest& r) {
        const int now = ++inFlight;
        if (now > 1) overlapped = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        --inFlight;
        // The catalogue's target holds "/voices/" and a voice request's ends in "/download"; what
        // is left is the update check.
        if (r.target.find("/voices/") != std::string::npos) return SignedReply(r, "[]");
        if (r.target.find("/download") != std::string::npos) return SignedReply(r, "http://127.0.0.1:9/a.bin");
        return SignedReply(r, kEditorAnswer);
    });
    auto client = ClientFor(server);
    const std::function<void()> kinds[] = {
        [&] {
            juce::String version;
            EXPECT_EQ(client->FetchLatestEditorInfo(version), 0);
        },
        [&] {
            juce::String json;
            EXPECT_EQ(client->FetchVoiceCatalogue(json), 0);
        },
        [&] { EXPECT_FALSE(client->RequestVoiceDownload("voicefiles", "Alto.voice", "1").isEmpty()); },
    };
    std::vector<std::thread> threads;
    // Each thread keeps a reference to an array element, not a copy, so the array and the client
    // must live until the joins below.
    for (const auto& kind : kinds)
        threads.emplace_back([&kind] {
            for (int i = 0; i < 6; ++i) kind();
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(server.Requests().size(), 18u);
    EXPECT_FALSE(overlapped.load());
}

TEST_F(ClientTest, VoiceAddressesAreWebAddressesOnly) {
    struct Case {
        const char* body;
        const char* address;
    };
    const Case cases[] = {
        {"https://files.example/v/Alto.voice?sig=1", "https://files.example/v/Alto.voice?sig=1"},
        {"  http://127.0.0.1:9/a.bin\r\n", "http://127.0.0.1:9/a.bin"},
        {"http://files.example/v/Alto.voice", ""},
        {"http://127.0.0.2:9/a.bin", ""},
        {"https://127.0.0.1:9@files.example/a.bin", ""},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        LocalHttpServer server([&](const SeenRequest& r) { return SignedReply(r, c.body); });
        auto client = ClientFor(server);
        // With true the text includes the query, so losing "?sig=1" would fail the first row.
        EXPECT_EQ(client->RequestVoiceDownload("voicelibraries", "m.dll", "1").toString(true), c.address) << c.body;
    }
}

}  // namespace cantelo
