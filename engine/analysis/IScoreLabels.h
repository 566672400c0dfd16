#pragma once

#include <cstdint>
#include <string>

#include "engine/analysis/ScoreLabelPosition.h"

namespace nwsinger2 {

// What a note labeler can say about one note of a label: the previous, the
// current or the next note. Each label object turns the values into context
// texts of its own category.
class IScoreNoteLabel {
public:
    virtual ~IScoreNoteLabel() = default;
    virtual void SetAbsolutePitch(const std::string& text) = 0;
    virtual void SetRelativePitch(uint64_t pitch) = 0;
    virtual void SetKey(uint64_t key) = 0;
    virtual void SetBeat(const std::string& text) = 0;
    virtual void SetTempo(double tempo) = 0;
    virtual void SetNumSyllables(uint64_t count) = 0;
    virtual void SetLength(const ScoreLabelPosition& position) = 0;
    virtual void SetPositionInMeasure(const ScoreLabelPosition& position, const ScoreLabelPosition& total) = 0;
    virtual void SetPositionInPhrase(const ScoreLabelPosition& position, const ScoreLabelPosition& total) = 0;
    virtual void SetSlurFromPrevious(bool slur) = 0;
    virtual void SetSlurToNext(bool slur) = 0;
    virtual void SetDynamics(const std::string& text) = 0;
    virtual void SetAccent(bool accent) = 0;
    virtual void SetLengthFromPrevAccent(const ScoreLabelPosition& position) = 0;
    virtual void SetLengthToNextAccent(const ScoreLabelPosition& position) = 0;
    virtual void SetStaccato(bool staccato) = 0;
    virtual void SetLengthFromPrevStaccato(const ScoreLabelPosition& position) = 0;
    virtual void SetLengthToNextStaccato(const ScoreLabelPosition& position) = 0;
    virtual void SetPositionInCrescendo(const ScoreLabelPosition& position, const ScoreLabelPosition& total) = 0;
    virtual void SetPositionInDiminuendo(const ScoreLabelPosition& position, const ScoreLabelPosition& total) = 0;
    virtual void SetPitchDifferenceFromPrevious(int32_t difference) = 0;
    virtual void SetPitchDifferenceToNext(int32_t difference) = 0;
    virtual void SetPreviousPhraseSize(uint64_t syllables, uint64_t notes) = 0;
    virtual void SetCurrentPhraseSize(uint64_t syllables, uint64_t notes) = 0;
    virtual void SetNextPhraseSize(uint64_t syllables, uint64_t notes) = 0;
};

// One syllable of a label: the previous, the current or the next.
class IScoreSyllableLabel {
public:
    virtual ~IScoreSyllableLabel() = default;
    virtual void SetNumPhonemes(uint64_t count) = 0;
    virtual void SetPositionInNote(uint64_t index, uint64_t count) = 0;
    virtual void SetLanguage(const std::string& text) = 0;
    virtual void SetSyllableText(const std::string& text) = 0;
};

// One phoneme of a label, two either side of the current one.
class IScorePhonemeLabel {
public:
    virtual ~IScorePhonemeLabel() = default;
    virtual void SetKind(const std::string& text) = 0;
    virtual void SetPhoneme(const std::string& text) = 0;
    virtual void SetFlag(uint32_t flags) = 0;
    virtual void SetPositionInSyllable(uint64_t index, uint64_t count) = 0;
    virtual void SetDistanceFromVowel(uint64_t distance) = 0;
    virtual void SetDistanceToVowel(uint64_t distance) = 0;
};

}  // namespace nwsinger2
