// The window a range copy takes, found reading only the notes the range's bounds do not
// place, is the one a walk that reads every note finds: the same bounds, notes copied
// and notes queued, on random songs, labels, timing and ranges.
#include "app/songedits/CopyWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
#include "app/songedits/NoteOrderBreaks.h"
#include "app/songedits/NotePhonemeRanges.h"
#include "app/songedits/PhonemeSegments.h"
#include "app/songedits/RangeEvents.h"

namespace cantelo {

namespace {

using RangeEdits::CopiedNote;
using RangeEdits::PhonemeTimingView;

bool InNoteOrder(const std::vector<PhonemeSegment>& cut) {
    return OutOfOrder(cut) == 0 && NoteOrderBreaks(cut) == 0;
}

// Whether the ticks at the last value of each label never fall, as the track may know.
bool LabelEndsRise(const std::vector<double>& ticks) {
    constexpr size_t kStep = RangeEvents::kTimingValuesPerPhoneme;
    for (size_t k = 2 * kStep - 1; k < ticks.size(); k += kStep)
        if (static_cast<int>(ticks[k]) < static_cast<int>(ticks[k - kStep])) return false;
    return true;
}

// Every note read, in order, each asking what it does to the window.
std::pair<int, int> WindowWalkingEveryNote(const PhonemeTimingView& source, int s, int e, juce::ValueTree& root,
                                           std::deque<CopiedNote>& queue) {
    int w = s;
    int a = e;
    NotePhonemeWalk walk(source.notes, source.labels, source.cut);
    for (int i = 0; i < source.notes.GetNumEvents(); ++i) {
        const juce::ValueTree note = source.notes.tree.getChild(i);
        const int start = RangeEvents::ClockOf(note);
        const int end = RangeEvents::EndOf(note, start);
        const bool inside = start >= s && end <= e;
        if (inside) root.appendChild(note.createCopy(), nullptr);
        int first = 0;
        int count = 0;
        if (!walk.Find(i, first, count) || count <= 0) continue;
        const size_t last = static_cast<size_t>(RangeEvents::kTimingValuesPerPhoneme) * (first + count) - 1;
        if (last >= source.timing.size()) continue;
        const int u =
            first == 0 ? 0 : source.TickOf(static_cast<size_t>(RangeEvents::kTimingValuesPerPhoneme * first - 1));
        const int m = source.TickOf(last);
        if (m <= u) continue;
        if (inside) {
            queue.push_back({i, u, m, first, count});
            w = std::min(w, u);
            a = std::max(a, m);
            continue;
        }
        if (start < s && w < m) {
            w = m;
            a = std::max(a, m);
        }
        if (end > e && u < a) {
            a = u;
            w = std::min(w, u);
        }
    }
    return {w, a};
}

const char* const kTokens[] = {"k", "a", "s", "i", "N"};

struct Song {
    std::vector<std::string> labels;
    std::vector<double> timing;
    std::vector<double> ticks;
    bool withTicks = false;
    std::vector<PhonemeSegment> cut;
    bool withCut = false;
    std::vector<int> bounds;
};

// Whether every label the cut gives a note lies in the list, as in a track's own cut.
bool CutWithinLabels(const Song& song) {
    return std::all_of(song.cut.begin(), song.cut.end(), [&song](const PhonemeSegment& segment) {
        return segment.first >= 0 &&
               segment.end <= RangeEvents::kTimingValuesPerPhoneme * static_cast<int>(song.labels.size());
    });
}

// Notes added as the track adds them (no overlaps), or put in the tree as a loaded song
// may hold them: in order of start, overlapping, some of no length or without phonemes.
Song MakeSong(std::mt19937& random, NoteTrack& notes, const TempoTrack& tempo) {
    Song song;
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const bool asLoaded = pick(2) == 0;
    const int count = pick(25);
    int clock = pick(3) == 0 ? 0 : pick(200);
    const int gaps[] = {0, 0, 0, 30, 480};
    const int lengths[] = {120, 240, 480, 480, 1500, 0};
    for (int n = 0; n < count; ++n) {
        clock += gaps[pick(5)];
        const int length = lengths[pick(asLoaded ? 6 : 5)];
        juce::String phonemes;
        std::vector<std::string> tokens;
        if (pick(10) != 0) {
            for (int t = 0, used = 1 + pick(3); t < used; ++t) tokens.push_back(kTokens[pick(5)]);
            for (size_t t = 0; t < tokens.size(); ++t) phonemes += (t > 0 ? "," : "") + juce::String(tokens[t]);
        }
        juce::ValueTree note = NoteTrack::MakeEvent(clock, length, "a", 60, 0, 3, false, false, false, 1, false);
        if (phonemes.isNotEmpty()) note.setProperty(ScoreIds::Phoneme, phonemes, nullptr);
        if (asLoaded)
            notes.tree.appendChild(note, nullptr);
        else if (!notes.Add(note, nullptr))
            continue;
        song.bounds.push_back(clock);
        song.bounds.push_back(clock + length);
        if (pick(10) == 0) song.labels.push_back("pau");
        if (pick(10) != 0) song.labels.insert(song.labels.end(), tokens.begin(), tokens.end());
        if (!asLoaded)
            clock += length;
        else if (pick(2) == 0)
            clock += length;
    }
    if (pick(4) == 0) song.labels.push_back("a");

    const size_t values = song.labels.size() * RangeEvents::kTimingValuesPerPhoneme;
    const int timingKind = pick(10);
    double t = 0.0;
    for (size_t v = 0; v < values; ++v) {
        t += 0.001 * (1 + pick(120));
        song.timing.push_back(timingKind == 0 ? 0.001 * pick(20000) : t);
    }
    if (timingKind == 1 && !song.timing.empty())
        song.timing.resize(static_cast<size_t>(pick(static_cast<int>(values))));
    song.withTicks = pick(2) == 0;
    // Noisy ticks jump anywhere now and then, or fall a tick or two below those of the
    // label before.
    const bool noisyTicks = pick(4) == 0;
    for (double seconds : song.timing) {
        const int noise = noisyTicks ? pick(16) : -1;
        const size_t k = song.ticks.size();
        const size_t perLabel = RangeEvents::kTimingValuesPerPhoneme;
        const int labelBefore = k < perLabel ? 0 : static_cast<int>(song.ticks[k - perLabel]);
        song.ticks.push_back(noise == 0   ? pick(20000)
                             : noise == 1 ? labelBefore - 1 - pick(2)
                                          : tempo.SecondsToClock(seconds));
    }
    song.withCut = pick(3) != 0 && BuildPhonemeSegments(song.labels, notes, song.cut);
    // Now and then a cut out of order: two segments changed places, or one's labels
    // taken for some before them (the walk trusts a segment that holds its labels in one
    // run, wherever they lie).
    if (song.withCut && song.cut.size() > 1) {
        const int disorder = pick(6);
        if (disorder == 0)
            std::swap(song.cut[static_cast<size_t>(pick(static_cast<int>(song.cut.size())))],
                      song.cut[static_cast<size_t>(pick(static_cast<int>(song.cut.size())))]);
        for (PhonemeSegment& segment : song.cut) {
            if (disorder > 2 || segment.gap || pick(4) != 0) continue;
            // Never before the first label: the reads at a segment's labels must stay in the list.
            const int back = std::min(segment.first, RangeEvents::kTimingValuesPerPhoneme * (1 + pick(6)));
            segment.first -= back;
            segment.end -= back;
        }
    }
    return song;
}

std::pair<int, int> RandomRange(std::mt19937& random, const Song& song) {
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto bound = [&] {
        if (song.bounds.empty() || pick(4) == 0) return pick(12000);
        const int offsets[] = {0, 0, 0, 1, -1, 37, -37};
        return std::max(
            0, song.bounds[static_cast<size_t>(pick(static_cast<int>(song.bounds.size())))] + offsets[pick(7)]);
    };
    int s = bound();
    int e = bound();
    const int order = pick(10);
    if (order == 0)
        e = s;
    else if (order > 1 && s > e)
        std::swap(s, e);
    return {s, e};
}

bool SameCopy(const juce::ValueTree& a, const juce::ValueTree& b) {
    if (a.getNumChildren() != b.getNumChildren()) return false;
    for (int i = 0; i < a.getNumChildren(); ++i)
        if (!a.getChild(i).isEquivalentTo(b.getChild(i))) return false;
    return true;
}

bool SameQueue(const std::deque<CopiedNote>& a, const std::deque<CopiedNote>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CopiedNote& x, const CopiedNote& y) {
        return x.index == y.index && x.phonemeStart == y.phonemeStart && x.phonemeEnd == y.phonemeEnd &&
               x.firstLabel == y.firstLabel && x.labelCount == y.labelCount;
    });
}

// A case of a table: the search finds what the walk reading every note finds, which is
// the window the case gives.
void ExpectTheWindowOfAWalkReadingEveryNote(const PhonemeTimingView& view, bool endsRise, std::pair<int, int> range,
                                            std::pair<int, int> window, const char* what) {
    juce::ValueTree expectedRoot("Copied");
    juce::ValueTree root("Copied");
    std::deque<CopiedNote> expectedQueue;
    std::deque<CopiedNote> queue;
    const auto expected = WindowWalkingEveryNote(view, range.first, range.second, expectedRoot, expectedQueue);
    const auto found = RangeEdits::FindCopyWindow(view, endsRise, range.first, range.second, root, queue);
    EXPECT_EQ(expected, window) << what << ": the case itself";
    EXPECT_EQ(found, expected) << what;
    EXPECT_TRUE(SameCopy(root, expectedRoot) && SameQueue(queue, expectedQueue)) << what;
}

}  // namespace

TEST(CopyWindow, FindsWhatAWalkReadingEveryNoteFinds) {
    constexpr int kSongs = 400;
    constexpr int kRangesPerSong = 12;
    std::mt19937 random(9801);
    const TempoTrack tempo;
    int differing = 0;
    int narrowed = 0;
    int moved = 0;
    int queued = 0;
    int inNoteOrderSongs = 0;
    int risingSongs = 0;
    for (int song = 0; song < kSongs; ++song) {
        NoteTrack notes;
        const Song made = MakeSong(random, notes, tempo);
        ASSERT_TRUE(CutWithinLabels(made)) << "song " << song;
        // A cut in note order, and ticks rising at the labels' ends, are told so as the track
        // tells them, half the time: the walk of every note reads both without being told.
        const bool inNoteOrder = made.withCut && InNoteOrder(made.cut);
        inNoteOrderSongs += inNoteOrder ? 1 : 0;
        const bool labelEndsRise = made.withTicks && LabelEndsRise(made.ticks);
        risingSongs += labelEndsRise ? 1 : 0;
        const PhonemeTimingView view{notes,
                                     tempo,
                                     made.labels,
                                     made.timing,
                                     made.withTicks ? &made.ticks : nullptr,
                                     made.withCut ? &made.cut : nullptr,
                                     inNoteOrder && song % 2 == 0,
                                     labelEndsRise && song % 4 < 2};
        for (int r = 0; r < kRangesPerSong; ++r) {
            const auto [s, e] = RandomRange(random, made);
            // The ends are said to rise only where they do; saying nothing is always allowed.
            const bool endsRise = r % 3 != 0 && notes.EndsRise();
            narrowed += endsRise ? 1 : 0;
            juce::ValueTree expectedRoot("Copied");
            juce::ValueTree root("Copied");
            std::deque<CopiedNote> expectedQueue;
            std::deque<CopiedNote> queue;
            const auto expected = WindowWalkingEveryNote(view, s, e, expectedRoot, expectedQueue);
            const auto found = RangeEdits::FindCopyWindow(view, endsRise, s, e, root, queue);
            moved += expected != std::make_pair(s, e) ? 1 : 0;
            queued += expectedQueue.empty() ? 0 : 1;
            const bool same = found == expected && SameCopy(root, expectedRoot) && SameQueue(queue, expectedQueue);
            if (!same && ++differing <= 5)
                ADD_FAILURE() << "song " << song << ", range [" << s << ", " << e << "): window [" << found.first
                              << ", " << found.second << ") instead of [" << expected.first << ", " << expected.second
                              << "), " << root.getNumChildren() << " notes copied instead of "
                              << expectedRoot.getNumChildren() << ", " << queue.size() << " queued instead of "
                              << expectedQueue.size();
        }
    }
    EXPECT_EQ(differing, 0) << "of " << kSongs * kRangesPerSong << " ranges";
    // Both kinds of search were tried, ends said to rise and not, and many windows were
    // moved off the range and found notes with phonemes inside it.
    EXPECT_GT(narrowed, kSongs * kRangesPerSong / 4);
    EXPECT_LT(narrowed, kSongs * kRangesPerSong * 2 / 3);
    EXPECT_GT(moved, kSongs * kRangesPerSong / 2);
    EXPECT_GT(queued, kSongs * kRangesPerSong / 3);
    EXPECT_GT(inNoteOrderSongs, kSongs / 8);
    EXPECT_GT(risingSongs, kSongs / 8);
}

// Past the range the search may stop at the first note with phonemes, and before it
// look at the last note with phonemes only, where no other note's phonemes can reach
// past that note's: a cut that gives another note labels beyond it, or ticks out of
// their order, must keep it looking at every note. Six quarter notes of one label each,
// sung over their own length, and a label after them; the range holds the first two
// notes, or the last and half the one before.
TEST(CopyWindow, PhonemesOutOfOrderAroundTheRangeStillCount) {
    constexpr int kNotes = 6;
    constexpr int kQuarter = 480;
    struct Case {
        const char* what;
        bool atTheEnd;    // the range holds the last notes, else the first two
        int shiftedNote;  // whose segment is given other labels (-1: none)
        int labelShift;   // by how many labels
        int movedLabel;   // whose ticks go elsewhere (-1: none)
        int movedTick;
        std::pair<int, int> window;
    } cases[] = {
        {"phonemes in order, the first two notes", false, -1, 0, -1, 0, {0, 960}},
        {"a later note given the labels of the second note", false, 4, -3, -1, 0, {0, 480}},
        {"a later note's ticks falling back", false, -1, 0, 4, 1, {0, 6}},
        {"phonemes in order, the last notes", true, -1, 0, -1, 0, {2400, 2880}},
        {"an earlier note given the label after the song", true, 0, 6, -1, 0, {2400, 3360}},
        {"an earlier note's ticks reaching past the range", true, -1, 0, 1, 3000, {2400, 3005}},
    };
    for (const auto& c : cases) {
        NoteTrack notes;
        const TempoTrack tempo;
        std::vector<std::string> labels;
        for (int n = 0; n < kNotes; ++n) {
            juce::ValueTree note =
                NoteTrack::MakeEvent(n * kQuarter, kQuarter, "a", 60, 0, 3, false, false, false, 1, false);
            note.setProperty(ScoreIds::Phoneme, "a", nullptr);
            ASSERT_TRUE(notes.Add(note, nullptr));
        }
        std::vector<double> timing;
        std::vector<double> ticks;
        for (int n = 0; n <= kNotes; ++n) {
            labels.push_back("a");
            for (int v = 1; v <= RangeEvents::kTimingValuesPerPhoneme; ++v) {
                const int tick = n * kQuarter + v * kQuarter / RangeEvents::kTimingValuesPerPhoneme;
                timing.push_back(tempo.ClockToSeconds(tick));
                ticks.push_back(n == c.movedLabel ? c.movedTick + v : tick);
            }
        }
        std::vector<PhonemeSegment> cut;
        ASSERT_TRUE(BuildPhonemeSegments(labels, notes, cut)) << c.what;
        for (PhonemeSegment& segment : cut) {
            if (segment.gap || segment.noteIndex != c.shiftedNote) continue;
            segment.first += c.labelShift * RangeEvents::kTimingValuesPerPhoneme;
            segment.end += c.labelShift * RangeEvents::kTimingValuesPerPhoneme;
        }
        const PhonemeTimingView view{notes,  tempo, labels,           timing,
                                     &ticks, &cut,  InNoteOrder(cut), LabelEndsRise(ticks)};
        const std::pair<int, int> range =
            c.atTheEnd ? std::make_pair((kNotes - 2) * kQuarter + kQuarter / 2, kNotes * kQuarter)
                       : std::make_pair(0, 2 * kQuarter);
        ExpectTheWindowOfAWalkReadingEveryNote(view, notes.EndsRise(), range, c.window, c.what);
    }
}

// Around the range the search may leave out notes only where the ticks at the labels'
// ends do not fall at all: a fall of a tick or two is enough for an earlier note to end
// its phonemes after the last note before the range, or for a later note to start them
// before the first note after it. Three notes sung to labels with a pause label after
// the first and the second; each case gives the ticks of the five labels' values.
TEST(CopyWindow, TicksFallingByATickOrTwoStillCount) {
    constexpr size_t kLabels = 5;
    constexpr size_t kValues = RangeEvents::kTimingValuesPerPhoneme;
    // Before the range: the first note ends its phonemes just before the second, which
    // crosses the range's start. After it: the second note crosses the range's end and the
    // pause after it ends where the second's phonemes do.
    struct Layout {
        int notes[3][2];  // Clock, Duration
        std::pair<int, int> range;
        int ticks[kLabels][kValues];
    };
    const Layout layouts[] = {
        {{{0, 480}, {480, 480}, {960, 480}},
         {600, 1440},
         {{100, 200, 300, 400, 899},
          {900, 900, 900, 900, 900},
          {900, 900, 901, 901, 901},
          {950, 960, 970, 980, 1000},
          {1000, 1100, 1200, 1300, 1400}}},
        {{{0, 400}, {480, 480}, {960, 480}},
         {0, 440},
         {{160, 320, 480, 640, 800},
          {700, 700, 700, 700, 700},
          {700, 700, 701, 701, 701},
          {701, 701, 701, 701, 701},
          {800, 1000, 1200, 1300, 1400}}},
    };
    struct Case {
        const char* what;
        size_t layout;
        int fallenLabel;  // whose last value becomes fallenTick (-1: none)
        int fallenTick;
        std::pair<int, int> window;
    } cases[] = {
        {"before the range, label ends rising", 0, -1, 0, {901, 1440}},
        {"before the range, the first note's phonemes a tick past the second's", 0, 0, 902, {902, 1440}},
        {"after the range, label ends rising", 1, -1, 0, {0, 700}},
        {"after the range, the last note's phonemes starting a tick before the second's", 1, 3, 699, {0, 699}},
    };
    const char* const labelTexts[kLabels] = {"a", "pau", "i", "pau", "k"};
    const char* const notePhonemes[] = {"a", "i", "k"};
    for (const auto& c : cases) {
        const Layout& layout = layouts[c.layout];
        NoteTrack notes;
        const TempoTrack tempo;
        for (size_t n = 0; n < 3; ++n) {
            juce::ValueTree note = NoteTrack::MakeEvent(layout.notes[n][0], layout.notes[n][1], "a", 60, 0, 3, false,
                                                        false, false, 1, false);
            note.setProperty(ScoreIds::Phoneme, notePhonemes[n], nullptr);
            ASSERT_TRUE(notes.Add(note, nullptr)) << c.what;
        }
        const std::vector<std::string> labels(std::begin(labelTexts), std::end(labelTexts));
        std::vector<double> timing;
        std::vector<double> ticks;
        for (size_t label = 0; label < kLabels; ++label) {
            for (size_t value = 0; value < kValues; ++value) {
                const bool fallen = static_cast<int>(label) == c.fallenLabel && value + 1 == kValues;
                const int tick = fallen ? c.fallenTick : layout.ticks[label][value];
                ticks.push_back(tick);
                timing.push_back(tempo.ClockToSeconds(tick));
            }
        }
        const PhonemeTimingView view{notes, tempo, labels, timing, &ticks, nullptr, false, LabelEndsRise(ticks)};
        ExpectTheWindowOfAWalkReadingEveryNote(view, notes.EndsRise(), layout.range, c.window, c.what);
    }
}

// A tree put in directly may hold a Duration no int holds. Such a note ends, as the copy
// reads it, at the last tick, so a first note of that length crosses the range's end
// however the ends of the notes after it rise; the range's bounds alone must not place
// it. Three notes, each of one label sung over its own ticks; the range holds the third.
TEST(CopyWindow, ANoteWhoseDurationNoIntHoldsIsReadWhereItStands) {
    struct Case {
        const char* what;
        juce::var duration;  // of the first note
    } cases[] = {
        {"a Duration the int range holds, crossing the range", 1000},
        {"a Duration beyond the int range", 1.0e12},
        {"a Duration just beyond the int range", 2147483648.0},
        {"an infinite Duration", std::numeric_limits<double>::infinity()},
    };
    const int clocks[] = {0, 10, 100};
    const int durations[] = {0, 10, 100};
    const int labelTicks[][2] = {{0, 40}, {40, 60}, {100, 200}};
    const std::pair<int, int> range{50, 300};
    for (const auto& c : cases) {
        NoteTrack notes;
        const TempoTrack tempo;
        std::vector<std::string> labels;
        std::vector<double> timing;
        std::vector<double> ticks;
        for (size_t n = 0; n < 3; ++n) {
            juce::ValueTree note =
                NoteTrack::MakeEvent(clocks[n], durations[n], "a", 60, 0, 3, false, false, false, 1, false);
            if (n == 0) note.setProperty(ScoreIds::Duration, c.duration, nullptr);
            note.setProperty(ScoreIds::Phoneme, kTokens[n], nullptr);
            notes.tree.appendChild(note, nullptr);
            labels.push_back(kTokens[n]);
            for (int v = 1; v <= RangeEvents::kTimingValuesPerPhoneme; ++v) {
                const int tick =
                    labelTicks[n][0] + v * (labelTicks[n][1] - labelTicks[n][0]) / RangeEvents::kTimingValuesPerPhoneme;
                timing.push_back(tempo.ClockToSeconds(tick));
                ticks.push_back(tick);
            }
        }
        const PhonemeTimingView view{notes, tempo, labels, timing, &ticks, nullptr, false, LabelEndsRise(ticks)};
        ExpectTheWindowOfAWalkReadingEveryNote(view, notes.EndsRise(), range, {60, 200}, c.what);
    }
}

}  // namespace cantelo
