#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/document/ChangedNotes.h"
#include "app/document/PhonemeReadingChange.h"
#include "app/songedits/PhonemeSegments.h"
#include "app/songedits/SpareLists.h"
#include "app/songedits/TimingListChange.h"

namespace cantelo {

class NoteTrack;
class TempoTrack;

// The ticks of a list of times under one tempo map, kept for the next list converted:
// the values that list shares with this one at its start and at its end are copied,
// only those between are converted. Each value comes out as its own conversion gives it.
class KeptTicks {
public:
    const std::vector<double>& Convert(const TempoTrack& tempo, const std::vector<double>& seconds);
    // The same of a list never changed once shared: the list converted last is not
    // compared again, now or when it is next lent.
    const std::vector<double>& Convert(const TempoTrack& tempo,
                                       const std::shared_ptr<const std::vector<double>>& seconds);

    // Converted ticks handed to a caller who needs them a while, then gives them back to
    // be kept for the next list: no copy either way. A list converted while they are
    // out is converted whole, and ticks given back after it are dropped.
    struct Lent {
        std::vector<double> ticks;
        uint64_t lend = 0;
    };
    Lent Lend(const TempoTrack& tempo, const std::vector<double>& seconds);
    // The same of a list never changed once shared (as the track shares its timing): the
    // list converted last, lent again, is not compared again.
    Lent Lend(const TempoTrack& tempo, const std::shared_ptr<const std::vector<double>>& seconds);
    void GiveBack(Lent& lent);
    // Whether, in the ticks the last conversion gave (while they are not lent), the tick at
    // the last value of each label is no less than the one at the last value of the label
    // before: followed over what each conversion writes.
    bool LabelEndsRise() const { return held && !out && labelEndFalls == 0; }

private:
    bool held = false;
    bool out = false;
    size_t labelEndFalls = 0;
    uint64_t lends = 0;
    uint64_t mapRevision = 0;
    std::vector<double> keptSeconds;
    std::vector<double> keptTicks;
    // The shared list keptSeconds holds the values of, where the last list converted was
    // one. Held, so that its owner, which writes a list in place only where nothing else
    // holds it, never changes it under the kept ticks.
    std::shared_ptr<const std::vector<double>> keptList;
};

// The same the other way: the times of a list of ticks.
class KeptSeconds {
public:
    const std::vector<double>& Convert(const TempoTrack& tempo, const std::vector<int>& ticks);

private:
    bool held = false;
    uint64_t mapRevision = 0;
    std::vector<int> keptTicks;
    std::vector<double> keptSeconds;
};

// The times defaults are carried over as where no value is offset: each default's ticks
// back in seconds, a time within `snap` of its default being the default. Kept as
// KeptTicks keeps its ticks: each value comes out as its own round trip gives it. Where
// `change` names the defaults (change->now) and tells how they stand to those converted
// last, by their number, only the span it tells of is converted.
class KeptCarriedDefaults {
public:
    const std::vector<double>& Convert(const TempoTrack& tempo, const std::vector<double>& defaults, double snap,
                                       const TimingListChange* change = nullptr);
    // Where `times` is the list the last Convert gave: its number (change.now) and how it
    // stands to the one given before it (change.since 0 where that is not known).
    bool TimesChange(const std::vector<double>& times, TimingListChange& change) const;
    // Whether `times`, the list the last Convert gave, is bit for bit its defaults.
    bool TimesAreDefaults(const std::vector<double>& times) const;

private:
    bool held = false;
    // The number of the defaults converted last (0: not named).
    uint64_t keptNumber = 0;
    uint64_t timesNumber = 0;
    TimingListChange timesChange;
    // How many of the times differ in their bits from their defaults.
    size_t timesNotDefaults = 0;
    uint64_t mapRevision = 0;
    double keptSnap = 0.0;
    std::vector<double> keptDefaults;
    std::vector<double> keptTimes;
};

// What one score edit's timing record leaves to the next edit of the same track: the
// ticks of the default and of the user's timing, the times of the timing it carried, and
// the last cut of the labels into phoneme segments with the notes it was cut from.
class KeptEditTiming {
public:
    using Segments = std::shared_ptr<const std::vector<PhonemeSegment>>;

    // Follows the tree the owner's note track holds from now on.
    explicit KeptEditTiming(juce::ValueTree& noteTrackTree) : changes(noteTrackTree) {}

    // The labels cut by the notes as BuildPhonemeSegments cuts them (null where it
    // fails). A note that is the note of the last cut at the same index or at the same
    // distance from the end, has not changed since, and whose labels and those before it
    // are the same (up to a shift) as then, takes its segments from the last cut. Labels
    // of the revision the last cut read (not 0) are taken as those it read; with
    // labelsChange telling how they differ from those (its states are revisions), they
    // are compared no further.
    Segments Cut(const std::vector<std::string>& labels, const NoteTrack& notes, uint64_t labelsRevision = 0,
                 const PhonemeReadingChange* labelsChange = nullptr);
    // Whether cut is the last cut and was cut from earlier: span then tells how the two
    // stand to each other.
    bool SpanSince(const Segments& earlier, const Segments& cut, SegmentsSpan& span) const;
    // Whether cut is the last cut, with no segment out of order (OutOfOrder) and none that
    // breaks reading it note by note (NoteOrderBreaks).
    bool ReadsInNoteOrder(const Segments& cut) const;
    // Whether, where SpanSince holds, earlier has no segment out of order (OutOfOrder).
    bool InOrderSince(const Segments& earlier, const Segments& cut) const;
    // The bytes the labels of cut take (as LabelBytes counts them) where it is the last
    // cut: counted as the cut was made, over what it changed.
    bool LabelBytesOf(const Segments& cut, int64_t& bytes) const;
    // The revision of the labels the last cut read (0: not known).
    uint64_t CutLabelsRevision() const { return keptLabelsRevision; }
    // The last cut, where it is the cut of the labels of revision labelsRevision (not 0)
    // by the notes as they stand, no note having changed since it; else null.
    Segments CutStanding(const NoteTrack& notes, uint64_t labelsRevision) const;
    void Forget();

    KeptTicks defaultTicks;
    KeptTicks currentTicks;
    KeptSeconds carriedSeconds;
    KeptCarriedDefaults carriedDefaults;
    // The timing-long lists a record reads only while it carries the timing over.
    SpareLists<double> spareValues;
    SpareLists<int> spareTicks;

private:
    // Where one note's segments lie in the cut and the label positions around them.
    struct NoteSpan {
        size_t firstSegment = 0;
        size_t endSegment = 0;
        size_t labelsBefore = 0;
        size_t labelsAfter = 0;
    };

    // The segments of the last cut's note `then` into cut for note `noteIndex`, their
    // labels `shift` places on; false when they cannot be taken.
    bool TakeKept(int then, std::ptrdiff_t shift, const juce::ValueTree& note, int noteIndex, size_t& position,
                  std::vector<PhonemeSegment>& cut) const;
    // Moves the spans of the last cut's notes from `then` to its end along, in place: their
    // segments `segmentShift` on, their labels `labelShift` on.
    void ShiftKeptEnd(size_t then, std::ptrdiff_t segmentShift, std::ptrdiff_t labelShift);

    // How a cut was made from the one before: its first keptStart segments are that one's,
    // the next `between` cut anew, and the rest that one's [tailFirst, tailEnd) with their
    // timing indices valueShift and their notes' indices noteShift on.
    struct Made {
        size_t keptStart = 0;
        size_t between = 0;
        size_t tailFirst = 0;
        size_t tailEnd = 0;
        int valueShift = 0;
        int noteShift = 0;
    };
    static void ShiftTail(std::vector<PhonemeSegment>& cut, const Made& made);
    // A list equal to the last cut for the next one to write over.
    std::shared_ptr<std::vector<PhonemeSegment>> LastCutToWriteOver();

    ChangedNotes changes;
    bool held = false;
    std::vector<std::string> keptLabels;
    uint64_t keptLabelsRevision = 0;
    Segments segments;
    int64_t labelBytes = 0;
    // The last cut, and the one before it with how the last was made from it.
    std::shared_ptr<std::vector<PhonemeSegment>> own;
    std::shared_ptr<std::vector<PhonemeSegment>> spare;
    Made spareMade;
    // The cut the last one was cut from, and how they stand to each other.
    std::weak_ptr<const std::vector<PhonemeSegment>> cutFrom;
    SegmentsSpan cutSpan;
    // How many segments of the last cut, and of the one it was cut from, are out of order.
    size_t outOfOrder = 0;
    size_t cutFromOutOfOrder = 0;
    // How many segments of the last cut break reading it note by note.
    size_t noteOrderBreaks = 0;
    std::vector<juce::ValueTree> keptNotes;
    std::vector<NoteSpan> spans;
};

}  // namespace cantelo
