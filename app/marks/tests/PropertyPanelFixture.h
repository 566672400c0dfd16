#pragma once

#include <memory>

#include "app/editorbase/StatusBar.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

// A window on the test display with the property panel above a real status bar,
// over a song track with tempo 120 at 0 and 100 at 1920, 4/4 and 3/4 from 7680,
// C major and C minor with three flats from 7680, dynamics N and f at 3840.
class PropertyPanelFixture : public TestWindow, public StatusBarContainer {
public:
    static constexpr int kPanelWidth = 290;
    static constexpr int kPanelHeight = 420;

    explicit PropertyPanelFixture(bool dark = true);
    ~PropertyPanelFixture() override;

    void ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int value) override {
        statusBar.SetMessage(kind, text, value);
    }
    void ClearStatusMessage(int value) override { statusBar.ClearMessageOf(value); }

    // Shows the content in the panel and lays it out.
    template <typename Content>
    Content& Show(std::unique_ptr<Content> content) {
        auto& shown = *content;
        panel.SetContent(content.release());
        Pump();
        return shown;
    }
    juce::ValueTree MarkOf(const juce::Identifier& type, int index);
    int UndoSteps() { return track.GetUndoManager().getUndoDescriptions().size(); }
    // Typed into the box of the slider through key events, ended with Return.
    void TypeIntoSliderBox(juce::Slider& slider, const juce::String& text);
    void Key(const juce::KeyPress& key);
    // A press on the component and a release a moment later, a double click when quick.
    void DoubleClick(juce::Component& target, juce::Point<int> at);
    // The component's picture with the window's background.
    juce::Image SnapshotOf(juce::Component& component);

    NWSingerWrapper track{false, nullptr, nullptr, nullptr, nullptr};
    ObjectPropertyPanel panel;
    StatusBar statusBar;
};

}  // namespace cantelo
