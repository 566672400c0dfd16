#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "app/document/NewsInformation.h"

namespace cantelo {

// One news item in the panel: title, release date, summary and link, and a round
// button that marks it read or unread (unread items are tinted). A click on the link
// opens it (web addresses only) and marks the item read.
class NewsItemComponent : public juce::Component {
public:
    NewsItemComponent(const NewsInformation& news, bool read, const juce::Font& font, const juce::String& language);
    ~NewsItemComponent() override;

    // The height the item needs at that width; at least 100.
    int GetHeightForWidth(int width) const;
    bool IsRead() const { return read; }
    int GetNewsId() const { return news.id; }
    juce::Button& GetUnreadButton() { return unreadButton; }
    juce::Button& GetLinkButton() { return linkButton; }

    // Opens a link; the system's browser unless replaced.
    std::function<void(const juce::URL&)> onOpenLink;

    void paint(juce::Graphics& g) override;
    void resized() override;

    static constexpr int kMinimumHeight = 100;

private:
    juce::AttributedString MakeTitleText() const;
    juce::AttributedString MakeDateText() const;
    juce::AttributedString MakeSummaryText() const;
    void ToggleRead();
    void OpenLink();
    void ShowReadState();
    float LinkRowHeight() const;

    const NewsInformation news;
    bool read;
    juce::ShapeButton unreadButton;
    juce::HyperlinkButton linkButton;
    const juce::Font font;
    const juce::String language;
};

}  // namespace cantelo
