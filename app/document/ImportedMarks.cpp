/*
 * Checks marks from an engine score, turns them into track events and words the notices about
 * them. Each Add function tests the ranges first and only then builds an event, so a refused value
 * never reaches the track; the track itself can still refuse the event, which gives the same
 * result code.
 */
#include "app/document/ImportedMarks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cantelo {

namespace ImportedMarks {

namespace {

constexpr int64_t kSemitonesPerOctave = 12;
constexpr int64_t kMostFifths = 7;
constexpr uint64_t kMostBeats = 99;
constexpr uint64_t kLongestBeatType = 32;
constexpr uint64_t kMostMode = 1;

int Result(bool stored) {
    return stored ? kStored : kRefused;
}

}  // namespace

// Takes off whole octaves of twelve fifths until the key is in range. 19 gives 19 - 12 - 0 = 7,
// while 20 gives 20 - 12 - 12 = -4. Flats mirror this: -20 gives 4.
int FoldFifths(int32_t fifths) {
    const int64_t f = fifths;
    if (f > kMostFifths) return static_cast<int>(f - kSemitonesPerOctave - kSemitonesPerOctave * ((f - 8) / 12));
    if (f < -kMostFifths) return static_cast<int>(f + kSemitonesPerOctave + kSemitonesPerOctave * ((-8 - f) / 12));
    return fifths;
}

int AddKey(KeyTrack& track, int clock, uint64_t mode, int32_t fifths, juce::UndoManager* undoManager) {
    if (mode > kMostMode) return kRefused;
    return Result(track.Add(KeyTrack::MakeEvent(clock, static_cast<int>(mode), FoldFifths(fifths)), undoManager));
}

int AddTimeSignature(TimeSignatureTrack& track, int clock, uint64_t beats, uint64_t beatType,
                     juce::UndoManager* undoManager) {
    // Tested while still unsigned 64-bit, so the casts to int below cannot lose anything.
    if (beats < 1 || beats > kMostBeats || beatType < 1 || beatType > kLongestBeatType) return kRefused;
    return Result(track.Add(TimeSignatureTrack::MakeEvent(clock, static_cast<int>(beats), static_cast<int>(beatType)),
                            undoManager));
}

int AddTempo(TempoTrack& track, int clock, double tempo, juce::UndoManager* undoManager) {
    if (!TempoTrack::IsTempoInRange(tempo)) return kRefused;
    return Result(track.Add(TempoTrack::MakeEvent(clock, tempo), undoManager));
}

int BarAt(const TimeSignatureTrack& track, int clock) {
    // The measure position counts from zero: 2.75 lies in bar 3. The upper limit is one below the
    // largest int so that adding 1 cannot overflow.
    const double position = std::floor(track.GetMeasurePosition(clock));
    return static_cast<int>(std::clamp(position, 0.0, static_cast<double>(std::numeric_limits<int>::max() - 1))) + 1;
}

juce::String TempoText(double tempo) {
    // Not-a-number fails both comparisons and so reaches the last text.
    if (!std::isfinite(tempo)) return tempo > 0 ? "infinity" : tempo < 0 ? "-infinity" : "not a number";
    juce::String text(tempo, 6);
    // Zeros go first, then a bare point: "120.000000" becomes "120." and then "120". Without the
    // test for a point, a text of "120" would shrink to "12".
    if (text.containsChar('.')) text = text.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    return text;
}

juce::String ClampedTempoNotice(double tempo, double stored, int bar) {
    return "Tempo " + TempoText(tempo) + " in bar " + juce::String(bar) + " is outside " +
           TempoText(TempoTrack::kSlowestTempo) + " to " + TempoText(TempoTrack::kFastestTempo) + " and was set to " +
           TempoText(stored) + ".";
}

juce::String LeftOutNotice(const juce::String& mark, int bar) {
    return mark + " in bar " + juce::String(bar) + " cannot be used and was left out.";
}

bool Advance(int& clock, uint64_t duration) {
    // Compares with the room left instead of adding first, so the sum never overflows. The clock
    // must not be negative, or the subtraction itself would leave the int range.
    if (duration > static_cast<uint64_t>(std::numeric_limits<int>::max() - clock)) return false;
    clock += static_cast<int>(duration);
    return true;
}

}  // namespace ImportedMarks

}  // namespace cantelo
