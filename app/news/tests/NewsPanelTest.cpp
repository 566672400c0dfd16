/*
 * Runs the news panel in a test window on made-up feeds and checks what it reports when it closes.
 * A feed is parsed into a NewsList, the panel is built from that list and the ids already read,
 * and clicks on its items change their read state. Destroying the panel hands the ids of the read
 * items to onClosed, which the fixture stores for the test to compare. Other tests cover link
 * opening, scrolling and the empty list, some of them with screenshots in both themes.
 */
#include <gtest/gtest.h>

#include "app/news/NewsComponent.h"
#include "app/news/NewsContent.h"
#include "app/news/NewsInfoButton.h"
#include "app/news/tests/NewsScreenshots.h"
#include "app/webservice/NewsList.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 560;
constexpr int kHeaderHeight = 31;

// Items with ids 1, 2, 3 (and more when asked), in English and Japanese.
juce::String FeedOf(int count) {
    juce::String json = "[";
    for (int id = 1; id <= count; ++id) {
        if (id > 1) json << ",";
        // The day is id % 9 + 1, which stays one digit after the fixed 0: id 8 gives 09, id 9
        // gives 01 and id 10 gives 02.
        json << R"({"id":)" << id << R"(,"url":"https://example.org/news/)" << id
             << R"(","released_at":"2026-03-0)" << (id % 9 + 1) << R"(T10:00:00Z","newsinformations":[)"
             << R"({"title":"New voice )" << id << R"(","summary_gui":"A new singer joins the library. )"
             << R"(Download it from the voice list and try it on your songs.","language":{"name":"en"}},)"
             << R"({"title":"JA )" << id << R"(","summary_gui":"JA","language":{"name":"ja"}}]})";
    }
    return json + "]";
}

// Owns the list, the panel built from it and what the panel's callbacks delivered. The callbacks
// capture this, so the fixture must stay where it was built.
struct Panel {
    Panel(TestWindow& window, const juce::String& feed, juce::Array<int> alreadyRead) : news("user", "pass") {
        news.UpdateFromJson(juce::JSON::parse(feed));
        panel = std::make_unique<NewsComponent>(news, alreadyRead, kPanelWidth, kPanelHeight, kHeaderHeight,
                                                juce::Font(15.0f), "en_US");
        panel->onClosed = [this](const juce::Array<int>& ids) { reported = ids; };
        // Collects the addresses in place of the system's browser, so a click in a test opens
        // nothing outside it.
        panel->SetLinkOpener([this](const juce::URL& url) { opened.add(url.toString(true)); });
        panel->setBounds(20, 20, kPanelWidth, kPanelHeight);
        window.addAndMakeVisible(*panel);
        TestWindow::Pump();
    }
    // Members are destroyed in reverse order of declaration, so without this reset the id list and
    // the opened links would be gone before the panel makes its closing report.
    ~Panel() { panel.reset(); }  // reports into members still alive
    NewsItemComponent& Item(int index) { return *panel->GetContent().GetItems().at(static_cast<size_t>(index)); }
    // Destroying the component is what triggers the report, so the result can be returned right
    // after the reset. The panel pointer is null from then on, and Item must not be called any
    // more.
    juce::Array<int> Close() {
        panel.reset();
        return reported;
    }

    NewsList news;
    std::unique_ptr<NewsComponent> panel;
    // Starts with an id that no feed contains, so a close that reports nothing can be told from
    // one that reports an empty list.
    juce::Array<int> reported{-99};
    juce::StringArray opened;
};

}  // namespace

TEST(NewsPanel, ClosingReportsTheReadIdsInItemOrder) {
    TestWindow window(kPanelWidth + 40, kPanelHeight + 40);
    Panel panel(window, FeedOf(3), {3, 7, 1});
    // Id 7 has no item in the feed and drops out, and the other two come back in feed order, not
    // in the order 3, 1 in which they were passed.
    EXPECT_EQ(panel.Close(), juce::Array<int>({1, 3}));
}

TEST(NewsPanel, MarkingAnItemUnreadDropsItsIdAndBringsBackTheDot) {
    TestWindow window(kPanelWidth + 40, kPanelHeight + 40);
    NewsInfoButton button;
    Panel panel(window, FeedOf(3), {1, 2, 3});
    EXPECT_FALSE(panel.news.HasNewArrivals({1, 2, 3}));
    EXPECT_EQ(panel.Item(1).GetUnreadButton().getTooltip(), "Mark as unread");
    window.Click(panel.Item(1).GetUnreadButton());
    EXPECT_FALSE(panel.Item(1).IsRead());
    EXPECT_EQ(panel.Item(1).GetUnreadButton().getTooltip(), "Mark as read");
    // Item 1 is the second item, the one with id 2, so ids 1 and 3 are left. The list then finds
    // id 2 unread, which turns the dot on.
    const juce::Array<int> reported = panel.Close();
    EXPECT_EQ(reported, juce::Array<int>({1, 3}));
    button.SetHasNewArrivals(panel.news.HasNewArrivals(reported));
    EXPECT_TRUE(button.HasNewArrivals());
}

TEST(NewsPanel, ALinkClickOpensWebAddressesOnlyAndMarksTheItemRead) {
    TestWindow window(kPanelWidth + 40, kPanelHeight + 40);
    const juce::String feed = R"([{"id":1,"url":"https://example.org/a","newsinformations":[]},
                                  {"id":2,"url":"file:///etc/passwd"},
                                  {"id":3,"url":"https://example.org/c"}])";
    Panel panel(window, feed, {3});
    // The second item has a file address: its click must not reach the opener, yet it marks the
    // item read like the others. The third item is read from the start and must stay so.
    for (const int index : {0, 1, 2}) window.Click(panel.Item(index).GetLinkButton());
    EXPECT_EQ(panel.opened, juce::StringArray({"https://example.org/a", "https://example.org/c"}));
    for (const int index : {0, 1, 2}) {
        EXPECT_TRUE(panel.Item(index).IsRead()) << index;
        EXPECT_FALSE(panel.Item(index).GetUnreadButton().getToggleState()) << index;
    }
    // No locale entries and no date still give an item of at least 100.
    EXPECT_GE(panel.Item(0).getHeight(), NewsItemComponent::kMinimumHeight);
    EXPECT_EQ(panel.Close(), juce::Array<int>({1, 2, 3}));
}

TEST(NewsPanel, ALongListScrollsVerticallyOnlyAndEveryItemIsAtLeast100High) {
    for (const bool dark : {true, false}) {
        TestWindow window(kPanelWidth + 40, kPanelHeight + 40, dark);
        Panel panel(window, FeedOf(12), {2, 5});
        auto& viewport = panel.panel->GetViewport();
        auto& content = panel.panel->GetContent();
        EXPECT_EQ(content.getWidth(), kPanelWidth - viewport.getScrollBarThickness());
        // Twelve items of at least 100 make 1200 or more, against 560 - 31 = 529 of visible
        // height.
        EXPECT_GT(content.getHeight(), kPanelHeight - kHeaderHeight);
        EXPECT_TRUE(viewport.isVerticalScrollBarShown());
        EXPECT_FALSE(viewport.getHorizontalScrollBar().isVisible());
        for (const auto& item : content.GetItems()) EXPECT_GE(item->getHeight(), NewsItemComponent::kMinimumHeight);
        window.MouseMove(panel.Item(0).GetUnreadButton());
        TestWindow::Pump();
        WriteNewsScreenshot(window.Snapshot(), dark ? "news_panel_dark.png" : "news_panel_light.png");
    }
}

TEST(NewsPanel, AnEmptyListSaysThereIsNoNews) {
    for (const bool dark : {true, false}) {
        TestWindow window(kPanelWidth + 40, kPanelHeight + 40, dark);
        Panel panel(window, "[]", {});
        EXPECT_TRUE(panel.panel->GetContent().GetItems().empty());
        // With no items the content still fills the whole area below the header, 560 - 31 = 529.
        EXPECT_EQ(panel.panel->GetContent().getHeight(), kPanelHeight - kHeaderHeight);
        WriteNewsScreenshot(window.Snapshot(), dark ? "news_empty_dark.png" : "news_empty_light.png");
        EXPECT_TRUE(panel.Close().isEmpty());
    }
}

}  // namespace cantelo
