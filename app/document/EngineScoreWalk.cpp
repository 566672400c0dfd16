/*
 * Turns absolute clocks into the engine's sequence of rests, marks and notes, with written as the
 * position reached so far. The constructor gathers the mark clocks; WriteNote is then called for
 * the notes in ascending order, and WriteEnd closes the score. Both take marks from the back of
 * markClocks as the position passes them. Here and ResumeAt save and restore the position, call
 * count, marks left and cursors together, since each later call depends on all four.
 */
#include "app/document/EngineScoreWalk.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "app/common/TickTime.h"
#include "app/document/Score.h"

namespace cantelo {

namespace {

uint64_t SyllabicCode(bool continuesWord, bool nextContinuesWord) {
    if (continuesWord) return nextContinuesWord ? nwsinger2::kNWSyllabicMiddle : nwsinger2::kNWSyllabicEnd;
    return nextContinuesWord ? nwsinger2::kNWSyllabicBegin : nwsinger2::kNWSyllabicSingle;
}

}  // namespace

EngineScoreWalk::EngineScoreWalk(const Score& walked, nwsinger2::INWScore& to) : score(walked), target(to) {
    Score::CollectMarkClocks(*score.keyTrack, markClocks);
    Score::CollectMarkClocks(*score.tempoTrack, markClocks);
    Score::CollectMarkClocks(*score.timeSignatureTrack, markClocks);
    Score::CollectMarkClocks(score.dynamicsTrack, markClocks);
    // Descending order puts the next clock at the back, where it is cheap to remove. Sorting also
    // brings equal clocks together for unique, so marks of several tracks at one clock make a
    // single stop.
    std::sort(markClocks.begin(), markClocks.end(), std::greater<int>());
    markClocks.erase(std::unique(markClocks.begin(), markClocks.end()), markClocks.end());
}

EngineWritePoint EngineScoreWalk::Here() const {
    EngineWritePoint point;
    point.events = target.accepted;
    point.written = written;
    point.marksLeft = markClocks.size();
    point.cursors = cursors;
    return point;
}

// The clocks still ahead of a point are the largest ones, at the front.
void EngineScoreWalk::ResumeAt(const EngineWritePoint& point) {
    target.accepted = point.events;
    written = point.written;
    // Clocks can only be dropped, not brought back, so a walk can resume ahead of where it stands
    // but not behind.
    if (point.marksLeft < markClocks.size()) markClocks.resize(point.marksLeft);
    cursors = point.cursors;
}

// The marks up to and including limit, with rests before them.
bool EngineScoreWalk::WriteMarksUpTo(int64_t limit) {
    while (!markClocks.empty() && markClocks.back() <= limit) {
        int clock = markClocks.back();
        // The rest only brings the position up to the clock; the next pass writes the mark. The
        // loop relies on WriteMarksAt taking the clock off markClocks, or the same one would come
        // round again.
        if (clock > written) {
            target.AddRest(static_cast<uint64_t>(clock - written));
            written = clock;
        } else if (!score.WriteMarksAt(target, clock, markClocks, cursors)) {
            return false;
        }
    }
    return true;
}

bool EngineScoreWalk::WriteNote(const std::vector<KeptEngineNotes::Converted>& notes, size_t index) {
    const KeptEngineNotes::Converted& note = notes[index];
    const int64_t clock = note.clock;
    const int64_t end = clock + note.duration;

    if (!WriteMarksUpTo(std::max(clock, written))) return false;
    // A note overlapped by the one before loses its beginning: with written at 960, a note from
    // 480 to 1440 goes out as 480 ticks starting at 960.
    const int64_t start = std::max(clock, written);
    if (end <= start) return true;  // wholly under the note before
    if (written < start) {
        target.AddRest(static_cast<uint64_t>(start - written));
        written = start;
    }

    // A leading hyphen marks a syllable that continues a word and is not sent: "-la" goes out as
    // "la", as the middle or end of its word.
    const bool continuesWord = !note.lyric.empty() && note.lyric.front() == '-';
    const std::string lyric = continuesWord ? note.lyric.substr(1) : note.lyric;
    const bool nextContinuesWord = index + 1 < notes.size() && !notes[index + 1].startsWord;
    const uint64_t syllabic = SyllabicCode(continuesWord, nextContinuesWord);
    auto send = [&](int64_t duration, const std::string& segmentLyric, uint64_t tie, uint64_t slur) {
        return target.AddNote(static_cast<uint64_t>(duration), segmentLyric, note.noteNumber, note.accent,
                              note.staccato, tie, slur, syllabic, note.breath, note.language) == 0;
    };

    // Clocks up to start are already written, so a split lies after it and no segment is empty. A
    // note from 0 to 1920 with marks at 480 and 960 goes out as 480, 480 and 960 ticks.
    auto nextSplit = [&] { return markClocks.empty() || markClocks.back() >= end ? end : markClocks.back(); };
    int64_t segmentEnd = nextSplit();
    const bool tied = segmentEnd < end;
    // Only the first segment carries the lyric and the slur, so the syllable is not repeated. It
    // starts the tie, segments between carry none, and the last one stops it.
    if (!send(segmentEnd - start, lyric, tied ? nwsinger2::kNWTieStart : nwsinger2::kNWTieNone, note.slur))
        return false;
    while (segmentEnd < end) {
        const int64_t segmentStart = segmentEnd;
        int markClock = static_cast<int>(segmentStart);
        if (!score.WriteMarksAt(target, markClock, markClocks, cursors)) return false;
        segmentEnd = nextSplit();
        if (!send(segmentEnd - segmentStart, std::string(),
                  segmentEnd < end ? nwsinger2::kNWTieNone : nwsinger2::kNWTieStop, nwsinger2::kNWSlurNone))
            return false;
    }
    written = end;
    return true;
}

// The engine score ends one whole empty measure after the bar line at or after the end.
bool EngineScoreWalk::WriteEnd() {
    if (!WriteMarksUpTo(std::numeric_limits<int64_t>::max())) return false;
    const int end = score.GetEndClock();
    if (written < end && target.AddRest(static_cast<uint64_t>(end - written)) != 0) return false;
    const TimeSignatureTrack& times = *score.timeSignatureTrack;
    // In 4/4, with 3840 ticks a measure, an end at 4800 gets a rest of 2880 up to the bar line at
    // 7680, then the empty measure of 3840.
    const int barLine = times.GetMeasureStartClock(static_cast<int>(std::ceil(times.GetMeasurePosition(end))));
    if (end < barLine && target.AddRest(static_cast<uint64_t>(barLine - end)) != 0) return false;
    int measureLength = times.GetMeasureLengthAt(barLine);
    // A length of zero or less would make an empty rest or, cast to unsigned, a huge one.
    if (measureLength <= 0) measureLength = TickTime::kTicksPerWholeNote;
    return target.AddRest(static_cast<uint64_t>(measureLength)) == 0;
}

}  // namespace cantelo
