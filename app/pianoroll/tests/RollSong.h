#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace cantelo {

class Score;

// One note of the test song: where it starts and how long it lasts in eighths, its
// kana, its MIDI note and its marks.
struct SongNote {
    int startEighth;
    int eighths;
    const char* kana;
    int midi;
    int slur = 0;  // 1 start, 2 stop
    bool accent = false;
    bool staccato = false;
    bool breath = false;
    const char* expression = nullptr;  // a singing-expression flag
};

// The Japanese test song of the whole roll: 33 notes over ten measures, four of 4/4
// in C major, then 3/4 from measure 5, D major from measure 7 and slower from measure
// 9, with two slurs, articulation marks and two singing expressions (one the voice
// does not offer).
const std::vector<SongNote>& RollSong();
constexpr int kEighth = 480;
constexpr int kThreeFourClock = 16 * 2 * kEighth;             // measure 5
constexpr int kDMajorClock = kThreeFourClock + 12 * kEighth;  // measure 7
constexpr int kSlowerClock = kDMajorClock + 12 * kEighth;     // measure 9, from 120 to 90 BPM
constexpr double kSlowerTempo = 90.0;
// The song's note tree (the score counts notes 12 below MIDI).
juce::ValueTree MakeRollSongNote(const SongNote& n);
// Puts the song with its time-signature, key and tempo changes into an empty score.
void FillWithRollSong(Score& score);

}  // namespace cantelo
