// A cut that takes the segments of unchanged notes from the last cut gives what a whole
// cut of the labels and notes gives, whatever changed between the two, and keeps the
// bytes its labels take as a walk of it counts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/document/PhonemeReadingChange.h"
#include "app/songedits/KeptEditTiming.h"
#include "app/songedits/NoteOrderBreaks.h"
#include "app/songedits/NoteOrigins.h"
#include "app/songedits/ParameterSaveActions.h"

namespace cantelo {

namespace {

const char* const kCutTokens[] = {"k", "a", "s", "o", "n", "i"};
constexpr int kCutQuarter = 480;

juce::ValueTree CutNote(int clock, const juce::String& phonemes) {
    juce::ValueTree note = NoteTrack::MakeEvent(clock, kCutQuarter, "ka", 60, 0, 3, false, false, false, 1, false);
    note.setProperty(ScoreIds::Phoneme, phonemes, nullptr);
    return note;
}

juce::String DrawPhonemes(juce::Random& random) {
    juce::String text = kCutTokens[random.nextInt(6)];
    if (random.nextBool()) text << "," << kCutTokens[random.nextInt(6)];
    return random.nextInt(10) == 0 ? juce::String() : text;
}

// Labels the notes' phonemes read in order, with silences and breaths between them.
std::vector<std::string> LabelsOf(const NoteTrack& notes, juce::Random& random) {
    std::vector<std::string> labels{"pau"};
    for (const auto& note : notes.tree) {
        juce::StringArray tokens;
        tokens.addTokens(note[ScoreIds::Phoneme].toString(), ",|", "");
        // Now and then a breath between a note's first two tokens: its segment is then no
        // one run of its labels.
        const bool split = tokens.size() > 1 && random.nextInt(60) == 0;
        for (int t = 0; t < tokens.size(); ++t) {
            labels.push_back(tokens[t].toStdString());
            if (t == 0 && split) labels.push_back("br");
        }
        if (random.nextInt(4) == 0) labels.push_back(random.nextBool() ? "br" : "pau");
    }
    labels.push_back("pau");
    return labels;
}

void ExpectSameCut(const std::vector<PhonemeSegment>& a, const std::vector<PhonemeSegment>& b, int round) {
    ASSERT_EQ(a.size(), b.size()) << "round " << round;
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].start, b[k].start) << "round " << round << " segment " << k;
        EXPECT_EQ(a[k].length, b[k].length) << "round " << round << " segment " << k;
        EXPECT_EQ(a[k].phonemes.Get(), b[k].phonemes.Get()) << "round " << round << " segment " << k;
        EXPECT_EQ(a[k].first, b[k].first) << "round " << round << " segment " << k;
        EXPECT_EQ(a[k].end, b[k].end) << "round " << round << " segment " << k;
        EXPECT_EQ(a[k].gap, b[k].gap) << "round " << round << " segment " << k;
        EXPECT_EQ(a[k].noteIndex, b[k].noteIndex) << "round " << round << " segment " << k;
    }
}

// How labels differ from those before, as a track that reads its analysis again only
// where it changed tells it: the span around the change, often wider than it.
PhonemeReadingChange ChangeOfLabels(const std::vector<std::string>& before, const std::vector<std::string>& now,
                                    juce::Random& random) {
    PhonemeReadingChange change;
    change.known = true;
    const size_t shared = std::min(before.size(), now.size());
    size_t first = 0;
    while (first < shared && before[first] == now[first]) ++first;
    size_t end = 0;
    while (end < shared - first && before[before.size() - 1 - end] == now[now.size() - 1 - end]) ++end;
    const size_t back = std::min(first, static_cast<size_t>(random.nextInt(3)));
    end -= std::min(end, static_cast<size_t>(random.nextInt(3)));
    change.first = first - back;
    change.before = before.size() - change.first - end;
    change.after = now.size() - change.first - end;
    return change;
}

struct SpansRelied {
    size_t starts = 0;
    size_t ends = 0;
    size_t countChanges = 0;
    size_t copiesAsCopied = 0;
    // Matched with the edit's own origins, the earlier cut in order and the copies not looked at.
    size_t inOrder = 0;
    size_t keptCopies = 0;
    size_t between = 0;
};

// Whether the whole match has every segment of the copied ends continue the one it was
// copied from.
bool EachCopyMatchedAsCopied(const std::vector<int>& whole, const SegmentsSpan& span, size_t earlierCount) {
    const size_t endFrom = whole.size() - span.sameEnd;
    const size_t earlierEndFrom = earlierCount - span.sameEnd;
    for (size_t n = 0; n < span.sameStart; ++n)
        if (whole[n] != static_cast<int>(n)) return false;
    for (size_t n = endFrom; n < whole.size(); ++n)
        if (whole[n] != static_cast<int>(n - endFrom + earlierEndFrom)) return false;
    return true;
}

// Where the cut tells how it stands to the one before, the match that relies on it is
// the whole match, whatever became of the notes: most keep their place, some moved by a
// note, some are new.
void ExpectSpanMatchIsWholeMatch(const KeptEditTiming& kept, const KeptEditTiming::Segments& earlier,
                                 const KeptEditTiming::Segments& cut, const NoteTrack& notes, NoteOrigins edited,
                                 juce::Random& random, SpansRelied& relied) {
    SegmentsSpan span;
    if (!kept.SpanSince(earlier, cut, span)) return;
    // The order the cut keeps is the order a count of the whole cut finds, and so is the
    // count taken over what lies between the copied ends.
    const size_t earlierOutOfOrder = OutOfOrder(*earlier);
    ASSERT_EQ(kept.InOrderSince(earlier, cut), earlierOutOfOrder == 0);
    ASSERT_EQ(OutOfOrder(*earlier, earlierOutOfOrder, *cut, span), OutOfOrder(*cut))
        << "span " << span.sameStart << ", " << span.sameEnd;
    ASSERT_EQ(NoteOrderBreaks(*earlier, NoteOrderBreaks(*earlier), *cut, span), NoteOrderBreaks(*cut))
        << "span " << span.sameStart << ", " << span.sameEnd;
    // The edit's own origins, now and then changed further, as a record of an edit the
    // cut does not show would have them.
    if (random.nextInt(3) == 0) {
        const size_t count = edited.size();
        const auto at = [&] { return static_cast<size_t>(random.nextInt(static_cast<int>(count) + 1)); };
        switch (random.nextInt(3)) {
            case 0: edited.Added(at()); break;
            case 1: edited.Removed(at()); break;
            default: edited.Moved(at(), at()); break;
        }
    }
    {
        const std::vector<int> editedWhole = edited.Whole();
        std::vector<int> whole, relying;
        bool copiesAsCopied = false;
        MatchPhonemeSegments(*earlier, *cut, editedWhole, whole);
        const bool inOrder = kept.InOrderSince(earlier, cut);
        MatchPhonemeSegments(*earlier, *cut, edited, span, inOrder, relying, &copiesAsCopied);
        ASSERT_EQ(relying, whole) << "span " << span.sameStart << ", " << span.sameEnd;
        ASSERT_EQ(copiesAsCopied, EachCopyMatchedAsCopied(whole, span, earlier->size()))
            << "span " << span.sameStart << ", " << span.sameEnd;
        relied.inOrder += inOrder ? 1 : 0;
        relied.keptCopies += inOrder && copiesAsCopied ? 1 : 0;
        // Matched with only the segments between the copied ends written where the copies
        // were not looked at: the whole list from it is the whole match, and so is whether
        // a count changed.
        std::vector<int> between;
        bool onlyBetween = true;
        MatchPhonemeSegments(*earlier, *cut, edited, span, inOrder, between, &copiesAsCopied, &onlyBetween);
        ASSERT_EQ(onlyBetween ? WholeMatches(between, span, earlier->size(), cut->size()) : between, whole)
            << "span " << span.sameStart << ", " << span.sameEnd;
        if (onlyBetween) {
            ASSERT_TRUE(copiesAsCopied);
            ASSERT_EQ(AnyCountChangedBetween(*earlier, *cut, between, span), AnyCountChanged(*earlier, *cut, whole))
                << "span " << span.sameStart << ", " << span.sameEnd;
            relied.between += 1;
        }
    }
    relied.starts += span.sameStart;
    relied.ends += span.sameEnd;
    std::vector<int> origins(static_cast<size_t>(notes.GetNumEvents()));
    // Half the time every note keeps its place, as an edit that changes notes in place leaves them.
    const bool inPlace = random.nextBool();
    for (size_t j = 0; j < origins.size(); ++j) {
        const int draw = inPlace ? 20 : random.nextInt(20);
        origins[j] = draw == 0   ? -1
                     : draw == 1 ? static_cast<int>(j) + 1
                     : draw == 2 ? static_cast<int>(j) - 1
                                 : static_cast<int>(j);
    }
    std::vector<int> whole, relying;
    bool copiesAsCopied = false;
    MatchPhonemeSegments(*earlier, *cut, origins, whole);
    MatchPhonemeSegments(*earlier, *cut, origins, span, relying, &copiesAsCopied);
    ASSERT_EQ(relying, whole) << "span " << span.sameStart << ", " << span.sameEnd;
    // Told so, every copied segment continues the one it was copied from.
    ASSERT_EQ(copiesAsCopied, EachCopyMatchedAsCopied(whole, span, earlier->size()))
        << "span " << span.sameStart << ", " << span.sameEnd;
    relied.copiesAsCopied += copiesAsCopied ? 1 : 0;
    const bool changed = AnyCountChanged(*earlier, *cut, whole);
    ASSERT_EQ(AnyCountChanged(*earlier, *cut, whole, span), changed)
        << "span " << span.sameStart << ", " << span.sameEnd;
    ASSERT_EQ(AnyCountChanged(*earlier, *cut, whole, span, copiesAsCopied), changed)
        << "span " << span.sameStart << ", " << span.sameEnd;
    relied.countChanges += changed ? 1 : 0;
}

}  // namespace

// Told how the labels changed since the last cut, the cut compares them no further and
// still gives the whole cut.
TEST(KeptSegments, ACutFromTheLastCutIsTheWholeCut) {
    SpansRelied spans;
    int cutsInNoteOrder = 0;
    int cutsNotInNoteOrder = 0;
    int inOrderWithBreaks = 0;
    for (const bool inOrder : {false, true})
        for (const bool told : {false, true})
            for (const int seed : {9841, 9842, 9843}) {
                SCOPED_TRACE(told ? "told the labels' change" : "labels compared");
                SCOPED_TRACE(inOrder ? "notes kept in order" : "notes in any order");
                juce::Random random(seed);
                NoteTrack notes;
                // Kept in order, the notes stand apart, and each edit leaves a note within the
                // room between its neighbours, but for a note that comes to no length.
                const int spacing = inOrder ? 2 * kCutQuarter : kCutQuarter;
                for (int n = 0; n < 30; ++n)
                    notes.tree.appendChild(CutNote(n * spacing, DrawPhonemes(random)), nullptr);
                const auto clockAt = [&](int n) { return static_cast<int>(notes.tree.getChild(n)[ScoreIds::Clock]); };
                const auto lengthAt = [&](int n) {
                    return static_cast<int>(notes.tree.getChild(n)[ScoreIds::Duration]);
                };
                const auto roomAfter = [&](int n) {
                    return n + 1 < notes.GetNumEvents() ? clockAt(n + 1) : clockAt(n) + lengthAt(n) + kCutQuarter;
                };
                const auto lengthen = [&](int n, int length) {
                    notes.tree.getChild(n).setProperty(
                        ScoreIds::Duration, inOrder ? std::min(length, roomAfter(n) - clockAt(n)) : length, nullptr);
                };
                const auto later = [&](int n, int clock) {
                    if (!inOrder)
                        notes.tree.getChild(n).setProperty(ScoreIds::Clock, clock, nullptr);
                    else if (clockAt(n) + 1 + lengthAt(n) <= roomAfter(n))
                        notes.tree.getChild(n).setProperty(ScoreIds::Clock, clockAt(n) + 1, nullptr);
                };
                const auto add = [&](int index) {
                    if (!inOrder) {
                        notes.tree.addChild(CutNote(index * kCutQuarter + 7, DrawPhonemes(random)), index, nullptr);
                        return;
                    }
                    const int count = notes.GetNumEvents();
                    const int from = index > 0 ? clockAt(index - 1) + lengthAt(index - 1) : 0;
                    const int to = index < count ? clockAt(index) : from + 2 * kCutQuarter;
                    const int clock = from + (to - from) / 2;
                    juce::ValueTree note = CutNote(clock, DrawPhonemes(random));
                    note.setProperty(ScoreIds::Duration, (to - clock) / 2, nullptr);
                    notes.tree.addChild(note, index, nullptr);
                };
                KeptEditTiming kept(notes.tree);
                std::vector<std::string> labels = LabelsOf(notes, random);
                std::vector<std::string> lastLabels;
                uint64_t revision = 1;
                KeptEditTiming::Segments earlier;
                for (int round = 0; round < 400; ++round) {
                    auto tracker =
                        std::make_unique<DurationParameterSave::NoteChangeTracker>(notes.tree, notes.GetNumEvents());
                    const int count = notes.GetNumEvents();
                    const int index = count == 0 ? 0 : random.nextInt(count);
                    switch (random.nextInt(10)) {
                        case 0:
                            if (count > 0)
                                notes.tree.getChild(index).setProperty(ScoreIds::Phoneme, DrawPhonemes(random),
                                                                       nullptr);
                            labels = LabelsOf(notes, random);
                            break;
                        case 1:
                            add(index);
                            labels = LabelsOf(notes, random);
                            break;
                        case 2:
                            if (count > 1) notes.tree.removeChild(index, nullptr);
                            labels = LabelsOf(notes, random);
                            break;
                        case 3:
                            if (count > 0) lengthen(index, kCutQuarter / 2);
                            break;
                        case 4:
                            if (count > 0) later(index, index * kCutQuarter + 11);
                            break;
                        case 5:
                            // Labels that no longer fit the notes: the cut fails.
                            if (!labels.empty())
                                labels.erase(labels.begin() + random.nextInt(static_cast<int>(labels.size())));
                            break;
                        case 6: labels = LabelsOf(notes, random); break;
                        case 7:
                            if (count > 1 && !inOrder) notes.tree.moveChild(index, random.nextInt(count), nullptr);
                            labels = LabelsOf(notes, random);
                            break;
                        case 8:
                            // Two notes changed in one edit: new phonemes on one (or it moved), a
                            // later one shorter.
                            if (count > 1 && index + 1 < count) {
                                if (random.nextBool())
                                    notes.tree.getChild(index).setProperty(ScoreIds::Phoneme, DrawPhonemes(random),
                                                                           nullptr);
                                else
                                    later(index, index * kCutQuarter + 5);
                                const int shorter = index + 1 + random.nextInt(count - index - 1);
                                lengthen(shorter, kCutQuarter / 3);
                            }
                            labels = LabelsOf(notes, random);
                            break;
                        default: break;
                    }
                    std::vector<PhonemeSegment> whole;
                    const bool built = BuildPhonemeSegments(labels, notes, whole);
                    PhonemeReadingChange change;
                    if (told && labels != lastLabels) {
                        // Now and then the track cannot tell.
                        if (random.nextInt(10) > 0) change = ChangeOfLabels(lastLabels, labels, random);
                        change.since = revision;
                        change.state = ++revision;
                    }
                    lastLabels = labels;
                    const KeptEditTiming::Segments cut =
                        told ? kept.Cut(labels, notes, revision, &change) : kept.Cut(labels, notes);
                    ASSERT_EQ(built, cut != nullptr) << "seed " << seed << " round " << round;
                    if (built) {
                        ASSERT_NO_FATAL_FAILURE(ExpectSameCut(*cut, whole, round)) << "seed " << seed;
                        // The labels' bytes kept with the cut are those a walk of it counts.
                        int64_t keptBytes = -1;
                        ASSERT_TRUE(kept.LabelBytesOf(cut, keptBytes)) << "seed " << seed << " round " << round;
                        ASSERT_EQ(keptBytes, LabelBytes(*cut)) << "seed " << seed << " round " << round;
                        // So is whether it is in note order, as the counts of the whole cut find it.
                        const bool inNoteOrder = OutOfOrder(*cut) == 0 && NoteOrderBreaks(*cut) == 0;
                        ASSERT_EQ(kept.ReadsInNoteOrder(cut), inNoteOrder) << "seed " << seed << " round " << round;
                        ++(inNoteOrder ? cutsInNoteOrder : cutsNotInNoteOrder);
                        inOrderWithBreaks += OutOfOrder(*cut) == 0 && NoteOrderBreaks(*cut) > 0 ? 1 : 0;
                    }
                    ASSERT_NO_FATAL_FAILURE(
                        ExpectSpanMatchIsWholeMatch(kept, earlier, cut, notes, tracker->TakeOrigins(), random, spans));
                    earlier = cut;
                }
            }
    // The copied ends were relied on, at the start and at the end.
    EXPECT_GT(spans.starts, 1000);
    EXPECT_GT(spans.ends, 1000);
    // Some matched segments changed their number of values, and the span's answer said so.
    EXPECT_GT(spans.countChanges, 10);
    // Often every copied segment continued the one it was copied from.
    EXPECT_GT(spans.copiesAsCopied, 100);
    // Often the earlier cut was in order and the copies were matched without a look.
    EXPECT_GT(spans.inOrder, 200);
    EXPECT_GT(spans.keptCopies, 100);
    EXPECT_GT(spans.between, 100);
    // Many cuts were in note order and many not.
    EXPECT_GT(cutsInNoteOrder, 500);
    EXPECT_GT(cutsNotInNoteOrder, 500);
    // Some cuts in order were not in note order only for a note whose labels a breath splits.
    EXPECT_GT(inOrderWithBreaks, 150);
}

// Between copied ends of one segment each, three segments cut anew; each case changes the
// number of values of one segment. Copied segments that continue the ones they were
// copied from are not read, every segment between them is.
TEST(KeptSegments, ACountChangeAnywhereBetweenTheCopiedEndsIsSeen) {
    const auto segmentsOf = [](const std::vector<int>& counts) {
        std::vector<PhonemeSegment> segments;
        int first = 0;
        for (int count : counts) {
            PhonemeSegment segment;
            segment.first = first;
            segment.end = first + 5 * count;
            first = segment.end;
            segments.push_back(segment);
        }
        return segments;
    };
    const std::vector<PhonemeSegment> old = segmentsOf({1, 1, 1, 1, 1});
    const SegmentsSpan span{1, 1};
    const std::vector<int> matches{0, 1, 2, 3, 4};
    struct Case {
        const char* what;
        std::vector<int> counts;
        bool changed;
    };
    const Case cases[] = {
        {"none changed", {1, 1, 1, 1, 1}, false},
        {"the first between", {1, 2, 1, 1, 1}, true},
        {"the one in the middle", {1, 1, 2, 1, 1}, true},
        {"the last between", {1, 1, 1, 2, 1}, true},
    };
    for (const Case& c : cases) {
        const std::vector<PhonemeSegment> cut = segmentsOf(c.counts);
        EXPECT_EQ(AnyCountChanged(old, cut, matches), c.changed) << c.what;
        EXPECT_EQ(AnyCountChanged(old, cut, matches, span), c.changed) << c.what;
        EXPECT_EQ(AnyCountChanged(old, cut, matches, span, true), c.changed) << c.what;
    }
}

TEST(KeptSegments, TheLastCutStandsOnlyForItsLabelsAndUnchangedNotes) {
    constexpr uint64_t kCutRevision = 7;
    enum class After { kNothing, kNoteChanged, kNoteAdded };
    const struct {
        const char* what;
        After after;
        uint64_t askedRevision;
        bool otherNotes;
        bool stands;
    } cases[] = {
        {"the labels and notes of the cut", After::kNothing, kCutRevision, false, true},
        {"other labels", After::kNothing, kCutRevision + 1, false, false},
        {"labels of no known revision", After::kNothing, 0, false, false},
        {"a note changed since", After::kNoteChanged, kCutRevision, false, false},
        {"a note added since", After::kNoteAdded, kCutRevision, false, false},
        {"another note track", After::kNothing, kCutRevision, true, false},
    };
    for (const auto& c : cases) {
        NoteTrack notes;
        for (int n = 0; n < 4; ++n) ASSERT_TRUE(notes.Add(CutNote(n * kCutQuarter, "k,a"), nullptr));
        KeptEditTiming kept(notes.tree);
        EXPECT_EQ(kept.CutStanding(notes, kCutRevision), nullptr) << c.what << ": before any cut";
        const std::vector<std::string> labels{"pau", "k", "a", "k", "a", "k", "a", "k", "a", "pau"};
        const KeptEditTiming::Segments cut = kept.Cut(labels, notes, kCutRevision);
        ASSERT_NE(cut, nullptr) << c.what;
        if (c.after == After::kNoteChanged) notes.tree.getChild(2).setProperty(ScoreIds::Phoneme, "s,a", nullptr);
        if (c.after == After::kNoteAdded) ASSERT_TRUE(notes.Add(CutNote(8 * kCutQuarter, "k,a"), nullptr));
        NoteTrack other;
        other.tree = notes.tree.createCopy();
        const KeptEditTiming::Segments standing = kept.CutStanding(c.otherNotes ? other : notes, c.askedRevision);
        EXPECT_EQ(standing != nullptr, c.stands) << c.what;
        if (c.stands) EXPECT_EQ(standing, cut) << c.what;
    }
}

}  // namespace cantelo
