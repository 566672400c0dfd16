/*
 * Holds a viewport and the grid it scrolls as plain members, and hands out both so that callers
 * can rebuild the grid or work the scrolling.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

#include "app/voiceviews/SpeakerItemListContent.h"

namespace cantelo {

// The voice list as the voice box shows it: the grid in a scrolling viewport.
class SpeakerItemListComponent : public juce::Component {
public:
    // SpeakerSelectionBox adds this to the list's width when the rows are taller than the window.
    static constexpr int kScrollBarThickness = 14;

    SpeakerItemListComponent(ISpeakerControl& control, const std::vector<SpeakerInformation_V2>& speakers,
                             const std::optional<VoiceInformation_V2>& voice, int pictureWidth, int itemHeight,
                             int speakerKind);
    ~SpeakerItemListComponent() override;

    SpeakerItemListContent& GetContent() { return content; }
    juce::Viewport& GetViewport() { return viewport; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Viewport viewport;
    // Owned here, not by the viewport, which only points at it.
    SpeakerItemListContent content;
};

}  // namespace cantelo
