// TimeSignatureTrack::EditBuffer: the measure-based editing behind every change
// of a time-signature track.
#include <algorithm>
#include <cmath>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/TimeSignatureTrack.h"

namespace cantelo {

namespace {

// Store sorts ascending within a measure and keeps the later entry, so a higher priority wins.
constexpr int kLoadedPriority = 0;
constexpr int kEditedPriority = 10;
constexpr int kInvalidPriority = -1;

// Has no stored event, so Store inserts it as a new child of the tree.
TimeSignatureTrack::EditEntry MakeDefaultEntry() {
    TimeSignatureTrack::EditEntry entry;
    entry.newEvent = TimeSignatureTrack::MakeEvent(0, 4, 4);
    entry.measureLength = TickTime::kTicksPerWholeNote;
    return entry;
}

int MeasureLengthOfEvent(const juce::ValueTree& event) {
    return TimeSignatureTrack::MeasureLengthOf(event[ScoreIds::Beats], event[ScoreIds::BeatType]);
}

}  // namespace

TimeSignatureTrack::EditBuffer::EditBuffer(TimeSignatureTrack& track) : track(&track) {
    Load(track.tree);
}

// Turns clocks into measure indices. With 4/4 at 0, 3/4 at 7680 and another at 19200, the measures
// are 0, 7680 / 3840 = 2 and 2 + 11520 / 2880 = 6.
void TimeSignatureTrack::EditBuffer::Load(const juce::ValueTree& trackTree) {
    entries.clear();
    for (const auto& child : trackTree) {
        EditEntry entry;
        entry.storedEvent = child;
        if (track->IsValidEvent(child)) {
            entry.measureLength = MeasureLengthOfEvent(child);
            entry.priority = kLoadedPriority;
        } else {
            // An invalid child stays in the list, marked removed, so that Store deletes it from
            // the tree. Its sort clock is the largest int, which puts it behind the valid ones.
            entry.measure = -1;
            entry.measureLength = -1;
            entry.priority = kInvalidPriority;
            entry.removed = true;
        }
        entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const EditEntry& a, const EditEntry& b) { return a.GetSortClock() < b.GetSortClock(); });

    // The first valid time signature opens measure 0 wherever it stood, so Store moves
    // it to clock 0; 4/4 stands in only when there is none.
    if (entries.empty() || entries.front().removed) entries.insert(entries.begin(), MakeDefaultEntry());

    entries.front().measure = 0;
    // The division rounds down, so a time signature standing inside a measure belongs to that
    // measure. The divisor is never zero: valid lengths are at least 120 ticks, and invalid
    // entries carry -1.
    for (size_t j = 1; j < entries.size(); ++j) {
        const EditEntry& previous = entries[j - 1];
        const int64_t distance = static_cast<int64_t>(entries[j].GetSortClock()) - previous.GetSortClock();
        entries[j].measure = TickTime::ClampToInt(previous.measure + distance / previous.measureLength);
    }
}

// Removed entries go first; then, per measure, a loaded time signature gives way to
// an edited one; last, every time signature is moved to the start of its measure.
void TimeSignatureTrack::EditBuffer::Store(juce::ValueTree& trackTree, juce::UndoManager* undoManager) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (!it->removed) {
            ++it;
            continue;
        }
        if (it->storedEvent.isValid() && trackTree.indexOf(it->storedEvent) >= 0)
            trackTree.removeChild(it->storedEvent, undoManager);
        it = entries.erase(it);
    }

    // The sort is stable, so entries with equal measure and priority keep their order.
    std::stable_sort(entries.begin(), entries.end(), [](const EditEntry& a, const EditEntry& b) {
        return a.measure != b.measure ? a.measure < b.measure : a.priority < b.priority;
    });

    // After an erase the index stays put, so the entry that moved into this place is compared with
    // its new neighbour too.
    for (size_t i = 0; i + 1 < entries.size();) {
        if (entries[i].storedEvent.isValid() && entries[i + 1].measure == entries[i].measure) {
            trackTree.removeChild(entries[i].storedEvent, undoManager);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    // When the opening time signature was removed or moved away, 4/4 takes measure 0, because the
    // clocks below are counted from there.
    if (entries.empty() || entries.front().measure != 0) entries.insert(entries.begin(), MakeDefaultEntry());

    // Clocks are rebuilt from measure distances. If 4/4 at measure 0 becomes 2/4, with 1920 ticks
    // a measure, a time signature at measure 2 moves from clock 7680 to 3840 and keeps its number.
    int64_t clock = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        EditEntry& entry = entries[i];
        if (entry.storedEvent.isValid())
            entry.storedEvent.setProperty(ScoreIds::Clock, TickTime::ClampToInt(clock), undoManager);
        // The new event is not part of the document yet, so its clock is no step to undo.
        if (entry.newEvent.isValid()) entry.newEvent.setProperty(ScoreIds::Clock, TickTime::ClampToInt(clock), nullptr);
        if (i + 1 < entries.size())
            clock += static_cast<int64_t>(entries[i + 1].measure - entry.measure) * entry.measureLength;
    }

    // Inserting waits for a second pass because a sorted insert needs the final clocks of the
    // children already in the tree.
    for (const EditEntry& entry : entries) {
        if (!entry.newEvent.isValid()) continue;
        if (entry.storedEvent.isValid()) trackTree.removeChild(entry.storedEvent, undoManager);
        if (EventTrack::InsertSorted(trackTree, entry.newEvent, undoManager) < 0) return;
    }
    EventTrack::SortByClock(trackTree, undoManager);
}

// Measures the new clock against the track's tree, which stays unchanged until Store, so several
// edits in one buffer all refer to the old layout. In 4/4, clock 5000 is position 1.3 and falls to
// measure 1, stored later at clock 3840.
TimeSignatureTrack::EditEntry TimeSignatureTrack::EditBuffer::MakeEntryFor(const juce::ValueTree& storedEvent,
                                                                           const juce::ValueTree& newEvent) const {
    EditEntry entry;
    entry.storedEvent = storedEvent;
    entry.newEvent = newEvent;
    const double position = track->GetMeasurePosition(newEvent[ScoreIds::Clock]);
    // The clamp comes before the cast because converting a double too large for the integer type
    // is undefined.
    entry.measure = TickTime::ClampToInt(static_cast<int64_t>(std::clamp(std::floor(position), -2.0e9, 2.0e9)));
    entry.measureLength = MeasureLengthOfEvent(newEvent);
    entry.priority = kEditedPriority;
    return entry;
}

// The stored event is carried into the new entry so that Store can take it out of the tree. A
// refused call leaves the entry as it was.
bool TimeSignatureTrack::EditBuffer::Replace(int index, const juce::ValueTree& event) {
    if (!track->IsValidEvent(event) || index < 0 || index >= static_cast<int>(entries.size())) return false;
    entries[static_cast<size_t>(index)] = MakeEntryFor(entries[static_cast<size_t>(index)].storedEvent, event);
    return true;
}

// The copy keeps the caller's event untouched when Store rewrites the clock.
bool TimeSignatureTrack::EditBuffer::Add(const juce::ValueTree& event) {
    if (!track->IsValidEvent(event)) return false;
    entries.push_back(MakeEntryFor({}, event.createCopy()));
    return true;
}

bool TimeSignatureTrack::EditBuffer::Remove(int index) {
    if (index < 0 || index >= track->GetNumEvents() || index >= static_cast<int>(entries.size())) return false;
    entries[static_cast<size_t>(index)].removed = true;
    return true;
}

}  // namespace cantelo
