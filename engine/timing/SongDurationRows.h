#pragma once

#include <cstdint>
#include <vector>

namespace nwsinger2 {

// Every phoneme's duration statistics as one whole-song reading gave them:
// the N state means and N variances, the phoneme's mean and variance (with a
// phoneme source) and the user's length, and what else the fitting reads
// song-wide. Two readings compare bit for bit, so that a value that is not
// a number equals itself.
class SongDurationRows {
public:
    // What every window of the song is fitted by besides its own rows.
    struct SongWide {
        int32_t extensionType = 0;
        bool specifiedLengthIgnored = false;
        double maxDurationVariance = 0.0;
        double speedRatio = 1.0;
        uint64_t roomlessPhonemes = 0;
        bool firstIsSilence = false;
        bool lastIsSilence = false;
        // The voice mix's speeds differ per phoneme: no window is the same.
        bool speedPerPhoneme = false;
    };

    // Empties the rows for a song of phonemes phonemes; a reading that fails
    // leaves it unusable.
    void Start(uint64_t phonemes, uint64_t stateWidth, bool withPhonemeRows);
    void Forget() { usable_ = false; }
    bool IsUsable() const { return usable_; }

    double* StateRows() { return states_.data(); }
    double* PhonemeRows() { return phonemeRows_.data(); }
    const double* StateRow(uint64_t phoneme) const { return &states_[phoneme * stateWidth_]; }
    const double* PhonemeRow(uint64_t phoneme) const { return &phonemeRows_[phoneme * 2]; }
    void SetLength(uint64_t phoneme, double length) { lengths_[phoneme] = length; }
    void Finish(const SongWide& songWide, uint64_t id) {
        songWide_ = songWide;
        id_ = id;
        usable_ = true;
    }
    // The reading's number, counted by its reader from 1.
    uint64_t Id() const { return usable_ ? id_ : 0; }

    // The phonemes at the start and at the end that read what they read in
    // last; none when either is unusable or anything song-wide differs. The
    // first knownAtStart and the last knownAtEnd phonemes are taken as the
    // same unread (what two comparisons through a reading in between found).
    void CountSameEnds(const SongDurationRows& last, uint64_t& atStart, uint64_t& atEnd, uint64_t knownAtStart = 0,
                       uint64_t knownAtEnd = 0) const;

    // What this reading's comparisons found against earlier readings, by
    // their ids, so that a later reading compared with both need not compare
    // again the phonemes the two comparisons found alike.
    void RememberSameEnds(uint64_t id, uint64_t atStart, uint64_t atEnd);
    // False when nothing is remembered against the reading of that id.
    bool RememberedSameEnds(uint64_t id, uint64_t& atStart, uint64_t& atEnd) const;
    static constexpr uint64_t kRememberedReadings = 2;

private:
    static constexpr uint64_t kComparedBlock = 64;

    struct Remembered {
        uint64_t id = 0;
        uint64_t atStart = 0;
        uint64_t atEnd = 0;
    };

    bool SamePhonemes(uint64_t first, const SongDurationRows& last, uint64_t lastFirst, uint64_t count) const;
    bool SamePhoneme(uint64_t phoneme, const SongDurationRows& last, uint64_t lastPhoneme) const;
    bool SameSongWide(const SongWide& other) const;

    uint64_t phonemes_ = 0;
    uint64_t stateWidth_ = 0;
    bool withPhonemeRows_ = false;
    bool usable_ = false;
    uint64_t id_ = 0;
    std::vector<double> states_;
    std::vector<double> phonemeRows_;
    std::vector<double> lengths_;
    SongWide songWide_;
    Remembered remembered_[kRememberedReadings];
};

}  // namespace nwsinger2
