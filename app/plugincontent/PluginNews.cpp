/*
 * Fetches the news list in the background and swaps it in on the message thread, where the news
 * button's mark is worked out from the ids already read. Show builds a panel from the current list
 * and hands it to a call-out box. When the panel closes, its read ids go to Config and the mark is
 * worked out again, so Config carries the read state between fetches and panels.
 */
#include "app/plugincontent/PluginNews.h"

#include "app/common/Config.h"
#include "app/news/NewsComponent.h"
#include "app/news/NewsInfoButton.h"
#include "app/plugincontent/PluginContent.h"
#include "app/webservice/NewsList.h"

namespace cantelo {

namespace {

constexpr const char* kNewsEngineType = "NWSinger";
constexpr int kNewsWidth = 400;
constexpr int kNewsTop = 34;
constexpr int kNewsBottomGap = 48;
constexpr int kNewsHeaderHeight = 31;
constexpr float kNewsFontHeight = 16.0f;

juce::Array<int> ReadNewsIds() {
    juce::Array<int> ids;
    for (const int id : Config::GetInstance().GetAlreadyReadNewsList()) ids.add(id);
    return ids;
}

}  // namespace

PluginNews::PluginNews(PluginContent& owner)
    : content(owner),
      list(std::make_unique<NewsList>(Config::GetInstance().GetNewsUserName(),
                                      Config::GetInstance().GetNewsPassword())) {}

// The box goes first, while the weak reference still leads here, so a panel closing with it can
// still report. Clearing the reference then makes later results find nothing.
PluginNews::~PluginNews() {
    if (auto* shown = box.getComponent()) delete shown;
    masterReference.clear();
}

void PluginNews::Fetch() {
    Config& config = Config::GetInstance();
    // The background job fills this separate list, so the one in use is never touched off the
    // message thread.
    auto fetched = std::make_shared<NewsList>(config.GetNewsUserName(), config.GetNewsPassword());
    const juce::String baseUrl = config.GetApiBaseURL();
    const juce::WeakReference<PluginNews> self(this);
    requests.Run([fetched, baseUrl, self]() -> std::function<void()> {
        fetched->FetchNews(baseUrl, kNewsEngineType);
        return [fetched, self] {
            if (self == nullptr) return;
            self->list = std::make_unique<NewsList>(*fetched);
            juce::Array<int> read;
            for (const int id : Config::GetInstance().GetAlreadyReadNewsList()) read.add(id);
            self->content.GetNewsButton().SetHasNewArrivals(self->list->HasNewArrivals(read));
        };
    });
}

void PluginNews::Show() {
    // A content 600 high gives a panel of 552, and one lower than the gap gives 0 instead of a
    // negative height.
    const int height = juce::jmax(0, content.getHeight() - kNewsBottomGap);
    auto panel =
        std::make_unique<NewsComponent>(*list, ReadNewsIds(), kNewsWidth, height, kNewsHeaderHeight,
                                        juce::Font(kNewsFontHeight), Config::GetInstance().GetDisplayLanguage());
    panel->setSize(kNewsWidth, height);
    const juce::WeakReference<PluginNews> self(this);
    panel->onClosed = [self](const juce::Array<int>& readIds) {
        auto* news = self.get();
        if (news == nullptr) return;
        Config::GetInstance().SetAlreadyReadNewsList(std::vector<int>(readIds.begin(), readIds.end()));
        news->content.GetNewsButton().SetHasNewArrivals(news->list->HasNewArrivals(readIds));
    };
    // The strip hugs the right edge: a content 1000 wide gives x 600 and width 400, one 300 wide
    // gives x 0 and width 300.
    const int width = juce::jmin(content.getWidth(), kNewsWidth);
    const juce::Rectangle<int> area(content.getWidth() - width, kNewsTop, width,
                                    content.getHeight() > kNewsTop ? content.getHeight() - kNewsTop : 0);
    NewsInfoButton& button = content.GetNewsButton();
    // Returns at once, and the box deletes itself when dismissed, which is why only a SafePointer
    // to it is kept.
    auto& shown = juce::CallOutBox::launchAsynchronously(std::move(panel), button.getBounds(), &content);
    shown.setArrowSize(0.0f);
    shown.setDismissalMouseClicksAreAlwaysConsumed(true);
    shown.updatePosition(button.getBounds(), area);
    box = &shown;
}

}  // namespace cantelo
