/*
 * Records the calls a note makes on its label in place of writing contexts, giving a key by which
 * notes can be compared. Each setter appends its own letter and its arguments to one growing
 * string, so the order of the calls counts as well as their values. Clear has to come between two
 * notes, or the second key would begin with the first.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/analysis/IScoreLabels.h"

namespace nwsinger2 {

class ScoreLabelPosition;

// Everything a note's SetLabel hands its label, call by call, as bytes: two
// notes whose arguments are equal write the same contexts, as current note
// and as neighbour, since the note labels read nothing else.
class NoteLabelArguments : public IScoreNoteLabel {
public:
    // The reference shows later calls and Clear as well, so a key meant to last must be copied.
    const std::string& Get() const { return bytes_; }
    void Clear() { bytes_.clear(); }

    // Each call has a letter of its own, with upper and lower case distinct: S is the syllable
    // count and s the slur from the previous note. A letter used twice could make different calls
    // look alike.
    void SetAbsolutePitch(const std::string& text) override { Text('A', text); }
    void SetRelativePitch(uint64_t pitch) override { Numbers('R', pitch); }
    void SetKey(uint64_t key) override { Numbers('K', key); }
    void SetBeat(const std::string& text) override { Text('B', text); }
    void SetTempo(double tempo) override;
    void SetNumSyllables(uint64_t count) override { Numbers('S', count); }
    void SetLength(const ScoreLabelPosition& position) override { Position('L', position); }
    void SetPositionInMeasure(const ScoreLabelPosition& position, const ScoreLabelPosition& total) override {
        Positions('M', position, total);
    }
    void SetPositionInPhrase(const ScoreLabelPosition& position, const ScoreLabelPosition& total) override {
        Positions('P', position, total);
    }
    // The flag widens to 0 or 1 and takes eight bytes like any other number.
    void SetSlurFromPrevious(bool slur) override { Numbers('s', slur); }
    void SetSlurToNext(bool slur) override { Numbers('t', slur); }
    void SetDynamics(const std::string& text) override { Text('D', text); }
    void SetAccent(bool accent) override { Numbers('a', accent); }
    void SetLengthFromPrevAccent(const ScoreLabelPosition& position) override { Position('b', position); }
    void SetLengthToNextAccent(const ScoreLabelPosition& position) override { Position('c', position); }
    void SetStaccato(bool staccato) override { Numbers('d', staccato); }
    void SetLengthFromPrevStaccato(const ScoreLabelPosition& position) override { Position('e', position); }
    void SetLengthToNextStaccato(const ScoreLabelPosition& position) override { Position('f', position); }
    void SetPositionInCrescendo(const ScoreLabelPosition& position, const ScoreLabelPosition& total) override {
        Positions('C', position, total);
    }
    void SetPositionInDiminuendo(const ScoreLabelPosition& position, const ScoreLabelPosition& total) override {
        Positions('I', position, total);
    }
    void SetPitchDifferenceFromPrevious(int32_t difference) override {
        // A negative difference wraps to a large unsigned number, -1 to 2^64 - 1. Different
        // differences still give different values, which is all a comparison needs.
        Numbers('g', static_cast<uint64_t>(difference));
    }
    void SetPitchDifferenceToNext(int32_t difference) override { Numbers('h', static_cast<uint64_t>(difference)); }
    void SetPreviousPhraseSize(uint64_t syllables, uint64_t notes) override { Numbers('i', syllables, notes); }
    void SetCurrentPhraseSize(uint64_t syllables, uint64_t notes) override { Numbers('j', syllables, notes); }
    void SetNextPhraseSize(uint64_t syllables, uint64_t notes) override { Numbers('k', syllables, notes); }

private:
    void Text(char call, const std::string& text);
    void Numbers(char call, uint64_t value);
    // Both values follow a single letter, while Positions writes its letter before each of its two
    // positions.
    void Numbers(char call, uint64_t first, uint64_t second);
    void Position(char call, const ScoreLabelPosition& position);
    void Positions(char call, const ScoreLabelPosition& position, const ScoreLabelPosition& total);
    void Raw(uint64_t value);

    std::string bytes_;
};

}  // namespace nwsinger2
