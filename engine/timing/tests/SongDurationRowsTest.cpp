/*
 * Checks how SongDurationRows counts the phonemes that are equal at the start and at the end of
 * two songs. Each case builds a song as plain vectors, edits a copy, packs both through Fill and
 * calls CountSameEnds on the newer one. The expected counts come from a slow walk over the same
 * vectors. Every case runs with and without phoneme rows, which decides whether an edit to a
 * phoneme row or a length may be seen at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/timing/SongDurationRows.h"

// Two whole-song readings count the phonemes that read the same at each end,
// bit for bit, however long the song and wherever the change lies.

using namespace nwsinger2;

namespace {

// The edits below write up to column 3 of a state row, so the width cannot go under 4.
constexpr uint64_t kRowsStateWidth = 4;

// Per phoneme its state row, its phoneme row and the user's length.
struct ReadSong {
    std::vector<std::vector<double>> states;
    std::vector<std::vector<double>> phonemes;
    std::vector<double> lengths;
};

// Values depend on p alone, so a longer song starts with the same phonemes as a shorter one. State
// values step by 5 modulo 11 from one phoneme to the next, so neighbouring rows never match and an
// insertion or deletion stops the count where it lies.
ReadSong MakeReadSong(uint64_t size) {
    ReadSong song;
    for (uint64_t p = 0; p < size; ++p) {
        std::vector<double> row;
        for (uint64_t k = 0; k < kRowsStateWidth; ++k) row.push_back(static_cast<double>((p * 5 + k * 3) % 11) + 0.25);
        song.states.push_back(row);
        song.phonemes.push_back({static_cast<double>(p % 7), 0.5});
        song.lengths.push_back(p % 9 == 0 ? 3.0 : -1.0);
    }
    return song;
}

// Without phoneme rows the lengths are left out too, so a change to either alone must not shorten
// the counts.
SongDurationRows Fill(const ReadSong& song, bool withPhonemeRows, uint64_t id) {
    SongDurationRows rows;
    rows.Start(song.states.size(), kRowsStateWidth, withPhonemeRows);
    for (uint64_t p = 0; p < song.states.size(); ++p) {
        std::memcpy(rows.StateRows() + p * kRowsStateWidth, song.states[p].data(), kRowsStateWidth * sizeof(double));
        if (!withPhonemeRows) continue;
        std::memcpy(rows.PhonemeRows() + p * 2, song.phonemes[p].data(), 2 * sizeof(double));
        rows.SetLength(p, song.lengths[p]);
    }
    rows.Finish(SongDurationRows::SongWide(), id);
    return rows;
}

// Bits are compared rather than values: a NaN matches a NaN of the same bits, which == would deny,
// and 0.0 does not match -0.0. The size test comes first so that memcmp stays within both vectors.
bool SameBitsOf(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool SameReadPhoneme(const ReadSong& a, uint64_t p, const ReadSong& b, uint64_t q, bool withPhonemeRows) {
    if (!SameBitsOf(a.states[p], b.states[q])) return false;
    if (!withPhonemeRows) return true;
    return SameBitsOf(a.phonemes[p], b.phonemes[q]) && SameBitsOf({a.lengths[p]}, {b.lengths[q]});
}

// Phoneme by phoneme from each end.
void CountByPhoneme(const ReadSong& now, const ReadSong& last, bool withPhonemeRows, uint64_t& atStart,
                    uint64_t& atEnd) {
    const uint64_t n = now.states.size();
    const uint64_t l = last.states.size();
    // Neither count may pass the shorter song, yet the two may overlap: equal songs of 128
    // phonemes give 128 from each end.
    const uint64_t both = std::min(n, l);
    atStart = 0;
    while (atStart < both && SameReadPhoneme(now, atStart, last, atStart, withPhonemeRows)) ++atStart;
    atEnd = 0;
    while (atEnd < both && SameReadPhoneme(now, n - 1 - atEnd, last, l - 1 - atEnd, withPhonemeRows)) ++atEnd;
}

}  // namespace

TEST(SongDurationRows, SameEndsCountThePhonemesReadAlikeFromEachEndAcrossWholeBlocks) {
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        uint64_t size;
        std::function<void(ReadSong&)> edit;
    };
    const Case cases[] = {
        {"nothing changed, a song of whole blocks", 128, [](ReadSong&) {}},
        {"nothing changed, a block and a bit", 65, [](ReadSong&) {}},
        {"shorter than a block", 10, [](ReadSong& s) { s.states[4][1] += 1.0; }},
        {"the first phoneme", 200, [](ReadSong& s) { s.states[0][0] += 1.0; }},
        {"the last phoneme of the first block", 200, [](ReadSong& s) { s.states[63][3] += 1.0; }},
        {"the first phoneme of the second block", 200, [](ReadSong& s) { s.states[64][2] += 1.0; }},
        {"the last phoneme", 200, [](ReadSong& s) { s.states[199][0] += 1.0; }},
        {"the 64th from the end", 200, [](ReadSong& s) { s.states[200 - 64][0] += 1.0; }},
        {"a phoneme row only", 200, [](ReadSong& s) { s.phonemes[100][1] = 0.75; }},
        {"a length only", 200, [](ReadSong& s) { s.lengths[70] = 4.0; }},
        {"a sign of zero", 200, [](ReadSong& s) { s.states[130][0] = -0.0 * s.states[130][0]; }},
        {"a value that is not a number stays itself", 200, [notANumber](ReadSong& s) { s.states[90][1] = notANumber; }},
        {"inserted in the middle", 200,
         [](ReadSong& s) {
             // The counts expected are 77 from the start and 123 from the end, with the new row
             // between them.
             s.states.insert(s.states.begin() + 77, std::vector<double>(kRowsStateWidth, 9.5));
             s.phonemes.insert(s.phonemes.begin() + 77, {1.0, 0.5});
             s.lengths.insert(s.lengths.begin() + 77, -1.0);
         }},
        {"deleted near the start", 200,
         [](ReadSong& s) {
             // Leaves 199 phonemes, 3 alike from the start and 196 from the end.
             s.states.erase(s.states.begin() + 3);
             s.phonemes.erase(s.phonemes.begin() + 3);
             s.lengths.erase(s.lengths.begin() + 3);
         }},
        {"one block grown onto the end", 128,
         [](ReadSong& s) {
             // The first 128 phonemes equal the old song, so the start count is 128. The last
             // phonemes are 64 places apart (9.25 against 8.25 in column 0), so the end count is
             // 0.
             const ReadSong more = MakeReadSong(192);
             s = more;
         }},
    };
    for (const Case& c : cases) {
        for (const bool withPhonemeRows : {false, true}) {
            const ReadSong last = MakeReadSong(c.size);
            ReadSong now = last;
            c.edit(now);
            // The NaN case compares a NaN with the NaN of the same bits too.
            const ReadSong& lastRead = std::string(c.what).find("not a number") != std::string::npos ? now : last;
            const SongDurationRows lastRows = Fill(lastRead, withPhonemeRows, 1);
            const SongDurationRows nowRows = Fill(now, withPhonemeRows, 2);
            uint64_t atStart = 0, atEnd = 0, wantStart = 0, wantEnd = 0;
            nowRows.CountSameEnds(lastRows, atStart, atEnd);
            CountByPhoneme(now, lastRead, withPhonemeRows, wantStart, wantEnd);
            EXPECT_EQ(wantStart, atStart) << c.what << (withPhonemeRows ? " (phoneme rows)" : "");
            EXPECT_EQ(wantEnd, atEnd) << c.what << (withPhonemeRows ? " (phoneme rows)" : "");
        }
    }
}
