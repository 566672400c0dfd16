#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

class NewsList;
class NewsContent;

// The news panel: a "New Arrivals" header over the items, scrolling vertically. When it
// goes it tells its owner which items are marked read.
class NewsComponent : public juce::Component {
public:
    NewsComponent(const NewsList& news, const juce::Array<int>& alreadyRead, int contentWidth, int panelHeight,
                  int headerHeight, const juce::Font& font, const juce::String& language);
    // Reports the ids of the items marked read, in item order, to onClosed.
    ~NewsComponent() override;

    std::function<void(const juce::Array<int>& readIds)> onClosed;

    // Opens the items' links; the system's browser unless replaced.
    void SetLinkOpener(const std::function<void(const juce::URL&)>& opener);
    NewsContent& GetContent() { return *content; }
    juce::Viewport& GetViewport() { return viewport; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Viewport viewport;
    NewsContent* content = nullptr;  // owned by the viewport
    const int headerHeight;
    const juce::Font font;
};

}  // namespace cantelo
