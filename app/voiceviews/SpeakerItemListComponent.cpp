/*
 * Puts the voice grid in a viewport that fills the component, and lays that viewport out again
 * after each later rebuild of the grid.
 */
#include "app/voiceviews/SpeakerItemListComponent.h"

namespace cantelo {

SpeakerItemListComponent::SpeakerItemListComponent(ISpeakerControl& control,
                                                   const std::vector<SpeakerInformation_V2>& speakers,
                                                   const std::optional<VoiceInformation_V2>& voice, int pictureWidth,
                                                   int itemHeight, int speakerKind)
    : content(control, speakers, voice, pictureWidth, itemHeight, speakerKind) {
    viewport.setScrollBarThickness(kScrollBarThickness);
    addAndMakeVisible(viewport);
    viewport.setViewedComponent(&content, false);
    // The content's first build has already run in its own constructor, so this hook serves later
    // rebuilds only.
    content.onRebuilt = [this] { viewport.resized(); };
    setSize(content.getWidth(), content.getHeight());
}

// The viewport must let go first: content is declared after it and is therefore destroyed before
// it.
SpeakerItemListComponent::~SpeakerItemListComponent() { viewport.setViewedComponent(nullptr, false); }

void SpeakerItemListComponent::paint(juce::Graphics& g) { g.fillAll(findColour(juce::PopupMenu::backgroundColourId)); }

void SpeakerItemListComponent::resized() { viewport.setBounds(getLocalBounds()); }

}  // namespace cantelo
