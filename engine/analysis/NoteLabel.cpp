/*
 * Turns a note's musical values into numbered contexts and hands them to the label writer. Each
 * value is cut to a whole number and capped, so larger values share the highest one. Positions in
 * a measure, phrase, crescendo or diminuendo all go through SetPositionInGroup, and distances to
 * accents and staccatos through SetDistance; the callers differ only in slot numbers and, for
 * groups, in caps. A range error leaves the slots written before it in the writer.
 */
#include "engine/analysis/NoteLabel.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace nwsinger2 {

namespace {

constexpr uint64_t kMaxSyllables = 3;
constexpr uint64_t kMaxTempo = 199;
constexpr uint64_t kMaxLengthHundredths = 499;
constexpr uint64_t kMaxLengthPoints = 199;
constexpr uint64_t kMaxGroupCount = 49;
constexpr uint64_t kMaxDistanceCount = 9;
constexpr uint64_t kMaxDistanceTenths = 99;
constexpr uint64_t kMaxDistancePoints = 99;
constexpr uint64_t kPercent = 100;

// Toward zero; what is left below zero by rounding counts as zero, and a
// time that cannot be counted (a tempo of 0 makes it endless) as the most.
uint64_t Truncate(double value) {
    constexpr double kBeyondCounting = 18446744073709551616.0;  // 2^64
    // Written as a negated comparison so that NaN also gives 0.
    if (!(value > 0.0)) return 0;
    // Converting a double of 2^64 or more to uint64_t is undefined, so such values are caught
    // before the cast.
    if (value >= kBeyondCounting) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(value);
}

// The sign becomes a letter: 3 gives "p3", 0 gives "p0" and -2 gives "m2". Widening before the
// negation keeps the lowest int32_t from overflowing.
std::string PitchDifferenceText(int32_t difference) {
    if (difference >= 0) return "p" + std::to_string(difference);
    return "m" + std::to_string(-static_cast<int64_t>(difference));
}

std::range_error OutOfRange(const char* method, const char* what) {
    return std::range_error(std::string(method) + "() " + what + " is out of range");
}

}  // namespace

void NoteLabelBase::SetAbsolutePitch(const std::string& text) {
    writer_.Set(category_, 1, text.c_str());
}

void NoteLabelBase::SetRelativePitch(uint64_t pitch) {
    writer_.SetNumber(category_, 2, pitch);
}

void NoteLabelBase::SetKey(uint64_t key) {
    writer_.SetNumber(category_, 3, key);
}

void NoteLabelBase::SetBeat(const std::string& text) {
    writer_.Set(category_, 4, text.c_str());
}

void NoteLabelBase::SetTempo(double tempo) {
    // The negated test refuses NaN along with 0 and negative tempos.
    if (!(tempo > 0.0)) throw std::range_error("_NoteLabel::SetTempo()");
    // Adding a half before cutting rounds to the nearest whole: 120.4 gives 120, 120.5 gives 121,
    // and 199.7 gives 200, which the cap brings to 199.
    writer_.SetNumber(category_, 5, std::min(Truncate(tempo + 0.5), kMaxTempo));
}

void NoteLabelBase::SetNumSyllables(uint64_t count) {
    writer_.SetNumber(category_, 6, std::min(count, kMaxSyllables));
}

void NoteLabelBase::SetLength(const ScoreLabelPosition& position) {
    // Hundredths of a second are cut, not rounded, and stop at 499, so every length from 4.99
    // seconds up writes the same number.
    writer_.SetNumber(category_, 7, std::min(Truncate(position.GetSeconds() * 100.0), kMaxLengthHundredths));
    writer_.SetNumber(category_, 8, std::min(position.GetPoints(), kMaxLengthPoints));
}

void NoteLabel::SetPositionInMeasure(const ScoreLabelPosition& position, const ScoreLabelPosition& total) {
    // The numbers are the first slot, the cap in tenths of a second and the cap in points. A group
    // fills eight slots in a row, here 10 to 17; the phrase takes 18 to 25, the crescendo 41 to 48
    // and the diminuendo 49 to 56.
    SetPositionInGroup({"SetPositionInMeasure", 10, 49, 96}, position, total);
}

void NoteLabel::SetPositionInPhrase(const ScoreLabelPosition& position, const ScoreLabelPosition& total) {
    SetPositionInGroup({"SetPositionInPhrase", 18, 199, 499}, position, total);
}

void NoteLabel::SetPositionInCrescendo(const ScoreLabelPosition& position, const ScoreLabelPosition& total) {
    SetPositionInGroup({"SetPositionInCrescendo", 41, 99, 499}, position, total);
}

void NoteLabel::SetPositionInDiminuendo(const ScoreLabelPosition& position, const ScoreLabelPosition& total) {
    SetPositionInGroup({"SetPositionInDiminuendo", 49, 99, 499}, position, total);
}

// Where the note stands in its group, seen from both ends: notes, tenths of
// seconds and points before it and after its start, then the percentage of
// the group's time before it. The rest is total minus position and must not
// be negative.
void NoteLabel::SetPositionInGroup(const GroupCaps& caps, const ScoreLabelPosition& position,
                                   const ScoreLabelPosition& total) {
    const uint64_t n = caps.firstContext;
    // The place counts from 1 while the count before the note starts at 0: with 2 notes before it
    // and a total of 5, both this slot and the next get 3.
    writer_.SetNumber(category_, n, std::min(position.GetCount() + 1, kMaxGroupCount));
    // Checked before the subtraction, since unsigned counts would wrap round to a huge number that
    // the cap would turn into 49.
    if (total.GetCount() < position.GetCount()) throw OutOfRange(caps.method, "count");
    writer_.SetNumber(category_, n + 1, std::min(total.GetCount() - position.GetCount(), kMaxGroupCount));

    if (position.GetSeconds() < 0.0) throw OutOfRange(caps.method, "time");
    // This may come out slightly negative through rounding; Truncate then gives 0, so unlike count
    // and points it does not throw.
    const double restSeconds = total.GetSeconds() - position.GetSeconds();
    writer_.SetNumber(category_, n + 2, std::min(Truncate(position.GetSeconds() * 10.0), caps.maxTenths));
    writer_.SetNumber(category_, n + 3, std::min(Truncate(restSeconds * 10.0), caps.maxTenths));

    writer_.SetNumber(category_, n + 4, std::min(position.GetPoints(), caps.maxPoints));
    if (total.GetPoints() < position.GetPoints()) throw OutOfRange(caps.method, "point");
    writer_.SetNumber(category_, n + 5, std::min(total.GetPoints() - position.GetPoints(), caps.maxPoints));

    // A group of no time has no share to give; a note can never lie past 100 %.
    const uint64_t percent =
        total.GetSeconds() > 0.0 ? std::min(Truncate(position.GetSeconds() * 100.0 / total.GetSeconds()), kPercent) : 0;
    writer_.SetNumber(category_, n + 6, percent);
    // Taken from the cut percentage so that the two slots add up to 100: 1.5 seconds into a group
    // of 4 is 37.5 %, written as 37 and 63.
    writer_.SetNumber(category_, n + 7, kPercent - percent);
}

void NoteLabel::SetLengthFromPrevAccent(const ScoreLabelPosition& position) {
    // The slots of the two directions interleave: distances back to an accent use the even numbers
    // 30 to 34, distances forward the odd ones 29 to 33. For staccatos it is the same from 35 to
    // 40.
    SetDistance({"SetLengthFromPrevAccent", 30, 32, 34}, position);
}

void NoteLabel::SetLengthToNextAccent(const ScoreLabelPosition& position) {
    SetDistance({"SetLengthToNextAccent", 29, 31, 33}, position);
}

void NoteLabel::SetLengthFromPrevStaccato(const ScoreLabelPosition& position) {
    SetDistance({"SetLengthFromPrevStaccato", 36, 38, 40}, position);
}

void NoteLabel::SetLengthToNextStaccato(const ScoreLabelPosition& position) {
    SetDistance({"SetLengthToNextStaccato", 35, 37, 39}, position);
}

void NoteLabel::SetDistance(const DistanceContexts& contexts, const ScoreLabelPosition& position) {
    // Unlike the place in a group, this count is written without adding 1, so a distance of 0
    // stays 0.
    writer_.SetNumber(category_, contexts.count, std::min(position.GetCount(), kMaxDistanceCount));
    if (position.GetSeconds() < 0.0) throw OutOfRange(contexts.method, "time");
    writer_.SetNumber(category_, contexts.time, std::min(Truncate(position.GetSeconds() * 10.0), kMaxDistanceTenths));
    writer_.SetNumber(category_, contexts.points, std::min(position.GetPoints(), kMaxDistancePoints));
}

void NoteLabel::SetSlurFromPrevious(bool slur) {
    writer_.SetNumber(category_, 26, slur ? 1 : 0);
}

void NoteLabel::SetSlurToNext(bool slur) {
    writer_.SetNumber(category_, 27, slur ? 1 : 0);
}

void NoteLabel::SetDynamics(const std::string& text) {
    writer_.Set(category_, 28, text.c_str());
}

void NoteLabel::SetAccent(bool accent) {
    writer_.SetNumber(category_, 59, accent ? 1 : 0);
}

void NoteLabel::SetStaccato(bool staccato) {
    writer_.SetNumber(category_, 60, staccato ? 1 : 0);
}

void NoteLabel::SetPitchDifferenceFromPrevious(int32_t difference) {
    writer_.Set(category_, 57, PitchDifferenceText(difference).c_str());
}

void NoteLabel::SetPitchDifferenceToNext(int32_t difference) {
    writer_.Set(category_, 58, PitchDifferenceText(difference).c_str());
}

void NoteLabel::SetPreviousPhraseSize(uint64_t syllables, uint64_t notes) {
    // Phrase sizes go under fixed categories of their own, g, h and i, not under category_, and no
    // cap is applied here.
    writer_.SetNumber('g', 1, syllables);
    writer_.SetNumber('g', 2, notes);
}

void NoteLabel::SetCurrentPhraseSize(uint64_t syllables, uint64_t notes) {
    writer_.SetNumber('h', 1, syllables);
    writer_.SetNumber('h', 2, notes);
}

void NoteLabel::SetNextPhraseSize(uint64_t syllables, uint64_t notes) {
    writer_.SetNumber('i', 1, syllables);
    writer_.SetNumber('i', 2, notes);
}

}  // namespace nwsinger2
