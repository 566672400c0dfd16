#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/timing/DurationDecider.h"
#include "engine/timing/NotSpecifiedTimingDecider.h"
#include "engine/timing/TimingDecider.h"
#include "engine/timing/TimingOverwriter.h"
#include "engine/timing/tests/CountingDurations.h"
#include "engine/timing/tests/FaultyDurations.h"
#include "engine/timing/tests/TimingTestLabel.h"
#include "engine/timing/tests/Undecided.h"
#include "engine/timing/tests/UserTimedDecidingChain.h"

// A timing decider that decides one song after another gives each song what a
// fresh decider gives it, while fitting again only the gaps between known end
// frames that the change reached.

using namespace nwsinger2;
using nwsinger2::testing::CountingDurations;
using nwsinger2::testing::FaultyDurations;
using nwsinger2::testing::kNone;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::PlainLabel;

namespace {

constexpr uint64_t kGapStates = 3;
constexpr uint64_t kGapSongPhonemes = 30;
constexpr uint64_t kPhonemesPerGap = 3;
constexpr uint64_t kFramesPerGap = 20;
// Long enough for its start and end to span many blocks of compared entries.
constexpr uint64_t kLongSongPhonemes = 400;

// Per phoneme its states' means and variances; the known end frames per state.
struct GapSong {
    std::vector<std::vector<double>> rows;
    std::vector<uint64_t> known;
};

std::vector<double> GapPhonemeRow(uint64_t seed) {
    std::vector<double> row;
    for (uint64_t m = 0; m < kGapStates; ++m) row.push_back(1.5 + static_cast<double>((seed * 7 + m * 3) % 5));
    for (uint64_t m = 0; m < kGapStates; ++m) row.push_back(0.5 + static_cast<double>((seed + m) % 3));
    return row;
}

// A song whose every third phoneme ends on a known frame, kFramesPerGap apart.
GapSong MakeGapSong(uint64_t phonemes = kGapSongPhonemes) {
    GapSong song;
    for (uint64_t p = 0; p < phonemes; ++p) song.rows.push_back(GapPhonemeRow(p));
    song.known.assign(phonemes * kGapStates, kNone);
    for (uint64_t p = kPhonemesPerGap - 1; p < phonemes; p += kPhonemesPerGap)
        song.known[p * kGapStates + kGapStates - 1] = (p + 1) / kPhonemesPerGap * kFramesPerGap;
    return song;
}

// Moves every known end frame from state `from` on by `frames`.
void ShiftKnownFrom(GapSong& song, uint64_t from, int64_t frames) {
    for (uint64_t s = from; s < song.known.size(); ++s) {
        if (song.known[s] != kNone) song.known[s] = static_cast<uint64_t>(static_cast<int64_t>(song.known[s]) + frames);
    }
}

void InsertGapPhoneme(GapSong& song, uint64_t at, uint64_t seed) {
    song.rows.insert(song.rows.begin() + static_cast<std::ptrdiff_t>(at), GapPhonemeRow(seed));
    song.known.insert(song.known.begin() + static_cast<std::ptrdiff_t>(at * kGapStates), kGapStates, kNone);
}

void DeleteGapPhoneme(GapSong& song, uint64_t at) {
    song.rows.erase(song.rows.begin() + static_cast<std::ptrdiff_t>(at));
    const auto first = song.known.begin() + static_cast<std::ptrdiff_t>(at * kGapStates);
    song.known.erase(first, first + static_cast<std::ptrdiff_t>(kGapStates));
}

// Reads every row of the opened song, from its start, as one block of frames.
std::vector<uint64_t> ReadEveryRow(TimingDecider& decider, uint64_t rows) {
    GeneratedParameters<uint64_t> block(rows, kGapStates + 1);
    EXPECT_EQ(0, decider.Seek(0, FROM_BEGIN));
    EXPECT_EQ(rows, decider.Read(rows, block));
    std::vector<uint64_t> frames;
    for (uint64_t p = 0; p < rows; ++p)
        frames.insert(frames.end(), block.GetVector(p), block.GetVector(p) + kGapStates + 1);
    return frames;
}

struct GapChain {
    // A timing decider that lets states skip, over durations that do not,
    // can be given gaps too short for their states.
    explicit GapChain(const GapSong& song, bool timingSkipsStates = false)
        : label(PlainLabel(song.rows.size())),
          source(MakeMatrix(song.rows), &holder),
          durations(&source, &ratio, kGapStates, false),
          faults(&durations),
          counting(&faults),
          inner(&holder),
          overwriter(&holder, &inner),
          decider(&counting, kGapStates, timingSkipsStates, &overwriter) {
        holder.SetLabel(&label);
        ratio.SetRatios({1.0});
    }

    // Opens the song as an edit does and reads every row of it.
    std::vector<uint64_t> Decide(const GapSong& song) {
        label = PlainLabel(song.rows.size());
        holder.SetLabel(&label);
        source.GetFrames() = MakeMatrix(song.rows);
        EXPECT_TRUE(decider.Open());
        overwriter.SetOverwriteList(song.known);
        return ReadEveryRow(decider, song.rows.size());
    }

    nwsinger2::testing::TimingTestLabel label;
    LabelHolder holder;
    GlobalInterpolationRatio ratio;
    MatrixParameterReader<double> source;
    DurationDecider durations;
    FaultyDurations faults;
    CountingDurations counting;
    NotSpecifiedTimingDecider inner;
    TimingOverwriter overwriter;
    TimingDecider decider;
};

}  // namespace

TEST(KeptGaps, AnEditedSongFitsOnlyTheGapsTheEditReachesAndReadsAsAFreshDecision) {
    struct Case {
        const char* what;
        std::function<void(GapSong&)> edit;
        std::function<void(DurationDecider&)> setting;
        int fits;
    };
    const Case cases[] = {
        {"nothing changed", [](GapSong&) {}, nullptr, 0},
        {"a phoneme at the start", [](GapSong& s) { s.rows[0] = GapPhonemeRow(97); }, nullptr, 1},
        {"a phoneme in the middle", [](GapSong& s) { s.rows[16] = GapPhonemeRow(97); }, nullptr, 1},
        {"the last phoneme", [](GapSong& s) { s.rows.back() = GapPhonemeRow(97); }, nullptr, 1},
        {"a phoneme inserted: the later gaps move",
         [](GapSong& s) {
             InsertGapPhoneme(s, 13, 97);
             ShiftKnownFrom(s, 13 * kGapStates, 7);
         },
         nullptr, 1},
        {"a phoneme inserted at the start",
         [](GapSong& s) {
             InsertGapPhoneme(s, 0, 97);
             ShiftKnownFrom(s, 0, 4);
         },
         nullptr, 1},
        {"a phoneme deleted: the later gaps move back",
         [](GapSong& s) {
             DeleteGapPhoneme(s, 13);
             ShiftKnownFrom(s, 13 * kGapStates, -5);
         },
         nullptr, 1},
        {"a phoneme deleted at the end", [](GapSong& s) { DeleteGapPhoneme(s, kGapSongPhonemes - 2); }, nullptr, 1},
        {"one known end frame moved", [](GapSong& s) { s.known[14 * kGapStates - 1 + kGapStates] += 3; }, nullptr, 2},
        {"a tempo change from the middle: every later gap is longer",
         [](GapSong& s) {
             for (uint64_t st = 15 * kGapStates; st < s.known.size(); ++st) {
                 if (s.known[st] != kNone) s.known[st] = 100 + (s.known[st] - 100) * 5 / 4;
             }
         },
         nullptr, 5},
        {"the last known end frame let go: the song's end follows the model",
         [](GapSong& s) { s.known.back() = kNone; }, nullptr, 1},
        {"the song's speed", [](GapSong&) {}, [](DurationDecider& d) { d.SetSpeedRatio(1.25); }, 10},
        {"the extension type", [](GapSong&) {}, [](DurationDecider& d) { d.SetExtensionType(1); }, 10},
    };
    for (const Case& c : cases) {
        const GapSong first = MakeGapSong();
        GapSong edited = first;
        c.edit(edited);

        GapChain kept(first);
        kept.Decide(first);
        if (c.setting) c.setting(kept.durations);
        const int before = kept.counting.decisions;
        const std::vector<uint64_t> frames = kept.Decide(edited);

        GapChain fresh(edited);
        if (c.setting) c.setting(fresh.durations);
        EXPECT_EQ(fresh.Decide(edited), frames) << c.what;
        EXPECT_EQ(c.fits, kept.counting.decisions - before) << c.what;
    }
}

// Two known end frames a state apart, then the second let go and the next
// one moved a frame earlier: the joined gap has the target the old second
// gap had, but it holds a state more and is fitted anew.
TEST(KeptGaps, AGapJoinedFromTwoIsNotTakenForTheOldSecondOfThemEvenWithItsTarget) {
    GapSong pinned = MakeGapSong();
    const uint64_t pin = 5 * kGapStates + kGapStates - 1;
    const uint64_t nextPin = pin + kPhonemesPerGap * kGapStates;
    ASSERT_NE(kNone, pinned.known[pin]);
    ASSERT_NE(kNone, pinned.known[nextPin]);
    pinned.known[pin + 1] = pinned.known[pin] + 1;
    GapSong joined = pinned;
    joined.known[pin + 1] = kNone;
    joined.known[nextPin] -= 1;

    GapChain kept(pinned);
    kept.Decide(pinned);
    const std::vector<uint64_t> frames = kept.Decide(joined);
    GapChain fresh(joined);
    EXPECT_EQ(fresh.Decide(joined), frames);
}

TEST(KeptGaps, ARunOfEditsAndAReadOfPartOfTheSongInBetweenKeepGivingAFreshDecision) {
    GapSong song = MakeGapSong();
    GapChain kept(song);
    kept.Decide(song);
    for (uint64_t step = 0; step < 12; ++step) {
        const uint64_t at = 1 + (step * 11) % (song.rows.size() - 2);
        switch (step % 4) {
            case 0: song.rows[at] = GapPhonemeRow(step + 40); break;
            case 1:
                InsertGapPhoneme(song, at, step + 40);
                ShiftKnownFrom(song, at * kGapStates, 6);
                break;
            case 2:
                DeleteGapPhoneme(song, at);
                ShiftKnownFrom(song, at * kGapStates, -6);
                break;
            default: {
                // A read of a few rows decides only their gaps, and that
                // decision is not the one the next whole read takes from.
                kept.label = PlainLabel(song.rows.size());
                ASSERT_TRUE(kept.decider.Open());
                kept.overwriter.SetOverwriteList(song.known);
                GeneratedParameters<uint64_t> block(2, kGapStates + 1);
                EXPECT_EQ(2u, kept.decider.Read(2, block));
                song.rows[at] = GapPhonemeRow(step + 80);
            }
        }
        GapChain fresh(song);
        EXPECT_EQ(fresh.Decide(song), kept.Decide(song)) << "step " << step;
    }
}

namespace {

// A song with everything the fitting reads: silences at its ends, the
// phonemes' own statistics and the user's lengths, and known end frames that
// may lie at frame 0 or before the gaps that lead to them could end.
struct RichGapSong {
    std::vector<nwsinger2::testing::TimingTestLabel::Entry> entries;
    std::vector<std::vector<double>> stateRows;
    std::vector<std::vector<double>> phonemeRows;
    std::vector<uint64_t> known;
};

std::vector<double> RichPhonemeRow(std::mt19937& random) {
    return {1.0 + static_cast<double>(random() % 12), 0.5 + static_cast<double>(random() % 4)};
}

nwsinger2::testing::TimingTestLabel::Entry RichEntry(std::mt19937& random) {
    nwsinger2::testing::TimingTestLabel::Entry entry{random() % 7 == 0 ? "sil" : "a"};
    if (random() % 5 == 0) entry.length = 2.0 + static_cast<double>(random() % 9);
    return entry;
}

void InsertRichPhoneme(RichGapSong& song, uint64_t at, std::mt19937& random) {
    song.entries.insert(song.entries.begin() + static_cast<std::ptrdiff_t>(at), RichEntry(random));
    song.stateRows.insert(song.stateRows.begin() + static_cast<std::ptrdiff_t>(at), GapPhonemeRow(random()));
    song.phonemeRows.insert(song.phonemeRows.begin() + static_cast<std::ptrdiff_t>(at), RichPhonemeRow(random));
    song.known.insert(song.known.begin() + static_cast<std::ptrdiff_t>(at * kGapStates), kGapStates, kNone);
}

RichGapSong MakeRichGapSong(std::mt19937& random, uint64_t phonemes = kGapSongPhonemes) {
    RichGapSong song;
    for (uint64_t p = 0; p < phonemes; ++p) InsertRichPhoneme(song, p, random);
    song.entries.front().name = "sil";
    song.entries.back().name = "sil";
    uint64_t frame = random() % 2 == 0 ? 0 : 3;
    for (uint64_t p = 2; p + 1 < phonemes; p += 2 + random() % 3) {
        song.known[p * kGapStates + kGapStates - 1] = frame;
        frame += 4 + random() % 30;
    }
    return song;
}

struct RichGapChain : nwsinger2::testing::UserTimedDecidingChain {
    RichGapChain() : UserTimedDecidingChain(kGapStates) {}

    std::vector<uint64_t> Decide(const RichGapSong& song) {
        label = nwsinger2::testing::TimingTestLabel(song.entries);
        states.GetFrames() = MakeMatrix(song.stateRows);
        phonemes.GetFrames() = MakeMatrix(song.phonemeRows);
        EXPECT_TRUE(decider.Open());
        overwriter.SetOverwriteList(song.known);
        return ReadEveryRow(decider, song.entries.size());
    }
};

// One random edit: a state row, a phoneme row or an entry changed, a phoneme
// inserted (the later known end frames moved) or deleted, a known end frame
// moved or let go, or nothing.
void EditRichSong(RichGapSong& song, std::mt19937& random) {
    const uint64_t size = song.entries.size();
    const uint64_t at = random() % size;
    switch (random() % 7) {
        case 0: song.stateRows[at] = GapPhonemeRow(random()); break;
        case 1: song.phonemeRows[at] = RichPhonemeRow(random); break;
        case 2: song.entries[at] = RichEntry(random); break;
        case 3: {
            InsertRichPhoneme(song, at, random);
            const int64_t shift = static_cast<int64_t>(random() % 9) - 2;
            for (uint64_t s = at * kGapStates; s < song.known.size(); ++s) {
                if (song.known[s] != kNone)
                    song.known[s] =
                        static_cast<uint64_t>(std::max<int64_t>(0, static_cast<int64_t>(song.known[s]) + shift));
            }
            break;
        }
        case 4:
            if (size > 8) {
                song.entries.erase(song.entries.begin() + static_cast<std::ptrdiff_t>(at));
                song.stateRows.erase(song.stateRows.begin() + static_cast<std::ptrdiff_t>(at));
                song.phonemeRows.erase(song.phonemeRows.begin() + static_cast<std::ptrdiff_t>(at));
                const auto first = song.known.begin() + static_cast<std::ptrdiff_t>(at * kGapStates);
                song.known.erase(first, first + static_cast<std::ptrdiff_t>(kGapStates));
            }
            break;
        case 5: {
            // A known end frame moved, maybe before the one ahead of it.
            uint64_t& frame = song.known[random() % song.known.size()];
            frame = frame == kNone ? random() % 200 : (random() % 3 == 0 ? kNone : frame / 2);
            break;
        }
        default: break;
    }
}

}  // namespace

// Each step's song alternates with the same song without its known end
// frames, as an edit's reads do; every read must be what a fresh decider reads.
// The long songs' unchanged starts and ends span many compared blocks.
TEST(KeptGaps, RandomEditsOfSongsWithSilencesLengthsAndRoomlessPhonemesReadAsFreshDecisions) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        std::mt19937 random(seed);
        RichGapSong song = MakeRichGapSong(random, seed <= 6 ? kGapSongPhonemes : kLongSongPhonemes);
        RichGapChain kept;
        int fits = 0;
        int fresh = 0;
        for (int step = 0; step < 40; ++step) {
            EditRichSong(song, random);
            RichGapSong unpinned = song;
            std::fill(unpinned.known.begin(), unpinned.known.end(), kNone);
            for (const RichGapSong* read : {&unpinned, &song}) {
                const int before = kept.counting.decisions;
                const std::vector<uint64_t> frames = kept.Decide(*read);
                fits += kept.counting.decisions - before;
                RichGapChain alone;
                const int aloneBefore = alone.counting.decisions;
                ASSERT_EQ(alone.Decide(*read), frames) << "seed " << seed << " step " << step;
                fresh += alone.counting.decisions - aloneBefore;
            }
        }
        EXPECT_LT(fits, fresh / 2) << "seed " << seed << ": most gaps are kept";
    }
}

namespace {

// The end frame of every state of rows read whole (each row's begin frame left out).
std::vector<uint64_t> EndFramesOfRows(const std::vector<uint64_t>& rows) {
    std::vector<uint64_t> endFrames;
    for (uint64_t at = 0; at < rows.size(); at += kGapStates + 1)
        endFrames.insert(endFrames.end(), rows.begin() + static_cast<std::ptrdiff_t>(at + 1),
                         rows.begin() + static_cast<std::ptrdiff_t>(at + kGapStates + 1));
    return endFrames;
}

}  // namespace

// An edit reads the song with only its notes' end frames known, then gives
// back every end frame of it (the user's timing laid over what it read) and
// reads again: that read fits nothing and reads no duration row, and the
// next edit still takes the gaps it left alone.
TEST(KeptGaps, ASongGivenEveryEndFrameIsNotFittedAndTheNextEditStillTakesItsGaps) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        std::mt19937 random(seed + 20);
        RichGapSong song = MakeRichGapSong(random);
        RichGapChain kept;
        int fits = 0;
        int fresh = 0;
        for (int step = 0; step < 30; ++step) {
            EditRichSong(song, random);
            const int before = kept.counting.decisions;
            const std::vector<uint64_t> notesOnly = kept.Decide(song);
            fits += kept.counting.decisions - before;
            RichGapChain alone;
            ASSERT_EQ(alone.Decide(song), notesOnly) << "seed " << seed << " step " << step;
            fresh += alone.counting.decisions;

            RichGapSong given = song;
            given.known = EndFramesOfRows(notesOnly);
            if (step % 3 == 2) given.known[random() % given.known.size()] += 1 + random() % 4;
            const int decisions = kept.counting.decisions;
            const int readings = kept.counting.wholeSongReadings;
            const std::vector<uint64_t> read = kept.Decide(given);
            EXPECT_EQ(decisions, kept.counting.decisions) << "seed " << seed << " step " << step;
            EXPECT_EQ(readings, kept.counting.wholeSongReadings) << "seed " << seed << " step " << step;
            RichGapChain givenAlone;
            ASSERT_EQ(givenAlone.Decide(given), read) << "seed " << seed << " step " << step;
        }
        EXPECT_LT(fits, fresh / 2) << "seed " << seed << ": most gaps are kept";
    }
}

// A silence that opens the song lasts one frame and one that closes it at
// most five a state: a gap that held either keeps its frames only where it
// still does.
TEST(KeptGaps, TheSongsOpeningAndClosingSilencesAreFittedByWhereTheyLie) {
    std::mt19937 random(7);
    RichGapSong song;
    for (uint64_t p = 0; p < 12; ++p) InsertRichPhoneme(song, p, random);
    for (auto& entry : song.entries) entry = {"a"};
    song.entries.front().name = "sil";
    song.entries.back().name = "sil";
    for (uint64_t p = 2; p + 1 < 12; p += 3) song.known[p * kGapStates + kGapStates - 1] = (p + 1) * 10;
    song.known.back() = 200;

    RichGapSong openedBefore = song;
    InsertRichPhoneme(openedBefore, 0, random);
    openedBefore.entries.front() = {"sil"};
    openedBefore.known[kGapStates - 1] = 6;
    for (uint64_t s = kGapStates; s < openedBefore.known.size(); ++s) {
        if (openedBefore.known[s] != kNone) openedBefore.known[s] += 6;
    }

    RichGapSong closedAfter = song;
    InsertRichPhoneme(closedAfter, song.entries.size(), random);
    closedAfter.entries.back() = {"sil"};
    closedAfter.known.back() = 210;

    for (const RichGapSong* edited : {&openedBefore, &closedAfter}) {
        RichGapChain kept;
        kept.Decide(song);
        RichGapChain alone;
        EXPECT_EQ(alone.Decide(*edited), kept.Decide(*edited)) << (edited == &openedBefore ? "opened" : "closed");
    }
}

// A long song edited one place after another, each edit read with and
// without its known end frames: the unchanged start and end of the song are
// taken whole from the decision before, and every read is what a fresh
// decider reads.
TEST(KeptGaps, EditsOfALongSongTakeItsUnchangedStartAndEndAndReadAsFreshDecisions) {
    struct Case {
        const char* what;
        std::function<void(GapSong&, uint64_t)> edit;
        int fits;  // per pinned read
        bool timingSkipsStates = false;
    };
    const Case cases[] = {
        {"a phoneme's rows", [](GapSong& s, uint64_t at) { s.rows[at] = GapPhonemeRow(at + 97); }, 1},
        {"the first phoneme's rows", [](GapSong& s, uint64_t at) { s.rows.front() = GapPhonemeRow(at + 97); }, 1},
        {"the last phoneme's rows", [](GapSong& s, uint64_t at) { s.rows.back() = GapPhonemeRow(at + 97); }, 1},
        {"a phoneme inserted, the later known end frames unmoved",
         [](GapSong& s, uint64_t at) { InsertGapPhoneme(s, at, at + 97); }, 1},
        {"a phoneme deleted, the later known end frames unmoved",
         [](GapSong& s, uint64_t at) { DeleteGapPhoneme(s, at); }, 1},
        {"a phoneme inserted, the later known end frames moved",
         [](GapSong& s, uint64_t at) {
             InsertGapPhoneme(s, at, at + 97);
             ShiftKnownFrom(s, at * kGapStates, 5);
         },
         1},
        // The moves' gaps are taken one by one from the targets the inserts
        // recorded for the unchanged ends they took.
        {"phonemes inserted or the later known end frames moved, by turns",
         [](GapSong& s, uint64_t at) {
             if (at % 2 == 0) {
                 InsertGapPhoneme(s, at, at + 97);
             } else {
                 ShiftKnownFrom(s, at * kGapStates, 5);
             }
         },
         1},
        // More states than frames between two known end frames: the gap
        // ends late, so the rest of the song starts elsewhere than before.
        {"phonemes inserted past a gap's frames, the later known end frames unmoved",
         [](GapSong& s, uint64_t at) {
             for (uint64_t k = 0; k < kFramesPerGap / kGapStates; ++k) InsertGapPhoneme(s, at, at + 97 + k);
         },
         -1, true},
        {"a known end frame moved a frame later",
         [](GapSong& s, uint64_t at) {
             const uint64_t pin =
                 (at / kPhonemesPerGap * kPhonemesPerGap + kPhonemesPerGap - 1) * kGapStates + kGapStates - 1;
             if (pin < s.known.size()) s.known[pin] += 1;
         },
         -1},
        {"nothing changed", [](GapSong&, uint64_t) {}, 0},
    };
    for (const Case& c : cases) {
        std::mt19937 random(5);
        GapSong song = MakeGapSong(kLongSongPhonemes);
        GapChain kept(song, c.timingSkipsStates);
        kept.Decide(song);
        GapSong unpinned = song;
        std::fill(unpinned.known.begin(), unpinned.known.end(), kNone);
        kept.Decide(unpinned);
        // A case stops at its first read that differs, the later cases still run.
        bool same = true;
        for (int step = 0; step < 12 && same; ++step) {
            c.edit(song, 1 + random() % (song.rows.size() - 2));
            unpinned = song;
            std::fill(unpinned.known.begin(), unpinned.known.end(), kNone);
            for (const GapSong* read : {&song, &unpinned}) {
                const int before = kept.counting.decisions;
                const std::vector<uint64_t> frames = kept.Decide(*read);
                if (read == &song && c.fits >= 0)
                    EXPECT_EQ(c.fits, kept.counting.decisions - before) << c.what << " step " << step;
                GapChain fresh(*read, c.timingSkipsStates);
                same = fresh.Decide(*read) == frames;
                EXPECT_TRUE(same) << c.what << " step " << step << (read == &song ? " pinned" : " unpinned");
                if (!same) break;
            }
        }
    }
}

// The unchanged start and end are found by comparing whole blocks of entries
// first: a known end frame added or moved on either side of a block's edge,
// counted from the song's start or its end, is seen.
TEST(KeptGaps, AKnownEndFrameChangedBesideACompareBlockEdgeReadsAsAFreshDecision) {
    constexpr uint64_t kBlockEntries = 256;
    const GapSong song = MakeGapSong(kLongSongPhonemes);
    const uint64_t entries = song.known.size() + 1;
    // Entry e is the end frame of state e - 1; the last block counted from
    // the end starts at entries - k x kBlockEntries.
    const uint64_t edges[] = {kBlockEntries, 2 * kBlockEntries, entries - kBlockEntries, entries - 2 * kBlockEntries};
    for (const uint64_t edge : edges) {
        for (uint64_t entry = edge - 2; entry <= edge + 2; ++entry) {
            const uint64_t state = entry - 1;
            GapChain kept(song);
            const std::vector<uint64_t> before = kept.Decide(song);
            GapSong unpinned = song;
            std::fill(unpinned.known.begin(), unpinned.known.end(), kNone);
            kept.Decide(unpinned);
            GapSong edited = song;
            const uint64_t decided = before[state / kGapStates * (kGapStates + 1) + state % kGapStates + 1];
            edited.known[state] = (edited.known[state] != kNone ? edited.known[state] : decided) + 1;
            GapChain fresh(edited);
            EXPECT_EQ(fresh.Decide(edited), kept.Decide(edited)) << "entry " << entry;
        }
    }
}

// Edits in a row, edits undone, and edits whose fitting fails or whose
// duration reading throws, on a short and a long song: every whole read is
// what a fresh decider reads, and the read again after a throw goes on from
// the song's known end frames without reading the song whole.
TEST(KeptGaps, EditsUndoneFailedOrThrownOutLeaveTheNextReadsFresh) {
    enum class Fault { kNone, kFittingFails, kReadingThrows };
    struct Step {
        const char* what;
        // Edits the song at phoneme at; before is the song the step before read.
        std::function<void(GapSong&, const GapSong& before, uint64_t at)> edit;
        Fault fault;
    };
    const auto rowsChanged = [](GapSong& s, const GapSong&, uint64_t at) { s.rows[at] = GapPhonemeRow(at + 97); };
    const auto inserted = [](GapSong& s, const GapSong&, uint64_t at) {
        InsertGapPhoneme(s, at, at + 53);
        ShiftKnownFrom(s, at * kGapStates, 4);
    };
    const auto undone = [](GapSong& s, const GapSong& before, uint64_t) { s = before; };
    const auto pinMoved = [](GapSong& s, const GapSong&, uint64_t at) {
        const uint64_t pin =
            (at / kPhonemesPerGap * kPhonemesPerGap + kPhonemesPerGap - 1) * kGapStates + kGapStates - 1;
        if (pin < s.known.size()) s.known[pin] += 1;
    };
    const Step steps[] = {
        {"a phoneme's rows", rowsChanged, Fault::kNone},
        {"another phoneme's rows", rowsChanged, Fault::kNone},
        {"undone", undone, Fault::kNone},
        {"undone again (redone)", undone, Fault::kNone},
        {"a phoneme inserted, its fitting failing", inserted, Fault::kFittingFails},
        {"a phoneme's rows after the failed edit", rowsChanged, Fault::kNone},
        {"undone after the failed edit", undone, Fault::kNone},
        {"a known end frame moved, the reading throwing", pinMoved, Fault::kReadingThrows},
        {"a phoneme's rows after the throw", rowsChanged, Fault::kNone},
        {"a phoneme inserted", inserted, Fault::kNone},
        {"undone after the insert", undone, Fault::kNone},
        {"a phoneme's rows, the reading throwing", rowsChanged, Fault::kReadingThrows},
        {"a phoneme's rows, its fitting failing", rowsChanged, Fault::kFittingFails},
        {"nothing changed after the failure", [](GapSong&, const GapSong&, uint64_t) {}, Fault::kNone},
    };
    for (const uint64_t phonemes : {kGapSongPhonemes, kLongSongPhonemes}) {
        std::mt19937 random(static_cast<uint32_t>(phonemes));
        GapSong song = MakeGapSong(phonemes);
        GapSong before = song;
        GapChain kept(song);
        kept.Decide(song);
        for (int round = 0; round < 3; ++round) {
            for (const Step& step : steps) {
                const GapSong read = song;
                step.edit(song, before, 1 + random() % (song.rows.size() - 2));
                before = read;
                kept.faults.failFittings = step.fault == Fault::kFittingFails;
                kept.faults.throwFromReading = step.fault == Fault::kReadingThrows;
                const uint64_t rows = song.rows.size();
                GapChain fresh(song);
                const std::vector<uint64_t> expected = fresh.Decide(song);
                if (step.fault == Fault::kFittingFails) {
                    kept.label = PlainLabel(rows);
                    kept.source.GetFrames() = MakeMatrix(song.rows);
                    ASSERT_TRUE(kept.decider.Open());
                    kept.overwriter.SetOverwriteList(song.known);
                    GeneratedParameters<uint64_t> block(rows, kGapStates + 1);
                    EXPECT_EQ(0u, kept.decider.Read(rows, block)) << step.what << " round " << round;
                    kept.faults.failFittings = false;
                    continue;
                }
                if (step.fault == Fault::kReadingThrows) {
                    EXPECT_THROW(kept.Decide(song), SynthesizerException) << step.what << " round " << round;
                    kept.faults.throwFromReading = false;
                    const int readings = kept.counting.wholeSongReadings;
                    EXPECT_EQ(expected, ReadEveryRow(kept.decider, rows)) << step.what << " round " << round;
                    EXPECT_EQ(readings, kept.counting.wholeSongReadings) << step.what << " round " << round;
                    continue;
                }
                EXPECT_EQ(expected, kept.Decide(song)) << step.what << " round " << round << " phonemes " << phonemes;
            }
        }
    }
}

// A song read again as it was is taken whole from the decision before, from
// its first entry on where no known end frame starts it, and fits nothing.
TEST(KeptGaps, ASongReadAgainUnchangedFitsNothingWithOrWithoutKnownEndFrames) {
    struct Case {
        const char* what;
        std::function<void(GapSong&)> known;
    };
    const Case cases[] = {
        {"known end frames at every third phoneme", [](GapSong&) {}},
        {"no known end frame", [](GapSong& s) { std::fill(s.known.begin(), s.known.end(), kNone); }},
        {"only the last end frame known",
         [](GapSong& s) {
             const uint64_t last = s.known.back();
             std::fill(s.known.begin(), s.known.end(), kNone);
             s.known.back() = last;
         }},
    };
    for (const Case& c : cases) {
        for (const uint64_t phonemes : {kGapSongPhonemes, kLongSongPhonemes}) {
            GapSong song = MakeGapSong(phonemes);
            c.known(song);
            GapChain kept(song);
            const std::vector<uint64_t> first = kept.Decide(song);
            const int before = kept.counting.decisions;
            EXPECT_EQ(first, kept.Decide(song)) << c.what << " phonemes " << phonemes;
            EXPECT_EQ(0, kept.counting.decisions - before) << c.what << " phonemes " << phonemes;
        }
    }
}

// The song's last end frames are compared too: a change there alone, with
// every duration row as it was, is fitted anew rather than taken from the
// decision before.
TEST(KeptGaps, AChangeInTheLastKnownEndFramesAloneReadsAsAFreshDecision) {
    struct Case {
        const char* what;
        std::function<void(GapSong&)> edit;
    };
    const Case cases[] = {
        {"the last end frame moved later", [](GapSong& s) { s.known.back() += 3; }},
        {"the last end frame moved earlier", [](GapSong& s) { s.known.back() -= 2; }},
        {"the last end frame no longer known", [](GapSong& s) { s.known.back() = kNone; }},
        {"the last but one end frame made known", [](GapSong& s) { s.known[s.known.size() - 2] = s.known.back() - 1; }},
    };
    // Both songs end on a known end frame, the long one's ends spanning
    // several blocks of compared entries.
    constexpr uint64_t kLongSongEndingOnAKnownFrame = kLongSongPhonemes / kPhonemesPerGap * kPhonemesPerGap;
    for (const Case& c : cases) {
        for (const uint64_t phonemes : {kGapSongPhonemes, kLongSongEndingOnAKnownFrame}) {
            GapSong song = MakeGapSong(phonemes);
            GapChain kept(song);
            kept.Decide(song);
            c.edit(song);
            GapChain fresh(song);
            EXPECT_EQ(fresh.Decide(song), kept.Decide(song)) << c.what << " phonemes " << phonemes;
        }
    }
}

// A decision that a fitting threw out of records nothing: the song, edited,
// read in parts or whole after it, reads as a fresh decider reads it.
TEST(KeptGaps, AFittingThatThrowsLeavesNothingForThePartReadsAfterIt) {
    // All but the last row first, so that the song is never read whole.
    const auto readInTwoParts = [](GapChain& chain, const GapSong& song) {
        const uint64_t rows = song.rows.size();
        chain.label = PlainLabel(rows);
        chain.holder.SetLabel(&chain.label);
        chain.source.GetFrames() = MakeMatrix(song.rows);
        EXPECT_TRUE(chain.decider.Open());
        chain.overwriter.SetOverwriteList(song.known);
        GeneratedParameters<uint64_t> front(rows - 1, kGapStates + 1);
        EXPECT_EQ(rows - 1, chain.decider.Read(rows - 1, front));
        GeneratedParameters<uint64_t> back(1, kGapStates + 1);
        EXPECT_EQ(1u, chain.decider.Read(1, back));
        std::vector<uint64_t> frames;
        for (uint64_t p = 0; p + 1 < rows; ++p)
            frames.insert(frames.end(), front.GetVector(p), front.GetVector(p) + kGapStates + 1);
        frames.insert(frames.end(), back.GetVector(0), back.GetVector(0) + kGapStates + 1);
        return frames;
    };
    for (const uint64_t phonemes : {kGapSongPhonemes, kLongSongPhonemes}) {
        GapSong song = MakeGapSong(phonemes);
        GapChain kept(song);
        kept.Decide(song);
        song.rows[1] = GapPhonemeRow(97);
        kept.faults.throwFromFitting = true;
        EXPECT_THROW(kept.Decide(song), SynthesizerException) << "phonemes " << phonemes;
        kept.faults.throwFromFitting = false;
        song.rows[phonemes - 2] = GapPhonemeRow(98);
        GapChain fresh(song);
        EXPECT_EQ(readInTwoParts(fresh, song), readInTwoParts(kept, song)) << "phonemes " << phonemes;
        // And read whole after one more edit, also with the decision thrown
        // out of a gap's fitting in between.
        for (const bool fittingThrows : {false, true}) {
            song.rows[phonemes / 2] = GapPhonemeRow(fittingThrows ? 99 : 100);
            if (fittingThrows) {
                kept.faults.throwFromFitting = true;
                EXPECT_THROW(kept.Decide(song), SynthesizerException) << "phonemes " << phonemes;
                kept.faults.throwFromFitting = false;
                song.rows[phonemes / 2 + 1] = GapPhonemeRow(101);
            }
            GapChain wholeFresh(song);
            EXPECT_EQ(wholeFresh.Decide(song), kept.Decide(song))
                << "phonemes " << phonemes << (fittingThrows ? " after a throw" : "");
        }
    }
}

// A decision lays out its unchanged start over the lists of a decision or
// two before, writing only the entries they do not share with the decision
// it takes the start from. Random runs of edits, near and far or at the
// same place again, with songs growing and shrinking, edits undone, fittings
// failing or throwing and songs read in part, read what a fresh decider reads.
TEST(KeptGaps, RandomRunsOfEditsOverTheListsOfEarlierDecisionsReadAsFreshDecisions) {
    enum class Fault { kNone, kFittingFails, kFittingThrows, kReadingThrows, kReadInPart };
    struct Step {
        const char* what;
        // Edits the song at phoneme at; songs are those read before, newest last.
        std::function<void(GapSong&, const std::vector<GapSong>& songs, uint64_t at)> edit;
        Fault fault;
    };
    const auto rowsChanged = [](GapSong& s, const std::vector<GapSong>&, uint64_t at) {
        s.rows[at] = GapPhonemeRow(at + s.rows.size());
    };
    // Every state of the phoneme longer, its first state's end frame moved too.
    const auto stretched = [](GapSong& s, const std::vector<GapSong>&, uint64_t at) {
        for (uint64_t m = 0; m < kGapStates; ++m) s.rows[at][m] += 2.0;
    };
    const auto inserted = [](GapSong& s, const std::vector<GapSong>&, uint64_t at) {
        InsertGapPhoneme(s, at, at + 53);
        ShiftKnownFrom(s, at * kGapStates, 4);
    };
    const auto deleted = [](GapSong& s, const std::vector<GapSong>&, uint64_t at) { DeleteGapPhoneme(s, at); };
    const auto pinMoved = [](GapSong& s, const std::vector<GapSong>&, uint64_t at) {
        const uint64_t pin =
            (at / kPhonemesPerGap * kPhonemesPerGap + kPhonemesPerGap - 1) * kGapStates + kGapStates - 1;
        if (pin < s.known.size()) s.known[pin] += 1;
    };
    const auto undoneBy = [](uint64_t back) {
        return [back](GapSong& s, const std::vector<GapSong>& songs, uint64_t) {
            s = songs[songs.size() > back ? songs.size() - 1 - back : 0];
        };
    };
    const Step steps[] = {
        {"a phoneme's rows", rowsChanged, Fault::kNone},
        {"a phoneme stretched", stretched, Fault::kNone},
        {"a phoneme inserted", inserted, Fault::kNone},
        {"a phoneme deleted", deleted, Fault::kNone},
        {"a known end frame moved", pinMoved, Fault::kNone},
        {"the song before's", undoneBy(1), Fault::kNone},
        {"the song two before's", undoneBy(2), Fault::kNone},
        {"the song three before's", undoneBy(3), Fault::kNone},
        // Nine songs back, the decision it was first read by has left the records.
        {"the song five before's", undoneBy(5), Fault::kNone},
        {"the song nine before's", undoneBy(9), Fault::kNone},
        {"a phoneme's rows, its fitting failing", rowsChanged, Fault::kFittingFails},
        {"a phoneme inserted, its fitting throwing", inserted, Fault::kFittingThrows},
        {"a phoneme deleted, the reading throwing", deleted, Fault::kReadingThrows},
        {"a phoneme's rows, read but in part", rowsChanged, Fault::kReadInPart},
    };
    constexpr int kStepsPerRun = 40;
    for (const uint64_t phonemes : {kGapSongPhonemes, kLongSongPhonemes}) {
        for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
            std::mt19937 random(seed * 1000 + static_cast<uint32_t>(phonemes));
            GapSong song = MakeGapSong(phonemes);
            std::vector<GapSong> songs{song};
            GapChain kept(song);
            kept.Decide(song);
            uint64_t at = 1;
            for (int n = 0; n < kStepsPerRun; ++n) {
                const Step& step = steps[random() % std::size(steps)];
                // Half the edits are at the same place as the one before.
                if (random() % 2 == 0) at = 1 + random() % (song.rows.size() - 2);
                at = std::min<uint64_t>(at, song.rows.size() - 2);
                step.edit(song, songs, at);
                const uint64_t rows = song.rows.size();
                const std::string where = std::string(step.what) + " step " + std::to_string(n) + " seed " +
                                          std::to_string(seed) + " phonemes " + std::to_string(phonemes);
                GapChain fresh(song);
                const std::vector<uint64_t> expected = fresh.Decide(song);
                switch (step.fault) {
                    case Fault::kNone: EXPECT_EQ(expected, kept.Decide(song)) << where; break;
                    case Fault::kFittingFails: {
                        kept.faults.failFittings = true;
                        kept.label = PlainLabel(rows);
                        kept.source.GetFrames() = MakeMatrix(song.rows);
                        ASSERT_TRUE(kept.decider.Open());
                        kept.overwriter.SetOverwriteList(song.known);
                        // An edit that leaves every gap as it was fits none.
                        GeneratedParameters<uint64_t> block(rows, kGapStates + 1);
                        const uint64_t read = kept.decider.Read(rows, block);
                        kept.faults.failFittings = false;
                        if (read == 0) break;
                        EXPECT_EQ(rows, read) << where;
                        std::vector<uint64_t> frames;
                        for (uint64_t p = 0; p < read; ++p)
                            frames.insert(frames.end(), block.GetVector(p), block.GetVector(p) + kGapStates + 1);
                        EXPECT_EQ(expected, frames) << where;
                        break;
                    }
                    case Fault::kFittingThrows:
                        kept.faults.throwFromFitting = true;
                        EXPECT_THROW(kept.Decide(song), SynthesizerException) << where;
                        kept.faults.throwFromFitting = false;
                        break;
                    case Fault::kReadingThrows:
                        kept.faults.throwFromReading = true;
                        EXPECT_THROW(kept.Decide(song), SynthesizerException) << where;
                        kept.faults.throwFromReading = false;
                        EXPECT_EQ(expected, ReadEveryRow(kept.decider, rows)) << where;
                        break;
                    case Fault::kReadInPart: {
                        kept.label = PlainLabel(rows);
                        kept.source.GetFrames() = MakeMatrix(song.rows);
                        ASSERT_TRUE(kept.decider.Open());
                        kept.overwriter.SetOverwriteList(song.known);
                        GeneratedParameters<uint64_t> front(rows / 2, kGapStates + 1);
                        EXPECT_EQ(rows / 2, kept.decider.Read(rows / 2, front)) << where;
                        const std::vector<uint64_t> part(
                            expected.begin(),
                            expected.begin() + static_cast<std::ptrdiff_t>(rows / 2 * (kGapStates + 1)));
                        std::vector<uint64_t> frames;
                        for (uint64_t p = 0; p < rows / 2; ++p)
                            frames.insert(frames.end(), front.GetVector(p), front.GetVector(p) + kGapStates + 1);
                        EXPECT_EQ(part, frames) << where;
                        break;
                    }
                }
                songs.push_back(song);
            }
        }
    }
}

namespace {

// One random edit of a song whose known end frames the minimum timings may
// raise: one moved far later (its raise running on over the many packed
// after it), one before the one ahead of it (overtaken), the first known one
// to frame 0 (the phonemes before it left without room), the later ones
// moved, a phoneme inserted or deleted, an earlier song back (undo), or
// nothing.
void EditRaisedSong(GapSong& song, const std::vector<GapSong>& history, std::mt19937& random) {
    const uint64_t states = song.known.size();
    const uint64_t at = random() % states;
    uint64_t before = 0;
    for (uint64_t s = at; s > 0; --s) {
        if (song.known[s - 1] != kNone) {
            before = song.known[s - 1];
            break;
        }
    }
    switch (random() % 9) {
        case 0: song.known[at] = before + 40 + random() % 200; break;
        case 1: song.known[at] = before - std::min<uint64_t>(before, 1 + random() % 20); break;
        case 2: {
            const auto first =
                std::find_if(song.known.begin(), song.known.end(), [](uint64_t f) { return f != kNone; });
            if (first != song.known.end()) *first = 0;
            break;
        }
        case 3: ShiftKnownFrom(song, at, static_cast<int64_t>(1 + random() % 9)); break;
        case 4: InsertGapPhoneme(song, random() % (song.rows.size() + 1), random()); break;
        case 5:
            if (song.rows.size() > 4) DeleteGapPhoneme(song, random() % song.rows.size());
            break;
        case 6:
            if (!history.empty()) song = history[random() % history.size()];
            break;
        case 7: song.known[at] = random() % 3 == 0 ? kNone : before + random() % 3; break;
        default: break;
    }
}

}  // namespace

// Known end frames packed tighter than their states need in one stretch of
// the song and loose in another, so that an edit's raises may run on far or
// stop soon; every read must be what a fresh decider reads.
TEST(KeptGaps, EditsWhoseMinimumTimingsRunFarOrStopSoonReadAsFreshDecisions) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        std::mt19937 random(700 + seed);
        GapSong song = MakeGapSong(seed <= 4 ? kGapSongPhonemes : kLongSongPhonemes);
        const uint64_t states = song.known.size();
        uint64_t frame = 0;
        for (uint64_t s = 0; s < states; ++s) {
            const bool packed = (s / 20) % 2 == 0;
            frame += packed ? random() % 2 : 1 + random() % 4;
            song.known[s] = random() % 3 == 0 ? frame : kNone;
        }
        GapChain kept(song, seed % 2 == 0);
        std::vector<GapSong> history;
        for (int step = 0; step < 40; ++step) {
            if (step > 0) EditRaisedSong(song, history, random);
            history.push_back(song);
            GapChain alone(song, seed % 2 == 0);
            const std::vector<uint64_t> expected = alone.Decide(song);
            if (kept.Decide(song) != expected) {
                ADD_FAILURE() << "seed " << seed << ": step " << step << " differs from a fresh decision";
                break;
            }
        }
    }
}
