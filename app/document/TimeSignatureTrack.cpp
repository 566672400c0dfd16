/*
 * Edits and queries time signatures by measure. An edit loads the tree into an EditBuffer, changes
 * entries there and writes them back with Store; a refused edit returns before Store, so the tree
 * stays as it was. The queries walk the tree in clock order, adding up the measures each time
 * signature covers until they reach the one asked for.
 */
#include "app/document/TimeSignatureTrack.h"

#include <algorithm>
#include <limits>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/EventProperties.h"

namespace cantelo {

namespace {

constexpr int kDefaultBeats = 4;
constexpr int kDefaultBeatType = 4;
constexpr int kLongestBeatType = 32;

// A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8. Zero
// would pass that test, so the lower bound is needed.
bool IsPowerOfTwoUpTo32(int beatType) {
    return beatType >= 1 && beatType <= kLongestBeatType && (beatType & (beatType - 1)) == 0;
}

// Only a tree changed behind the track's back can hold a time signature without a
// usable measure length; the arithmetic then counts it as a 4/4 measure.
int ArithmeticMeasureLength(const juce::ValueTree& event) {
    const int length = TimeSignatureTrack::MeasureLengthOf(event[ScoreIds::Beats], event[ScoreIds::BeatType]);
    // Covers -1 and also 0, which integer division gives for a beat type above beats x 3840;
    // either would spoil the divisions by this length.
    return length > 0 ? length : TickTime::kTicksPerWholeNote;
}

int SignatureClockOf(const juce::ValueTree& event) {
    return event[ScoreIds::Clock];
}

}  // namespace

// Sorts removed entries last. A replaced entry keeps the place of its stored event, whatever clock
// the new one asks for.
int TimeSignatureTrack::EditEntry::GetSortClock() const {
    if (removed) return std::numeric_limits<int>::max();
    if (storedEvent.isValid()) return storedEvent[ScoreIds::Clock];
    if (newEvent.isValid()) return newEvent[ScoreIds::Clock];
    return 0;
}

// Starting from an empty tree makes the buffer supply its 4/4 entry, which Store then writes at
// clock 0.
TimeSignatureTrack::TimeSignatureTrack() : EventTrack(ScoreIds::Beat) {
    tree.removeAllChildren(nullptr);
    EditBuffer(*this).Store(tree, nullptr);
}

// Only the clock is corrected, with negatives raised to 0; beats and beat type are left for
// IsValidEvent to judge.
juce::ValueTree TimeSignatureTrack::MakeEvent(int clock, int beats, int beatType) {
    juce::ValueTree event(ScoreIds::Time);
    event.setProperty(ScoreIds::Clock, std::max(clock, 0), nullptr);
    event.setProperty(ScoreIds::Beats, beats, nullptr);
    event.setProperty(ScoreIds::BeatType, beatType, nullptr);
    return event;
}

// 6/8 gives 6 x 3840 / 8 = 2880 ticks. The product is formed in 64 bits, so many beats cannot
// overflow before the clamp.
int TimeSignatureTrack::MeasureLengthOf(int beats, int beatType) {
    if (beats < 1 || beatType < 1) return -1;
    return TickTime::ClampToInt(static_cast<int64_t>(beats) * TickTime::kTicksPerWholeNote / beatType);
}

bool TimeSignatureTrack::IsValidEvent(const juce::ValueTree& event) const {
    if (!HasExactIntProperties(event, ScoreIds::Time, {ScoreIds::Clock, ScoreIds::Beats, ScoreIds::BeatType}))
        return false;
    const int beats = event[ScoreIds::Beats];
    const int beatType = event[ScoreIds::BeatType];
    // The upper limit is 2147483647 / 3840 = 559240 beats, so that even with beat type 1 the
    // measure length fits an int.
    return beats >= 1 && beats <= std::numeric_limits<int>::max() / TickTime::kTicksPerWholeNote &&
           IsPowerOfTwoUpTo32(beatType);
}

// A track is not left empty: loading the emptied tree yields the 4/4 entry, and Store puts it in
// with the same undo manager.
void TimeSignatureTrack::Clear(juce::UndoManager* undoManager) {
    tree.removeAllChildren(undoManager);
    EditBuffer(*this).Store(tree, undoManager);
}

bool TimeSignatureTrack::Replace(int index, const juce::ValueTree& event, juce::UndoManager* undoManager) {
    modified = true;
    EditBuffer buffer(*this);
    if (!buffer.Replace(index, event)) return false;
    buffer.Store(tree, undoManager);
    return true;
}

// All or nothing: the replacements gather in one buffer, and one refusal returns before anything
// is stored. Every index refers to the order before the call; for an index given twice, the later
// event wins.
bool TimeSignatureTrack::ReplaceMany(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                                     juce::UndoManager* undoManager) {
    modified = true;
    if (indices.empty() || indices.size() != events.size()) return false;
    EditBuffer buffer(*this);
    for (size_t k = 0; k < indices.size(); ++k) {
        if (!buffer.Replace(indices[k], events[k])) return false;
    }
    buffer.Store(tree, undoManager);
    return true;
}

bool TimeSignatureTrack::Add(const juce::ValueTree& event, juce::UndoManager* undoManager) {
    modified = true;
    EditBuffer buffer(*this);
    if (!buffer.Add(event)) return false;
    buffer.Store(tree, undoManager);
    return true;
}

// Later time signatures keep their measure numbers, though their clocks may move. Removing the
// first one puts 4/4 in its place unless another falls in measure 0.
bool TimeSignatureTrack::Remove(int index, juce::UndoManager* undoManager) {
    modified = true;
    EditBuffer buffer(*this);
    if (!buffer.Remove(index)) return false;
    buffer.Store(tree, undoManager);
    return true;
}

// Before the first event, or on an empty tree, the answer is 4/4.
void TimeSignatureTrack::GetTimeSignatureAt(int clock, int& beats, int& beatType) const {
    const int index = IndexOfEventAt(tree, clock);
    if (index < 0) {
        beats = kDefaultBeats;
        beatType = kDefaultBeatType;
        return;
    }
    const auto event = tree.getChild(index);
    beats = event[ScoreIds::Beats];
    beatType = event[ScoreIds::BeatType];
}

int TimeSignatureTrack::GetMeasureLengthAt(int clock) const {
    int beats = 0;
    int beatType = 0;
    GetTimeSignatureAt(clock, beats, beatType);
    return MeasureLengthOf(beats, beatType);
}

// With 4/4 at 0 and 3/4 at 7680, clock 9120 gives 7680 / 3840 = 2 plus 1440 / 2880 = 0.5, so 2.5.
// A clock exactly on the next time signature is still measured from the one before it. An empty
// tree gives 0.
double TimeSignatureTrack::GetMeasurePosition(int clock) const {
    const int count = tree.getNumChildren();
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const auto event = tree.getChild(i);
        const double start = SignatureClockOf(event);
        const double length = ArithmeticMeasureLength(event);
        if (i == count - 1 || SignatureClockOf(tree.getChild(i + 1)) >= clock) return sum + (clock - start) / length;
        sum += (SignatureClockOf(tree.getChild(i + 1)) - start) / length;
    }
    return 0.0;
}

// Goes the other way, from measure to clock: with 4/4 at 0 and 3/4 at 7680, measure 3 starts at
// 7680 + 2880 x (3 - 2) = 10560. Indices below 1 give clock 0.
int TimeSignatureTrack::GetMeasureStartClock(int measureIndex) const {
    if (measureIndex < 1) return 0;
    const int count = tree.getNumChildren();
    int64_t measuresBefore = 0;
    for (int i = 0; i < count; ++i) {
        const auto event = tree.getChild(i);
        const int64_t start = SignatureClockOf(event);
        const int64_t length = ArithmeticMeasureLength(event);
        // The last time signature has no end, so every remaining measure is counted with its
        // length; the 64-bit result is clamped to int.
        if (i == count - 1) return TickTime::ClampToInt(start + length * (measureIndex - measuresBefore));
        const int64_t measuresAtNext = (SignatureClockOf(tree.getChild(i + 1)) - start) / length + measuresBefore;
        if (measuresAtNext >= measureIndex)
            return TickTime::ClampToInt(start + length * (measureIndex - measuresBefore));
        measuresBefore = measuresAtNext;
    }
    return 0;
}

}  // namespace cantelo
