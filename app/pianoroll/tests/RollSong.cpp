/*
 * Supplies a fixed song as test data and turns it into score content. A table holds each note in
 * eighths and MIDI numbers; one function converts a row to a note tree in clock ticks, and another
 * loads a score with the signature, key and tempo changes followed by the converted notes. The
 * change clocks come from header constants, so the table's rows must keep in step with them.
 */
#include "app/pianoroll/tests/RollSong.h"

#include "app/document/KeyTrack.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"

namespace cantelo {

namespace {

// MIDI numbers, which MakeRollSongNote lowers by 12, so kRollC4 goes into the tree as 48.
constexpr int kRollC4 = 60, kRollD4 = 62, kRollE4 = 64, kRollFs4 = 66, kRollG4 = 67, kRollA4 = 69, kRollB4 = 71,
              kRollC5 = 72, kRollCs5 = 73, kRollD5 = 74;

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. Rows
// run in time order without overlap, and the only rest is from eighth 22 to 24.
const std::vector<SongNote>& RollSong() {
    // "あおいそらに しろいくも(お) かぜにのり とおくへ(え) ちいさな はなが ゆれるよ"
    static const std::vector<SongNote> song{
        // 4/4, C major
        {0, 1, "あ", kRollG4},
        {1, 1, "お", kRollA4},
        {2, 2, "い", kRollG4},
        {4, 2, "そ", kRollE4},
        {6, 2, "ら", kRollD4},
        {8, 4, "に", kRollC4, 0, true},
        {12, 1, "し", kRollE4},
        {13, 1, "ろ", kRollG4},
        {14, 2, "い", kRollA4},
        {16, 2, "く", kRollC5},
        {18, 2, "も", kRollA4, 1},
        {20, 2, "お", kRollG4, 2},
        {24, 1, "か", kRollE4, 0, false, false, true},
        {25, 1, "ぜ", kRollG4},
        {26, 2, "に", kRollA4},
        {28, 2, "の", kRollC5},
        {30, 2, "り", kRollB4, 0, false, true},
        // 3/4
        {32, 2, "と", kRollA4},
        {34, 2, "お", kRollG4},
        {36, 2, "く", kRollE4},
        {38, 4, "へ", kRollG4, 1},
        {42, 2, "え", kRollA4, 2},
        // D major
        {44, 1, "ち", kRollFs4, 0, false, false, true},
        {45, 1, "い", kRollA4},
        {46, 2, "さ", kRollB4},
        {48, 2, "な", kRollA4},
        {50, 2, "は", kRollD5, 0, true, false, false, "SpecialSymbolWhisper"},
        {52, 2, "な", kRollCs5},
        {54, 2, "が", kRollB4},
        {56, 2, "ゆ", kRollA4},
        {58, 2, "れ", kRollFs4, 0, true},
        {60, 2, "る", kRollE4, 0, false, true},
        {62, 6, "よ", kRollD4, 0, false, false, false, "SpecialSymbolSoft"},
    };
    return song;
}

// For the row starting at eighth 18 this gives clock 8640, duration 960 and pitch 69 - 12 = 57.
juce::ValueTree MakeRollSongNote(const SongNote& n) {
    const int clock = n.startEighth * kEighth;
    const int duration = n.eighths * kEighth;
    juce::ValueTree note =
        NoteTrack::MakeEvent(clock, duration, n.kana, n.midi - 12, n.slur, 3, n.accent, n.staccato, n.breath, 1, false);
    // Rows without an expression hold a null pointer, which cannot serve as a property name.
    if (n.expression != nullptr) note.setProperty(n.expression, true, nullptr);
    return note;
}

// Only the changes are added: the opening measures rely on the signature, key and tempo the score
// already has. Nothing is cleared first.
void FillWithRollSong(Score& score) {
    score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(kThreeFourClock, 3, 4), nullptr);
    score.keyTrack->Add(KeyTrack::MakeEvent(kDMajorClock, 0, 2), nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(kSlowerClock, kSlowerTempo), nullptr);
    for (const SongNote& n : RollSong()) score.noteTrack.Add(MakeRollSongNote(n), nullptr);
}

}  // namespace cantelo
