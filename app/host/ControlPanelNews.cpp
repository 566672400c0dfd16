// The transport bar's news: fetched once off the message thread, marked on the news
// button while an item is unread, and shown in a panel under the bar.
#include "app/common/Config.h"
#include "app/host/ControlPanel.h"
#include "app/news/NewsComponent.h"
#include "app/webservice/NewsList.h"

namespace cantelo {

namespace {

constexpr int kNewsWidth = 400;
// Measured from the top of the parent, not from the bar's own edge.
constexpr int kNewsTop = 40;
constexpr int kNewsHeaderHeight = 31;
constexpr float kNewsFontHeight = 15.0f;
constexpr const char* kEngineType = "NWSinger";

juce::Array<int> ReadIdsRead() {
    juce::Array<int> ids;
    for (int id : Config::GetInstance().GetAlreadyReadNewsList()) ids.add(id);
    return ids;
}

std::unique_ptr<NewsList> MakeNewsList() {
    Config& config = Config::GetInstance();
    return std::make_unique<NewsList>(config.GetNewsUserName(), config.GetNewsPassword());
}

}  // namespace

void ControlPanel::FetchNews() {
    // GetNews dereferences this pointer, so a list without fetched items stands in until the first
    // answer arrives.
    if (news == nullptr) news = MakeNewsList();
    // Settings are read here on the calling thread, and the worker gets its own copy of the
    // address.
    const juce::String baseUrl = Config::GetInstance().GetApiBaseURL();
    auto fetched = std::shared_ptr<NewsList>(MakeNewsList());
    const juce::WeakReference<ControlPanel> self(this);
    // Works in two stages: the outer function fetches on a worker thread and touches only its own
    // list, and the function it returns runs on the message thread, where the panel may be
    // changed.
    requests.Run([fetched, baseUrl, self]() -> std::function<void()> {
        fetched->FetchNews(baseUrl, kEngineType);
        return [fetched, self] {
            if (self == nullptr) return;
            self->news = std::make_unique<NewsList>(*fetched);
            self->UpdateNewsMark();
        };
    });
}

void ControlPanel::UpdateNewsMark() {
    newsButton.SetHasNewArrivals(news != nullptr && news->HasNewArrivals(ReadIdsRead()));
}

void ControlPanel::ShowNews() {
    juce::Component* parent = getParentComponent();
    if (parent == nullptr || news == nullptr) return;
    const int height = juce::jmax(0, parent->getHeight() - kNewsTop);
    auto panel =
        std::make_unique<NewsComponent>(*news, ReadIdsRead(), kNewsWidth, height, kNewsHeaderHeight,
                                        juce::Font(kNewsFontHeight), Config::GetInstance().GetDisplayLanguage());
    panel->setSize(kNewsWidth, height);
    const juce::WeakReference<ControlPanel> self(this);
    panel->onClosed = [self](const juce::Array<int>& readIds) {
        // The ids read are saved even if the bar is gone by now; only the mark needs it alive.
        Config::GetInstance().SetAlreadyReadNewsList(std::vector<int>(readIds.begin(), readIds.end()));
        if (self != nullptr) self->UpdateNewsMark();
    };
    // A parent of 1000 by 700 gives a column at x 600, y 40, 400 wide and 660 high; a parent 300
    // wide gives a column of 300 at x 0.
    const int width = juce::jmin(parent->getWidth(), kNewsWidth);
    const juce::Rectangle<int> column(parent->getWidth() - width, kNewsTop, width, height);
    const juce::Rectangle<int> target = parent->getLocalArea(this, newsButton.getBounds());
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(panel), target, parent);
    box.setArrowSize(0.0f);
    // The click that closes the box is swallowed, so it does not also press what lies beneath.
    box.setDismissalMouseClicksAreAlwaysConsumed(true);
    // The launch places the box within the whole parent, so it is placed again to fit the column.
    box.updatePosition(target, column);
    newsBox = &box;
}

}  // namespace cantelo
