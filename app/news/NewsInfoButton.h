#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The small information-sign button that opens the news panel; a red dot in its corner
// says that unread news exists. Its owner sets the click handler.
class NewsInfoButton : public juce::DrawableButton {
public:
    NewsInfoButton();
    ~NewsInfoButton() override;

    void SetHasNewArrivals(bool hasNewArrivals);
    bool HasNewArrivals() const { return newArrivals; }

    juce::Rectangle<float> getImageBounds() const override;
    void paintOverChildren(juce::Graphics& g) override;
    void lookAndFeelChanged() override;

private:
    void UpdateImages();
    void UpdateAccessibleTexts();

    bool newArrivals = false;
};

}  // namespace cantelo
