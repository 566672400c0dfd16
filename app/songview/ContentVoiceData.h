#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

#include "app/document/VoiceCatalogueRecords.h"

namespace cantelo {

class MainPanel;

// What a song content keeps of its track's voice from the voice catalogue: the
// recommended tempo range and the voice's special symbols, shown in the main panel
// with the speaker's recommended note range.
struct ContentVoiceData {
    int lowerBpm = 0;
    int upperBpm = 0;
    std::vector<SpecialSymbolInformation> specialSymbols;

    juce::Range<int> RecommendedTempo() const { return {lowerBpm, upperBpm}; }
    // Forgets the voice and clears its ranges and symbols from the main panel.
    void Clear(MainPanel& mainPanel);
    // Takes the speaker's ranges and the voice's symbols and shows them in the main panel.
    void Apply(MainPanel& mainPanel, const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice);
    // Whether the tempo mark's tempo lies outside the recommended range.
    bool IsOutsideRecommendedTempo(const juce::ValueTree& tempoMark) const;
};

}  // namespace cantelo
