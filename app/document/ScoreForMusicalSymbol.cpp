/*
 * Each key, time signature and tempo call stores its mark at a running clock that starts at 0 and
 * is moved by AddNote and AddRest alone, so the calls must arrive in score order.
 */
#include "app/document/ScoreForMusicalSymbol.h"

#include "app/document/ImportedMarks.h"

namespace cantelo {

Score::ScoreForMusicalSymbol::ScoreForMusicalSymbol(Score& scoreToFill, juce::UndoManager* undo)
    : score(&scoreToFill), undoManager(undo) {
    // Dynamics and notes are not cleared, as nothing here writes them: the score keeps its own.
    score->tempoTrack->Clear(undoManager);
    score->timeSignatureTrack->Clear(undoManager);
    score->keyTrack->Clear(undoManager);
}

int Score::ScoreForMusicalSymbol::AddKeyMark(uint64_t mode, int32_t fifths) {
    return ImportedMarks::AddKey(*score->keyTrack, clock, mode, fifths, undoManager);
}

int Score::ScoreForMusicalSymbol::AddBeatMark(uint64_t beats, uint64_t beatType) {
    return ImportedMarks::AddTimeSignature(*score->timeSignatureTrack, clock, beats, beatType, undoManager);
}

int Score::ScoreForMusicalSymbol::AddTempoMark(double tempo) {
    return ImportedMarks::AddTempo(*score->tempoTrack, clock, tempo, undoManager);
}

// Reported as stored though nothing is kept, so a caller that stops at a refusal carries on.
int Score::ScoreForMusicalSymbol::AddDynamicsMark(uint64_t) {
    return ImportedMarks::kStored;
}

int Score::ScoreForMusicalSymbol::AddWedgeMark(uint64_t) {
    return ImportedMarks::kStored;
}

int Score::ScoreForMusicalSymbol::AddNote(uint64_t duration, const std::string&, uint64_t, bool, bool, uint64_t,
                                          uint64_t, uint64_t, bool, uint64_t) {
    // A note must have a length; a rest's length is left for Advance to judge.
    if (duration == 0) return ImportedMarks::kRefused;
    return ImportedMarks::Advance(clock, duration) ? ImportedMarks::kStored : ImportedMarks::kRefused;
}

int Score::ScoreForMusicalSymbol::AddRest(uint64_t duration) {
    return ImportedMarks::Advance(clock, duration) ? ImportedMarks::kStored : ImportedMarks::kRefused;
}

}  // namespace cantelo
