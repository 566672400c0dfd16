// The content against the tests' web service on 127.0.0.1: the news fetched off the
// message thread.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "app/common/Config.h"
#include "app/news/NewsInfoButton.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/webservice/NewsList.h"
#include "app/webservice/tests/LocalHttpServer.h"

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
    }

    void TearDown() override {
        Config::GetInstance().SetWebSiteURL({});
        server.reset();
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
        reply.status = 404;
        reply.body = "not here";
        return reply;
    }

    std::atomic<bool> silent{false};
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
    TestWindow::Pump(200);
    EXPECT_GE(server->Requests().size(), 3u);
}

