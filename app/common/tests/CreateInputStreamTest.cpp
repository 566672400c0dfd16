/*
 * Checks that CommonUtilities::CreateInputStream opens local files and web addresses and gives
 * null when there is nothing to open. The web case talks to a small server on a worker thread,
 * which hands out scripted replies in order, one per connection, and records each request. The
 * test thread reads those records only after joining the worker, so they need no lock.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <thread>

#include "app/common/CommonUtilities.h"

namespace cantelo {

namespace {

// A web server of ours on 127.0.0.1 that answers each connection with the next reply.
class LocalWebServer {
public:
    // Port 0 lets the system pick a free port, which Address() reads back. The thread starts in
    // the body because Serve() uses members that must all be constructed first.
    explicit LocalWebServer(juce::StringArray replies) : replies(std::move(replies)) {
        listening = listener.createListener(0, "127.0.0.1");
        if (listening) worker = std::thread([this] { Serve(); });
    }

    ~LocalWebServer() {
        // Closing comes before the join: a worker still waiting for a connection then gets null
        // and leaves Serve().
        listener.close();
        WaitUntilServed();
    }

    // After this the requests can be read.
    void WaitUntilServed() {
        // Without a prior close this blocks until every reply has been fetched, so a test must
        // make as many connections as it scripted replies.
        if (worker.joinable()) worker.join();
    }

    juce::String Address(const juce::String& path) const {
        return "http://127.0.0.1:" + juce::String(listener.getBoundPort()) + path;
    }

    bool listening = false;
    juce::StringArray requests;

private:
    void Serve() {
        for (const auto& reply : replies) {
            std::unique_ptr<juce::StreamingSocket> connection(listener.waitForNextConnection());
            if (connection == nullptr) return;
            requests.add(ReadRequest(*connection));
            connection->write(reply.toRawUTF8(), static_cast<int>(reply.getNumBytesAsUTF8()));
            connection->close();
        }
    }

    static juce::String ReadRequest(juce::StreamingSocket& connection) {
        juce::String request;
        char buffer[1024];
        while (!request.contains("\r\n\r\n")) {
            // A client silent for 5 seconds ends the loop, and the part read so far is recorded.
            if (connection.waitUntilReady(true, 5000) != 1) break;
            const int count = connection.read(buffer, sizeof buffer, false);
            if (count <= 0) break;
            request += juce::String::fromUTF8(buffer, count);
        }
        return request;
    }

    juce::StreamingSocket listener;
    juce::StringArray replies;
    std::thread worker;
};

// Each header passed in must end with its own CRLF. Bodies must be ASCII, since length() counts
// characters: "web text" gives 8.
juce::String Reply(const juce::String& statusLine, const juce::String& headers, const juce::String& body) {
    return "HTTP/1.1 " + statusLine + "\r\n" + headers + "Content-Length: " + juce::String(body.length()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

TEST(CreateInputStream, OpensALocalFile) {
    const juce::TemporaryFile temporary(".txt");
    temporary.getFile().replaceWithText("local text");
    auto stream = CommonUtilities::CreateInputStream(juce::URL(temporary.getFile()));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->readEntireStreamAsString(), "local text");
    EXPECT_EQ(CommonUtilities::CreateInputStream(juce::URL(temporary.getFile().getSiblingFile("missing.txt"))),
              nullptr);
}

TEST(CreateInputStream, ReadsAWebAddressFollowingARedirect) {
    LocalWebServer server({Reply("302 Found", "Location: /final\r\n", ""), Reply("200 OK", "", "web text")});
    ASSERT_TRUE(server.listening);
    auto stream = CommonUtilities::CreateInputStream(juce::URL(server.Address("/start")).withParameter("a", "b"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->readEntireStreamAsString(), "web text");
    stream.reset();
    server.WaitUntilServed();
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(server.requests[0].startsWith("GET /start?a=b ")) << server.requests[0];
    EXPECT_TRUE(server.requests[1].startsWith("GET /final ")) << server.requests[1];
}

TEST(CreateInputStream, NoStreamWhenNothingAnswers) {
    juce::StreamingSocket probe;
    ASSERT_TRUE(probe.createListener(0, "127.0.0.1"));
    const int port = probe.getBoundPort();
    // The port was free a moment ago and now has no listener, so a connection to it should be
    // refused.
    probe.close();
    EXPECT_EQ(CommonUtilities::CreateInputStream(juce::URL("http://127.0.0.1:" + juce::String(port) + "/")), nullptr);
}

}  // namespace cantelo
