/*
 * Fills a score from engine score calls, which must arrive in score order: notes and rests move a
 * running clock, and marks land where it stands. A mark that cannot be stored becomes a notice and
 * is still reported as stored, while a note or rest that does not fit is refused. The pieces of a
 * tied note are joined into one note, with tieOpen carrying the state from call to call. Tempo, or
 * time signatures and keys, can be kept as the score has them, and the incoming ones are then
 * passed over.
 */
#include "app/document/ScoreForNWScore.h"

#include <limits>

#include "app/common/ScoreIds.h"
#include "app/common/TextFromBytes.h"
#include "app/document/ImportedMarks.h"

namespace cantelo {

namespace {

// Clocks, lengths and note numbers are held as int, so incoming values are checked against this
// before they are cast.
constexpr uint64_t kLargestInt = static_cast<uint64_t>(std::numeric_limits<int>::max());

// Only ever sets the flag: a later piece without a mark does not take away one that an earlier
// piece brought.
void MarkTrue(juce::ValueTree& note, const juce::Identifier& property, bool flag) {
    if (flag) note.setProperty(property, true, nullptr);
}

}  // namespace

Score::ScoreForNWScore::ScoreForNWScore(Score& scoreToFill, juce::UndoManager* undo, int defaultNoteLanguage,
                                        bool keepTempo, bool keepBeatAndKey)
    : score(&scoreToFill),
      undoManager(undo),
      defaultLanguage(defaultNoteLanguage),
      skipTempo(keepTempo),
      skipBeatAndKey(keepBeatAndKey) {
    if (!skipTempo) {
        // Opened before the track is cleared, so that the clearing falls within the batch too.
        tempoBatch.emplace(*score->tempoTrack);
        score->tempoTrack->Clear(undoManager);
    }
    if (!skipBeatAndKey) {
        score->timeSignatureTrack->Clear(undoManager);
        score->keyTrack->Clear(undoManager);
    }
    // Dynamics and notes are replaced whichever tracks the caller chose to keep.
    score->dynamicsTrack.Clear(undoManager);
    score->noteTrack.Clear(undoManager);
}

int Score::ScoreForNWScore::LeaveOut(const juce::String& mark) {
    // The bar is worked out from the score's own time signatures, whether they were kept or have
    // been imported up to this clock.
    notices.add(ImportedMarks::LeftOutNotice(mark, ImportedMarks::BarAt(*score->timeSignatureTrack, clock)));
    return ImportedMarks::kStored;
}

int Score::ScoreForNWScore::AddKeyMark(uint64_t mode, int32_t fifths) {
    // Passed over without a notice, since the caller asked to keep the score's own.
    if (skipBeatAndKey) return ImportedMarks::kStored;
    if (ImportedMarks::AddKey(*score->keyTrack, clock, mode, fifths, undoManager) == ImportedMarks::kStored)
        return ImportedMarks::kStored;
    return LeaveOut("Key mark (mode " + juce::String(mode) + ", " + juce::String(fifths) + " fifths)");
}

int Score::ScoreForNWScore::AddBeatMark(uint64_t beats, uint64_t beatType) {
    if (skipBeatAndKey) return ImportedMarks::kStored;
    if (ImportedMarks::AddTimeSignature(*score->timeSignatureTrack, clock, beats, beatType, undoManager) ==
        ImportedMarks::kStored)
        return ImportedMarks::kStored;
    return LeaveOut("Time signature " + juce::String(beats) + "/" + juce::String(beatType));
}

int Score::ScoreForNWScore::AddTempoMark(double tempo) {
    if (skipTempo) return ImportedMarks::kStored;
    // A tempo out of range is pulled to the nearest one allowed and still stored, with a notice
    // giving both values. If the store then fails, a second notice names the tempo as it came.
    const double stored = TempoTrack::ClampTempo(tempo);
    if (stored != tempo)
        notices.add(
            ImportedMarks::ClampedTempoNotice(tempo, stored, ImportedMarks::BarAt(*score->timeSignatureTrack, clock)));
    if (ImportedMarks::AddTempo(*score->tempoTrack, clock, stored, undoManager) == ImportedMarks::kStored)
        return ImportedMarks::kStored;
    return LeaveOut("Tempo " + ImportedMarks::TempoText(tempo));
}

// A code the engine would refuse is left out: stored, it would make every later
// write of the score to the engine fail.
int Score::ScoreForNWScore::AddDynamicsMark(uint64_t dynamics) {
    constexpr uint64_t kLoudest = 10;
    // Codes 0 to 10 are stored; 11 and above, or an event the track does not take, end in the same
    // notice.
    if (dynamics <= kLoudest &&
        score->dynamicsTrack.Add(DynamicsTrack::MakeEvent(clock, static_cast<int>(dynamics)), undoManager))
        return ImportedMarks::kStored;
    return LeaveOut("Dynamics mark " + juce::String(dynamics));
}

// Wedges are dropped without a notice.
int Score::ScoreForNWScore::AddWedgeMark(uint64_t) {
    return ImportedMarks::kStored;
}

bool Score::ScoreForNWScore::RefusesNote(int clock, uint64_t duration, uint64_t noteNumber, uint64_t tie, uint64_t slur,
                                         uint64_t syllabic) {
    // Subtracting the clock from the limit avoids a sum that could wrap: at clock 2147483000 there
    // is room for 647, so a length of 648 is refused. The clock must not be negative. Nothing has
    // been changed yet when a note is refused here.
    return duration == 0 || duration > kLargestInt - static_cast<uint64_t>(clock) || noteNumber > kLargestInt ||
           tie > nwsinger2::kNWTieStop || slur > nwsinger2::kNWSlurStop || syllabic > nwsinger2::kNWSyllabicSingle;
}

int Score::ScoreForNWScore::AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent,
                                    bool staccato, uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath,
                                    uint64_t language) {
    if (RefusesNote(clock, duration, noteNumber, tie, slur, syllabic)) return ImportedMarks::kRefused;
    // Zero stands for no language given, and it and codes too large for an int fall back to the
    // default.
    const int noteLanguage = language == 0 || language > kLargestInt ? defaultLanguage : static_cast<int>(language);

    // A stop is treated as a later piece even when no start came before it. The piece's note
    // number and syllabic code are not passed on, so those of the first piece stand.
    if (tieOpen || tie == nwsinger2::kNWTieStop)
        return AddTiedPiece(duration, lyric, accent, staccato, tie, slur, breath, noteLanguage);

    if (tie == nwsinger2::kNWTieStart) tieOpen = true;
    const auto note = NoteTrack::MakeEvent(clock, static_cast<int>(duration), lyric, static_cast<int>(noteNumber),
                                           static_cast<int>(slur), static_cast<int>(syllabic), accent, staccato, breath,
                                           noteLanguage, false);
    if (!score->noteTrack.Add(note, undoManager)) return ImportedMarks::kRefused;
    // The result needs no check, because RefusesNote has already made sure that the length fits
    // after the clock.
    ImportedMarks::Advance(clock, duration);
    return ImportedMarks::kStored;
}

// A later piece of a tied note lengthens the last note instead of starting one.
int Score::ScoreForNWScore::AddTiedPiece(uint64_t duration, const std::string& lyric, bool accent, bool staccato,
                                         uint64_t tie, uint64_t slur, bool breath, int language) {
    NoteTrack& notes = score->noteTrack;
    // A tie stop before any note has nothing to lengthen.
    if (notes.GetNumEvents() == 0) return ImportedMarks::kRefused;
    auto note = notes.GetLastEvent();
    if (tie == nwsinger2::kNWTieStop) tieOpen = false;

    // Added in 64 bits, where two int values cannot overflow; a first piece of 480 and a second of
    // 240 make 720.
    const int64_t length =
        static_cast<int64_t>(static_cast<int>(note[ScoreIds::Duration])) + static_cast<int64_t>(duration);
    if (length > std::numeric_limits<int>::max()) return ImportedMarks::kRefused;
    note.setProperty(ScoreIds::Duration, static_cast<int>(length), nullptr);
    // The lyrics of the pieces are joined in the order they come.
    note.setProperty(ScoreIds::Lyric, note[ScoreIds::Lyric].toString() + TextFromBytes(lyric), nullptr);
    // Slur flags from different pieces add up. A note that gets both a start and a stop this way
    // is written back by SlurCode as no slur.
    MarkTrue(note, ScoreIds::SlurStart, slur == nwsinger2::kNWSlurStart && !note.hasProperty(ScoreIds::SlurStart));
    MarkTrue(note, ScoreIds::SlurStop, slur == nwsinger2::kNWSlurStop && !note.hasProperty(ScoreIds::SlurStop));
    MarkTrue(note, ScoreIds::Accent, accent);
    MarkTrue(note, ScoreIds::Staccato, staccato);
    MarkTrue(note, ScoreIds::Breath, breath);
    // The last piece decides the language, even when it brought none and the default stands in.
    note.setProperty(ScoreIds::NoteLanguage, language, nullptr);

    if (!notes.Add(note, undoManager)) return ImportedMarks::kRefused;
    // The clock moves by this piece's length only, as the earlier pieces have already moved it by
    // theirs.
    ImportedMarks::Advance(clock, duration);
    return ImportedMarks::kStored;
}

int Score::ScoreForNWScore::AddRest(uint64_t duration) {
    return ImportedMarks::Advance(clock, duration) ? ImportedMarks::kStored : ImportedMarks::kRefused;
}

}  // namespace cantelo
