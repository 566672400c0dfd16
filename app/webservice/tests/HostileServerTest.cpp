/*
 * Puts the client and the news list before a server that redirects, trickles its body or never
 * answers, and checks that they refuse, give up in time or stop when closed. A table of calls
 * sends each kind of service request through the same redirect tests. GoodAnswer supplies what
 * each call would accept, so a refusal comes from the redirect and not from a bad answer. The
 * address rules behind this are also tested directly, without a server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/webservice/FermataApiClient.h"
#include "app/webservice/NewsList.h"
#include "app/webservice/WebAddresses.h"
#include "app/webservice/tests/ServiceLatch.h"
#include "app/webservice/tests/SignedReplies.h"

namespace cantelo {

using service_test::SignedReply;

namespace {

constexpr const char* kHostileEditorAnswer = R"({"download_url":"https://127.0.0.1:1/l","editor":{"version":"2.0"}})";

class HostileServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_test::UseTemporaryConfigFolder(); }
};

ServerReply RedirectTo(const std::string& location) {
    ServerReply reply;
    reply.status = 302;
    reply.headers = {{"Location", location}};
    return reply;
}

// Every request the programs make of the service, each against the server at base.
struct ServiceCall {
    const char* what;
    // A plain function pointer: each call builds its own client or list from the base address, so
    // nothing carries over from one row to the next.
    bool (*succeeds)(const std::string& base);
};

bool UpdateCheckSucceeds(const std::string& base) {
    FermataApiClient client(juce::URL(base + "/api/v1"), service_test::ResponseKeyList());
    juce::String version;
    return client.FetchLatestEditorInfo(version) == kServiceSuccess;
}

bool VoiceAddressArrives(const std::string& base) {
    FermataApiClient client(juce::URL(base + "/api/v1"), service_test::ResponseKeyList());
    // Only asks whether an address came back; an empty one stands for every kind of failure.
    return !client.RequestVoiceDownload("voicefiles", "Alto.voice", "1").isEmpty();
}

bool CatalogueArrives(const std::string& base) {
    FermataApiClient client(juce::URL(base + "/api/v1"), service_test::ResponseKeyList());
    juce::String text;
    return client.FetchVoiceCatalogue(text) == kServiceSuccess;
}

bool NewsArrive(const std::string& base) {
    NewsList news("user", "secret");
    return news.FetchNews(base + "/api/v1", "NWSinger");
}

const ServiceCall kServiceCalls[] = {
    {"update check", UpdateCheckSucceeds},
    {"voice address", VoiceAddressArrives},
    {"voice catalogue", CatalogueArrives},
    {"news", NewsArrive},
};

// The answer each call accepts, signed for the request that asked.
ServerReply GoodAnswer(const SeenRequest& request) {
    if (request.target.find("/editors/") != std::string::npos) return SignedReply(request, kHostileEditorAnswer);
    if (request.target.find("/voicefiles/") != std::string::npos)
        return SignedReply(request, "https://127.0.0.1:1/Alto.voice");
    if (request.target.find("/voices/") != std::string::npos) return SignedReply(request, "[]");
    ServerReply news;
    news.body = "[]";
    return news;
}

}  // namespace

TEST_F(HostileServerTest, ARedirectToAnotherHostIsRefusedAndSendsItNothing) {
    // This server would answer correctly, so a client that followed the redirect would succeed and
    // fail the test.
    LocalHttpServer foreign([](const SeenRequest& r) { return GoodAnswer(r); }, 2);
    LocalHttpServer service([&](const SeenRequest& r) { return RedirectTo(foreign.Address() + r.target); });
    for (const auto& call : kServiceCalls) {
        EXPECT_FALSE(call.succeeds(service.Address())) << call.what;
        // Exactly one request also means that the refused redirect was not tried again.
        EXPECT_EQ(service.Requests().size(), 1u) << call.what;
        EXPECT_TRUE(foreign.Requests().empty()) << call.what << " reached the other host";
        // Starts the next call from zero, as the counts above are per call.
        service.ClearRequests();
    }
}

TEST_F(HostileServerTest, ARedirectWithinTheServiceIsFollowed) {
    LocalHttpServer service([](const SeenRequest& r) {
        // Tested first, so a request that was already redirected gets its answer instead of being
        // sent round again.
        if (r.target.rfind("/moved", 0) == 0) return GoodAnswer(r);
        return RedirectTo("/moved" + r.target);
    });
    for (const auto& call : kServiceCalls) {
        EXPECT_TRUE(call.succeeds(service.Address())) << call.what;
        const auto requests = service.Requests();
        ASSERT_EQ(requests.size(), 2u) << call.what;
        // The second request has to carry the program's own header lines as well, not just the new
        // path.
        EXPECT_FALSE(requests[1].Header("NW-App-UUID").empty()) << call.what;
        service.ClearRequests();
    }
}

TEST_F(HostileServerTest, ABodyTrickledSlowerThanTheDeadlineEndsTheRequestWithinIt) {
    constexpr int kTrickledBytes = 6000;
    // 6000 bytes in pieces of 15 are 400 pieces, and with 100 ms for each that makes 40000 ms.
    constexpr int kWholeBodyMs = kTrickledBytes / 15 * 100;  // four times the deadline
    LocalHttpServer service([](const SeenRequest& r) {
        // Blanks before a JSON object are allowed, and the signature covers them, so this body
        // would be accepted if it were waited for. Only the time it takes can end the request.
        ServerReply reply = SignedReply(r, std::string(kTrickledBytes, ' ') + kHostileEditorAnswer);
        reply.pieceBytes = 15;
        reply.pauseMs = 100;  // 150 bytes a second
        return reply;
    });
    const auto start = std::chrono::steady_clock::now();
    FermataApiClient client(juce::URL(service.Address() + "/api/v1"), service_test::ResponseKeyList());
    juce::String version;
    EXPECT_EQ(client.FetchLatestEditorInfo(version), kServiceReadFailed);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Well before the body could have been whole: the deadline cut it.
    EXPECT_LT(took.count(), kWholeBodyMs / 2);
    RecordProperty("trickled_request_ms", static_cast<int>(took.count()));
    std::printf("trickled request ended after %lld ms\n", static_cast<long long>(took.count()));
}

// Covers both sides of the rule: HTTPS to any host in any letter case, and plain HTTP only to the
// two local names. The other rows are refused for their form, such as a user part, a missing host,
// a blank or a port that is no number.
TEST(WebAddresses, OnlyHttpsLeavesThisMachine) {
    const struct {
        const char* address;
        bool fetchable;
    } cases[] = {
        {"https://files.example/v/Alto.voice?sig=1", true},
        {"HTTPS://files.example:8443/a", true},
        {"http://127.0.0.1:9/a.bin", true},
        {"http://localhost/a.bin", true},
        {"http://files.example/a.bin", false},
        {"http://127.0.0.2:9/a.bin", false},
        {"http://127.0.0.1@files.example/a.bin", false},
        {"https://files.example@127.0.0.1/", false},
        {"ftp://files.example/a", false},
        {"file:///etc/passwd", false},
        {"https:///a", false},
        {"https://files.example/a b", false},
        {"https://files.example:x/", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsFetchableAddress(c.address), c.fetchable) << c.address;
}

TEST(WebAddresses, ARedirectStaysOnItsOriginOrNamesAnother) {
    const struct {
        const char* from;
        const char* location;
        const char* target;
        bool sameOrigin;
    } cases[] = {
        {"https://s.example/api/v1/x", "/api/v1/y", "https://s.example:443/api/v1/y", true},
        {"https://s.example/api/v1/x", "https://S.example:443/z", "https://S.example:443/z", true},
        {"https://s.example/api/v1/x", "https://other.example/z", "https://other.example/z", false},
        {"https://s.example/api/v1/x", "http://s.example/z", "http://s.example/z", false},
        {"https://s.example/api/v1/x", "https://s.example:444/z", "https://s.example:444/z", false},
        {"https://s.example/api/v1/x", "//other.example/z", "", false},
        {"https://s.example/api/v1/x", "z", "", false},
    };
    for (const auto& c : cases) {
        const juce::String target = RedirectTarget(c.from, c.location);
        EXPECT_EQ(target, juce::String(c.target)) << c.location;
        // An empty target is tested for first, so a refused Location never counts as the same
        // origin.
        EXPECT_EQ(target.isNotEmpty() && OriginOf(target) == OriginOf(c.from), c.sameOrigin) << c.location;
    }
}

// A client let go while a request of a closed window still waits for a silent service
// ends that request at once instead of waiting for its deadline.
TEST_F(HostileServerTest, ClosingTheClientEndsTheRequestInFlightAtOnce) {
    // Gives up well before the request's own deadline: a request that ended only at that
    // deadline, or with the answer, finds it no longer holding.
    ServiceLatch latch(std::chrono::milliseconds(FermataApiClient::kRequestTimeOutMs / 2));
    LocalHttpServer service([&latch](const SeenRequest&) {
        latch.Wait();
        ServerReply reply;
        reply.silent = true;
        return reply;
    });
    FermataApiClient client(juce::URL(service.Address() + "/api/v1"), service_test::ResponseKeyList());
    std::atomic<int> outcome{-1};
    std::thread request([&] {
        juce::String version;
        outcome = client.FetchLatestEditorInfo(version);
    });
    // Waits up to 2500 * 2 ms = 5 s for the request to reach the handler. Closing any earlier
    // could end a request that was never in flight, and the test would show nothing.
    for (int i = 0; i < 2500 && latch.Waiting() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(service.Requests().size(), 1u);
    // The clock starts only once the request is waiting, so the recorded time covers just the
    // closing and the join.
    const auto start = std::chrono::steady_clock::now();
    client.Close();
    request.join();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Still holding means the server has not let go, so it was Close that ended the request.
    EXPECT_TRUE(latch.IsHolding());
    EXPECT_NE(outcome.load(), kServiceSuccess);
    RecordProperty("closed_request_ms", static_cast<int>(took.count()));
    juce::String version;
    // Closing is final: a later request fails too, and the unchanged count below shows that it
    // never reached the server.
    EXPECT_NE(client.FetchLatestEditorInfo(version), kServiceSuccess);
    EXPECT_EQ(service.Requests().size(), 1u);
    // Releases the handler that is still waiting, so the server need not wait for the latch to
    // give up by itself.
    latch.Open();
}

}  // namespace cantelo
