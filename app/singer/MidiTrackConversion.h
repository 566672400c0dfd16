#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "app/singer/MidiImportContext.h"

namespace cantelo {

// How one MIDI track is read into a song track.
struct MidiImportOptions {
    int timeFormat = 480;        // the file's ticks per quarter note; below 1 for a time-code file
    double grid = 40.0;          // note grid in score ticks
    int lyricEncoding = 0;       // 1 Shift_JIS, anything else UTF-8
    bool keyRelative = false;    // solfège names follow the key
    juce::String defaultLyric;   // for notes without a lyric event
    int voiceLanguage = 0;       // SingerConstants::VoiceLanguageID of the track's voice
};

inline constexpr int kShiftJisLyrics = 1;

// Fills the context with the track's notes (note-offs must be matched), lyrics
// and the file's tempo and time-signature events, each time on the score clock.
// The context is reset with the options' grid, key flag and default lyric first.
void ConvertMidiTrack(const juce::MidiMessageSequence& track, const juce::MidiMessageSequence& tempoEvents,
                      const juce::MidiMessageSequence& timeSignatureEvents, const MidiImportOptions& options,
                      MidiImportContext& context);

}  // namespace cantelo
