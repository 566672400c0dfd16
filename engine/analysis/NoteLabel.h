/*
 * Defines the labels that turn a note's values into contexts for the previous, current and next
 * note. All three accept the same calls, so a note can describe itself without knowing which one
 * it is filling; the class decides the category and which calls leave a trace. The writer is
 * shared by reference and receives each context as the call is made, with nothing held back in the
 * label.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/analysis/IScoreLabels.h"
#include "engine/analysis/ISingerLabelWriter.h"

namespace nwsinger2 {

// Writes the note contexts of one category into a label writer it does not
// own. The base answers the first seven slots, which every neighbouring note
// has; the rest only the current note writes.
class NoteLabelBase : public IScoreNoteLabel {
public:
    // Only the reference is kept, so the writer has to outlive the label.
    NoteLabelBase(ISingerLabelWriter& writer, char category) : writer_(writer), category_(category) {}

    void SetAbsolutePitch(const std::string& text) override;
    void SetRelativePitch(uint64_t pitch) override;
    void SetKey(uint64_t key) override;
    void SetBeat(const std::string& text) override;
    // Rounded to whole quarter notes per minute, at most 199; not above 0
    // throws std::range_error.
    void SetTempo(double tempo) override;
    // Capped at 3, so a note with 5 syllables writes the same as one with 3.
    void SetNumSyllables(uint64_t count) override;
    // Fills two slots from one position: 7 with hundredths of a second, up to 499, and 8 with
    // points, up to 199.
    void SetLength(const ScoreLabelPosition& position) override;

    // The calls from here on do nothing in the base, so a neighbour drops whatever only the
    // current note writes. An override missing in NoteLabel would drop its context silently too,
    // since the base already satisfies the interface.
    void SetPositionInMeasure(const ScoreLabelPosition&, const ScoreLabelPosition&) override {}
    void SetPositionInPhrase(const ScoreLabelPosition&, const ScoreLabelPosition&) override {}
    void SetSlurFromPrevious(bool) override {}
    void SetSlurToNext(bool) override {}
    void SetDynamics(const std::string&) override {}
    void SetAccent(bool) override {}
    void SetLengthFromPrevAccent(const ScoreLabelPosition&) override {}
    void SetLengthToNextAccent(const ScoreLabelPosition&) override {}
    void SetStaccato(bool) override {}
    void SetLengthFromPrevStaccato(const ScoreLabelPosition&) override {}
    void SetLengthToNextStaccato(const ScoreLabelPosition&) override {}
    void SetPositionInCrescendo(const ScoreLabelPosition&, const ScoreLabelPosition&) override {}
    void SetPositionInDiminuendo(const ScoreLabelPosition&, const ScoreLabelPosition&) override {}
    void SetPitchDifferenceFromPrevious(int32_t) override {}
    void SetPitchDifferenceToNext(int32_t) override {}
    void SetPreviousPhraseSize(uint64_t, uint64_t) override {}
    void SetCurrentPhraseSize(uint64_t, uint64_t) override {}
    void SetNextPhraseSize(uint64_t, uint64_t) override {}

protected:
    ISingerLabelWriter& writer_;
    // Chosen by the derived class, it keeps the same slot number apart for the three notes: slot 1
    // is written under d, e or f.
    char category_;
};

class PrevNoteLabel : public NoteLabelBase {
public:
    // Also used when neighbour contexts are recorded for later, where it is only a placeholder.
    static constexpr char kCategory = 'd';
    explicit PrevNoteLabel(ISingerLabelWriter& writer) : NoteLabelBase(writer, kCategory) {}
};

class NextNoteLabel : public NoteLabelBase {
public:
    static constexpr char kCategory = 'f';
    explicit NextNoteLabel(ISingerLabelWriter& writer) : NoteLabelBase(writer, kCategory) {}
};

// The current note: every slot, and the sizes of the three phrases around it.
class NoteLabel : public NoteLabelBase {
public:
    static constexpr char kCategory = 'e';
    explicit NoteLabel(ISingerLabelWriter& writer) : NoteLabelBase(writer, kCategory) {}

    void SetPositionInMeasure(const ScoreLabelPosition& position, const ScoreLabelPosition& total) override;
    void SetPositionInPhrase(const ScoreLabelPosition& position, const ScoreLabelPosition& total) override;
    void SetSlurFromPrevious(bool slur) override;
    void SetSlurToNext(bool slur) override;
    void SetDynamics(const std::string& text) override;
    void SetAccent(bool accent) override;
    void SetLengthFromPrevAccent(const ScoreLabelPosition& position) override;
    void SetLengthToNextAccent(const ScoreLabelPosition& position) override;
    void SetStaccato(bool staccato) override;
    void SetLengthFromPrevStaccato(const ScoreLabelPosition& position) override;
    void SetLengthToNextStaccato(const ScoreLabelPosition& position) override;
    void SetPositionInCrescendo(const ScoreLabelPosition& position, const ScoreLabelPosition& total) override;
    void SetPositionInDiminuendo(const ScoreLabelPosition& position, const ScoreLabelPosition& total) override;
    void SetPitchDifferenceFromPrevious(int32_t difference) override;
    void SetPitchDifferenceToNext(int32_t difference) override;
    void SetPreviousPhraseSize(uint64_t syllables, uint64_t notes) override;
    void SetCurrentPhraseSize(uint64_t syllables, uint64_t notes) override;
    void SetNextPhraseSize(uint64_t syllables, uint64_t notes) override;

private:
    // What sets one kind of group apart from another in SetPositionInGroup.
    struct GroupCaps {
        // Named in the range error, so the message tells which call failed.
        const char* method;
        // The first of eight consecutive slots; the others are reached by adding 1 to 7.
        uint64_t firstContext;
        // Applies to the time before the note and to the time left, each on its own: 49 stands for
        // 4.9 seconds or more.
        uint64_t maxTenths;
        uint64_t maxPoints;
    };
    // The slots of one distance are listed singly because they are not consecutive: the accent and
    // staccato pairs alternate between backward and forward.
    struct DistanceContexts {
        const char* method;
        uint64_t count;
        uint64_t time;
        uint64_t points;
    };

    // Throws std::range_error if the position lies beyond the total in count or points, or if its
    // time is negative.
    void SetPositionInGroup(const GroupCaps& caps, const ScoreLabelPosition& position, const ScoreLabelPosition& total);
    void SetDistance(const DistanceContexts& contexts, const ScoreLabelPosition& position);
};

}  // namespace nwsinger2
