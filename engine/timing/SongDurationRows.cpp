/*
 * Holds one reading of a song's duration statistics and finds how many phonemes at either end
 * match another reading. A reading is begun by Start, filled through the row pointers and
 * SetLength, and made comparable by Finish. Comparison results can be remembered by reading id and
 * passed back to CountSameEnds as known counts.
 */
#include "engine/timing/SongDurationRows.h"

#include <algorithm>
#include <cstring>

namespace nwsinger2 {

namespace {

// Comparing bytes makes a NaN equal to the same NaN, but 0.0 differs from -0.0.
bool SameBits(const double* a, const double* b, uint64_t count) {
    return std::memcmp(a, b, count * sizeof(double)) == 0;
}

bool SameBits(double a, double b) {
    return SameBits(&a, &b, 1);
}

}  // namespace

void SongDurationRows::Start(uint64_t phonemes, uint64_t stateWidth, bool withPhonemeRows) {
    // Stays false until Finish, so a half-filled reading compares as having nothing in common.
    usable_ = false;
    phonemes_ = phonemes;
    stateWidth_ = stateWidth;
    withPhonemeRows_ = withPhonemeRows;
    // Resizing keeps old values in place, so the reader has to write every row before calling
    // Finish.
    states_.resize(phonemes * stateWidth);
    phonemeRows_.resize(withPhonemeRows ? phonemes * 2 : 0);
    lengths_.resize(withPhonemeRows ? phonemes : 0);
    for (Remembered& remembered : remembered_) remembered = Remembered();
}

void SongDurationRows::RememberSameEnds(uint64_t id, uint64_t atStart, uint64_t atEnd) {
    if (id == 0) return;
    Remembered* slot = &remembered_[0];
    for (Remembered& remembered : remembered_) {
        if (remembered.id == id) {
            slot = &remembered;
            break;
        }
        // Without a slot for this id, the lowest id gives way. Empty slots have id 0 and go first;
        // with 4 and 5 held, 6 replaces 4.
        if (remembered.id < slot->id) slot = &remembered;
    }
    *slot = Remembered{id, atStart, atEnd};
}

bool SongDurationRows::RememberedSameEnds(uint64_t id, uint64_t& atStart, uint64_t& atEnd) const {
    for (const Remembered& remembered : remembered_) {
        // Id 0 marks empty slots and unusable readings, so it must not match.
        if (id == 0 || remembered.id != id) continue;
        atStart = remembered.atStart;
        atEnd = remembered.atEnd;
        return true;
    }
    return false;
}

bool SongDurationRows::SameSongWide(const SongWide& other) const {
    const SongWide& mine = songWide_;
    return !mine.speedPerPhoneme && !other.speedPerPhoneme && mine.extensionType == other.extensionType &&
           mine.specifiedLengthIgnored == other.specifiedLengthIgnored &&
           SameBits(mine.maxDurationVariance, other.maxDurationVariance) &&
           SameBits(mine.speedRatio, other.speedRatio) && mine.roomlessPhonemes == other.roomlessPhonemes &&
           mine.firstIsSilence == other.firstIsSilence && mine.lastIsSilence == other.lastIsSilence;
}

bool SongDurationRows::SamePhoneme(uint64_t phoneme, const SongDurationRows& last, uint64_t lastPhoneme) const {
    if (!SameBits(StateRow(phoneme), last.StateRow(lastPhoneme), stateWidth_)) return false;
    if (!withPhonemeRows_) return true;
    return SameBits(PhonemeRow(phoneme), last.PhonemeRow(lastPhoneme), 2) &&
           SameBits(lengths_[phoneme], last.lengths_[lastPhoneme]);
}

bool SongDurationRows::SamePhonemes(uint64_t first, const SongDurationRows& last, uint64_t lastFirst,
                                    uint64_t count) const {
    // Rows of consecutive phonemes lie next to each other, so one comparison per array covers the
    // whole run.
    if (!SameBits(StateRow(first), last.StateRow(lastFirst), count * stateWidth_)) return false;
    if (!withPhonemeRows_) return true;
    return SameBits(PhonemeRow(first), last.PhonemeRow(lastFirst), count * 2) &&
           SameBits(&lengths_[first], &last.lengths_[lastFirst], count);
}

// Whole blocks of phonemes are compared at once, the first block that
// differs phoneme by phoneme.
void SongDurationRows::CountSameEnds(const SongDurationRows& last, uint64_t& atStart, uint64_t& atEnd,
                                     uint64_t knownAtStart, uint64_t knownAtEnd) const {
    atStart = 0;
    atEnd = 0;
    if (!usable_ || !last.usable_ || stateWidth_ != last.stateWidth_ || withPhonemeRows_ != last.withPhonemeRows_ ||
        !SameSongWide(last.songWide_))
        return;
    // Neither count may pass the shorter song. The two may overlap, though: identical songs of 200
    // phonemes give 200 at both ends.
    const uint64_t both = std::min(phonemes_, last.phonemes_);
    atStart = std::min(knownAtStart, both);
    atEnd = std::min(knownAtEnd, both);
    // With 200 phonemes and the first difference at 150, two blocks reach 128, the third fails,
    // and single steps stop at 150.
    while (both - atStart >= kComparedBlock && SamePhonemes(atStart, last, atStart, kComparedBlock))
        atStart += kComparedBlock;
    while (atStart < both && SamePhoneme(atStart, last, atStart)) ++atStart;
    // Counted back from each song's own end, so that phonemes after an insertion still line up:
    // one phoneme inserted at 100 into 200 distinct ones gives 100 at the start and 100 at the
    // end.
    while (both - atEnd >= kComparedBlock && SamePhonemes(phonemes_ - atEnd - kComparedBlock, last,
                                                          last.phonemes_ - atEnd - kComparedBlock, kComparedBlock))
        atEnd += kComparedBlock;
    while (atEnd < both && SamePhoneme(phonemes_ - 1 - atEnd, last, last.phonemes_ - 1 - atEnd)) ++atEnd;
}

}  // namespace nwsinger2
