#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace cantelo {

// What the property panel shows: the editor of one selected mark or of the selected
// notes. onBeforeChange runs just before a content hands a change to the song track,
// so that the editor can remember the selection across the edit.
class AbstractPropertyContent : public juce::Component {
public:
    ~AbstractPropertyContent() override { onBeforeChange = nullptr; }
    std::function<void()> onBeforeChange;
};

// Hides the label from screen readers and gives its text to the control as title.
void CopyLabelTextToComponent(juce::Component& component, juce::Label& label);

// The side panel of the song editor that shows the current selection's properties
// in a vertical scroller. A new content replaces the old one at its scroll position.
class ObjectPropertyPanel : public juce::Component {
public:
    static constexpr int kHeaderHeight = 40;
    static constexpr int kMinHeightWithHeader = 131;
    static constexpr int kScrollBarThickness = 12;

    ObjectPropertyPanel();
    ~ObjectPropertyPanel() override;

    // Takes ownership; null clears the panel.
    void SetContent(AbstractPropertyContent* content);
    AbstractPropertyContent* GetContent() const;
    juce::Viewport& GetViewport() { return viewport; }
    int GetHeaderHeight() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void FitContentWidth();

    juce::Viewport viewport;
    juce::Point<int> savedViewPosition;
    bool savedViewPositionValid = false;
};

}  // namespace cantelo
