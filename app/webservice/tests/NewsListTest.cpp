/*
 * Checks how news JSON becomes a list of items and how that list is fetched over HTTP. The first
 * tests feed parsed JSON or hand-built items straight to the list and its reading functions,
 * without a network. The NewsFeedTest cases start a local server per case, let the list fetch from
 * it, and compare the recorded request, the resulting items and the time taken. Cases sit in
 * tables whose first or display field labels a failed expectation.
 */
#include <gtest/gtest.h>

#include "app/webservice/NewsList.h"
#include "app/webservice/NewsReader.h"
#include "app/webservice/tests/SignedReplies.h"

namespace cantelo {

namespace {

juce::var ParsedNews(const std::string& json) {
    return juce::JSON::parse(juce::String(json));
}

class NewsFeedTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the configuration folder is already
    // redirected when the first fetch is made.
    static void SetUpTestSuite() { service_test::UseTemporaryConfigFolder(); }
};

}  // namespace

TEST(NewsItems, KeepTheItemsThisVersionShowsWithTheirDefaults) {
    struct Case {
        const char* what;
        std::string json;
        bool isList;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"an empty array", "[]", true, {}},
        {"not an array", R"({"id":1})", false, {}},
        {"no id, an element that is no object", R"([{"url":"u"}, 7, "text"])", true, {-1, -1, -1}},
        {"an id that is no integer", R"([{"id":"3"},{"id":2.5},{"id":4}])", true, {-1, -1, 4}},
        {"hidden after versions", R"([{"id":1,"hidden_after_this_version":"1.19.2.0"},
                                      {"id":2,"hidden_after_this_version":"1.19"},
                                      {"id":3,"hidden_after_this_version":"1.19.2.1"},
                                      {"id":4,"hidden_after_this_version":""},
                                      {"id":5,"hidden_after_this_version":"1.20"}])", true, {3, 4, 5}},
    };
    for (const auto& c : cases) {
        // A new list per case, so that items of the case before cannot pass for this one's.
        NewsList list("user", "pass");
        EXPECT_EQ(list.UpdateFromJson(ParsedNews(c.json)), c.isList) << c.what;
        std::vector<int> ids;
        for (const auto& item : list.GetItems()) ids.push_back(item.id);
        EXPECT_EQ(ids, c.ids) << c.what;
    }
}

TEST(NewsItems, ReadTheirFieldsAndSkipLocalesWithoutALanguageObject) {
    // Of the four locales two are expected to stay: T-plain has a string for its language and
    // T-none an empty object, so both drop out, while T-number stays with an empty language
    // because its name is not text.
    const NewsInformation news = ReadNewsInformation(ParsedNews(R"({
        "id": 12, "url": "https://example.org/n", "released_at": "2026-03-01T10:00:00Z",
        "newsinformations": [
            {"title": "T-ja", "summary_gui": "S-ja", "language": {"name": "ja"}},
            {"title": "T-plain", "language": "en"},
            {"title": "T-number", "language": {"name": 3}},
            {"title": "T-none", "language": {}}
        ]})"));
    EXPECT_EQ(news.id, 12);
    EXPECT_EQ(news.url, "https://example.org/n");
    EXPECT_EQ(news.releasedAt, juce::Time::fromISO8601("2026-03-01T10:00:00Z"));
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(news.localeInfos.size(), 2u);
    EXPECT_EQ(news.localeInfos[0].summary, "S-ja");
    EXPECT_EQ(news.localeInfos[1].title, "T-number");
    EXPECT_TRUE(news.localeInfos[1].language.isEmpty());
    // A date that cannot be read gives time zero, not the current time.
    EXPECT_EQ(ReadNewsInformation(ParsedNews(R"({"released_at":"soon"})")).releasedAt.toMilliseconds(), 0);
}

TEST(NewsItems, ChooseTheDisplayLanguageThenEnglishThenTheFirst) {
    struct Case {
        std::vector<const char*> languages;
        const char* display;
        const char* title;
    };
    // The region does not count, so ja_JP finds "ja"; fr_FR finds no match and takes "en", or the
    // first entry where there is no English. The last row shows that a locale's own region and
    // capitals are ignored too: "EN_us" matches "en".
    const Case cases[] = {
        {{"ja", "en"}, "ja_JP", "ja"}, {{"ja", "en"}, "fr_FR", "en"}, {{"ja", "zh"}, "fr_FR", "ja"},
        {{"zh"}, "fr_FR", "zh"},       {{"zh"}, "ja_JP", "zh"},       {{}, "ja_JP", ""},
        {{"EN_us", "ja"}, "en", "EN_us"},
    };
    for (const auto& c : cases) {
        NewsInformation news;
        for (const char* language : c.languages) {
            NewsInformation::LocaleInfo info;
            info.language = language;
            info.title = language;
            info.summary = juce::String("summary ") + language;
            news.localeInfos.push_back(info);
        }
        EXPECT_EQ(GetNewsTitle(news, c.display), c.title) << c.display;
        // Without any locale the title is empty, and the summary must then be empty as well.
        EXPECT_EQ(GetNewsSummary(news, c.display), *c.title ? juce::String("summary ") + c.title : juce::String())
            << c.display;
    }
}

TEST(NewsItems, NewArrivalsAreItemsWhoseIdsWereNotRead) {
    NewsList list("user", "pass");
    EXPECT_FALSE(list.HasNewArrivals({}));
    // The third item has no id and so counts as -1. That is why having read 1 and 2 still leaves a
    // new arrival, and why the last check passes -1 along, in mixed order.
    list.UpdateFromJson(ParsedNews(R"([{"id":1},{"id":2},{}])"));
    EXPECT_TRUE(list.HasNewArrivals({}));
    EXPECT_TRUE(list.HasNewArrivals({1, 2}));
    EXPECT_FALSE(list.HasNewArrivals({2, -1, 1}));
}

TEST_F(NewsFeedTest, SendsTheCredentialAndEngineHeadersInOrder) {
    struct Case {
        const char* password;
        const char* engineType;
        const char* authorization;
        bool engineLine;
    };
    // Basic authorization is the Base64 of user, colon and password, so an empty password still
    // gives a header. An empty engine type leaves its header out altogether.
    const Case cases[] = {
        {"s3cret", "NWSinger", "Basic dXNlcjpzM2NyZXQ=", true},
        {"", "NWSinger", "Basic dXNlcjo=", true},
        {"s3cret", "", "Basic dXNlcjpzM2NyZXQ=", false},
    };
    for (const auto& c : cases) {
        LocalHttpServer server([](const SeenRequest&) {
            ServerReply reply;
            reply.body = R"([{"id":5,"newsinformations":[{"title":"t","language":{"name":"en"}}]}])";
            return reply;
        });
        NewsList list("user", c.password);
        EXPECT_TRUE(list.FetchNews(juce::String(server.Address()) + "/api/v1", c.engineType));
        ASSERT_EQ(list.GetItems().size(), 1u);
        const SeenRequest request = server.Requests().at(0);
        EXPECT_EQ(request.target, "/api/v1/news/");
        std::vector<std::string> ours;
        // Leaves out the headers the HTTP library adds by itself. Names are compared with their
        // capitals, so the client's spelling is checked along with the order.
        for (const auto& [name, value] : request.headers)
            if (name.rfind("NW-", 0) == 0 || name == "Authorization" || name == "Content-Type") ours.push_back(name);
        std::vector<std::string> expected{"NW-App-UUID", "Authorization", "Content-Type"};
        if (c.engineLine) expected.push_back("NW-EngineType");
        EXPECT_EQ(ours, expected);
        EXPECT_EQ(request.Header("Authorization"), c.authorization);
        // Header gives an empty string for a missing name, which fits the case without an engine
        // line.
        EXPECT_EQ(request.Header("NW-EngineType"), c.engineLine ? "NWSinger" : "");
    }
}

TEST_F(NewsFeedTest, FailuresLeaveNoNews) {
    struct Case {
        const char* what;
        ServerReply reply;
        bool fetched;
        size_t items;
    };
    // With length set to false the reply has no Content-Length, and the client learns the body's
    // end from the closed connection.
    auto reply = [](int status, std::string body, bool length = true) {
        ServerReply r;
        r.status = status;
        r.body = std::move(body);
        r.sendLength = length;
        return r;
    };
    ServerReply silent;
    silent.silent = true;
    ServerReply oversized = reply(200, "[]");
    // Announces 2^40 bytes while two are sent.
    oversized.announced = int64_t{1} << 40;
    const Case cases[] = {
        {"an empty array", reply(200, "[]"), true, 0},
        {"no length: read to its end", reply(200, R"([{"id":1}])", false), true, 1},
        {"status 404", reply(404, R"([{"id":1}])"), false, 0},
        {"not JSON", reply(200, "[{"), false, 0},
        {"an empty body", reply(200, ""), false, 0},
        {"an object", reply(200, R"({"id":1})"), false, 0},
        {"a body beyond the bound", oversized, false, 0},
        {"a silent server, after the time-out", silent, false, 0},
    };
    for (const auto& c : cases) {
        LocalHttpServer server([&](const SeenRequest&) { return c.reply; });
        NewsList list("user", "pass");
        // The list starts with item 9, so an expected count of zero also proves that a failed
        // fetch removes the earlier news.
        list.UpdateFromJson(ParsedNews(R"([{"id":9}])"));
        const auto started = juce::Time::getMillisecondCounter();
        EXPECT_EQ(list.FetchNews(juce::String(server.Address()) + "/api/v1", "NWSinger"), c.fetched) << c.what;
        EXPECT_EQ(list.GetItems().size(), c.items) << c.what;
        // The bound is there for the silent server, which ends only by the client's time-out. The
        // unsigned difference stays right when the millisecond counter wraps.
        EXPECT_LT(juce::Time::getMillisecondCounter() - started, 6000u) << c.what;
    }
}

}  // namespace cantelo
