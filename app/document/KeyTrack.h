#pragma once

#include <cstdint>

#include "app/document/MarkTrack.h"

namespace cantelo {

// Key signatures {Clock, Fifths, Mode}: Fifths counts sharps (negative: flats),
// Mode 0 is major and 1 minor. C major by default.
class KeyTrack : public MarkTrack {
public:
    KeyTrack();

    static juce::ValueTree MakeEvent(int clock, int mode, int fifths);

    bool IsValidEvent(const juce::ValueTree& event) const override;

    // Reads the key at the index, clamped to the first or last event; true only when the
    // index was in range. An empty track gives 0, 0, 0.
    bool GetKeyEvent(int index, int& clock, int64_t& mode, int& fifths) const;

private:
    juce::ValueTree MakeDefaultEvent() const override;
};

}  // namespace cantelo
