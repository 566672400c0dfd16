/*
 * Takes a score's events one by one and keeps a running clock, the last note's span and, unless
 * tempo marks are skipped, a tempo track. Notes and rests move the clock and a tempo mark is added
 * at the clock reached so far, so events must come in score order, with Finish called before the
 * tempo track is read.
 */
#include "app/document/LoadedSongExtent.h"

#include <limits>

#include "app/common/TickTime.h"
#include "app/document/ImportedMarks.h"
#include "app/document/ScoreForNWScore.h"

namespace cantelo {

LoadedSongExtent::LoadedSongExtent(bool skipTempoMarks) : skipTempo(skipTempoMarks) {
    if (!skipTempo) {
        // Opened before the first change, so that the clearing and the replayed marks fall in one
        // batch until Finish.
        tempoBatch.emplace(tempoTrack);
        tempoTrack.Clear(nullptr);
    }
}

int LoadedSongExtent::AddKeyMark(uint64_t, int32_t) {
    return ImportedMarks::kStored;
}

int LoadedSongExtent::AddBeatMark(uint64_t, uint64_t) {
    return ImportedMarks::kStored;
}

int LoadedSongExtent::AddTempoMark(double tempo) {
    if (!skipTempo) ImportedMarks::AddTempo(tempoTrack, clock, TempoTrack::ClampTempo(tempo), nullptr);
    return ImportedMarks::kStored;
}

int LoadedSongExtent::AddDynamicsMark(uint64_t) {
    return ImportedMarks::kStored;
}

int LoadedSongExtent::AddWedgeMark(uint64_t) {
    return ImportedMarks::kStored;
}

int LoadedSongExtent::AddNote(uint64_t duration, const std::string&, uint64_t noteNumber, bool, bool, uint64_t tie,
                              uint64_t slur, uint64_t syllabic, bool, uint64_t) {
    if (Score::ScoreForNWScore::RefusesNote(clock, duration, noteNumber, tie, slur, syllabic))
        return ImportedMarks::kRefused;
    if (tieOpen || tie == nwsinger2::kNWTieStop) {
        // A later piece of a tied note lengthens the last note.
        if (!hasNotes) return ImportedMarks::kRefused;
        // While a tie is open, a note with another tie value also lengthens the last note, but
        // leaves the tie open.
        if (tie == nwsinger2::kNWTieStop) tieOpen = false;
        // Summed in 64 bits so that the int limit can be tested first: 480 and a tied 240 give
        // 720.
        const int64_t length = int64_t{lastLength} + static_cast<int64_t>(duration);
        if (length > std::numeric_limits<int>::max()) return ImportedMarks::kRefused;
        lastLength = static_cast<int>(length);
    } else {
        if (tie == nwsinger2::kNWTieStart) tieOpen = true;
        hasNotes = true;
        lastStart = clock;
        lastLength = static_cast<int>(duration);
    }
    ImportedMarks::Advance(clock, duration);
    return ImportedMarks::kStored;
}

int LoadedSongExtent::AddRest(uint64_t duration) {
    // A rest moves the clock alone, so rests after the last note do not shift the end clock.
    return ImportedMarks::Advance(clock, duration) ? ImportedMarks::kStored : ImportedMarks::kRefused;
}

int LoadedSongExtent::GetEndClock() const {
    return hasNotes ? TickTime::ClampToInt(int64_t{lastStart} + lastLength) : 0;
}

}  // namespace cantelo
