#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// The instrument's MIDI recording as its song editor drives it; the instrument's editor
// implements it over its processor. Only an editor whose status can record has one.
class IMidiRecorder {
public:
    // The step, in ticks, that notes taken in without quantising snap to: recorded ones
    // and those of an imported MIDI file alike.
    static constexpr double kUnquantizedGrid = 40.0;

    // What a recording captures and how its notes enter the song, fixed at its start.
    struct Options {
        double grid = kUnquantizedGrid;  // the quantisation step of the transferred notes, in ticks
        bool transferTempo = true;
        bool transferNotes = true;
        bool keyRelativeLyrics = false;
        juce::String lyric;  // every captured note's lyric when not empty
    };

    virtual ~IMidiRecorder() = default;

    // Starts capturing what the host plays (play state 2).
    virtual void StartMidiRecording(const Options& options) = 0;
    // Ends the recording with a transfer of what it captured into the song; the play
    // state follows the host again.
    virtual void TransferRecordedMidi() = 0;
};

}  // namespace cantelo
