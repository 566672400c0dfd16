#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/news/NewsItemComponent.h"

namespace cantelo {

class NewsList;

// The news items stacked top to bottom, each as high as its texts need; at least as
// high as the panel's room for them. Says "No new arrivals." when there are none.
class NewsContent : public juce::Component {
public:
    NewsContent(const NewsList& news, const juce::Array<int>& alreadyRead, int minimumHeight, const juce::Font& font,
                const juce::String& language);
    ~NewsContent() override;

    // The ids of the items marked read, in item order.
    juce::Array<int> GetReadIds() const;
    const std::vector<std::unique_ptr<NewsItemComponent>>& GetItems() const { return items; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::vector<std::unique_ptr<NewsItemComponent>> items;
    const int minimumHeight;
};

}  // namespace cantelo
