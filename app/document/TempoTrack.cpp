/*
 * Keeps a tempo map in step with the tree of tempo events and answers conversions from that map.
 * An edit through the track opens a scope that takes the lock and raises operationDepth; callbacks
 * arriving meanwhile leave the map alone, and the outermost scope rebuilds it on closing. A change
 * made directly on the tree, as undo does, arrives at depth zero and refreshes the map from the
 * callback.
 */
#include "app/document/TempoTrack.h"

#include <algorithm>
#include <cmath>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"

namespace cantelo {

// The lock is taken in the initializer list, before the depth is touched, so operationDepth
// changes only under it. JUCE's CriticalSection is re-entrant, so an Add inside a batch can nest,
// taking the depth from 1 to 2.
TempoTrack::Batch::Batch(TempoTrack& trackToChange) : track(trackToChange), scopedLock(trackToChange.trackLock) {
    ++track.operationDepth;
}

// This body runs before the scopedLock member is destroyed, so the rebuild still happens under the
// lock. Going from 2 to 1 does nothing; going from 1 to 0 rebuilds.
TempoTrack::Batch::~Batch() {
    if (--track.operationDepth == 0) track.tempoCache.Rebuild(track.tree);
}

TempoTrack::TempoTrack() : MarkTrack(ScoreIds::Tempo) {
    {
        const OperationScope scope(*this);
        StartWithDefaultEventOnly();
    }
    // The inner block has ended by now and its scope has built the map, so listening starts with
    // tree and map already in agreement.
    tree.addListener(this);
}

TempoTrack::~TempoTrack() {
    tree.removeListener(this);
}

// A negative clock becomes 0, but the tempo is stored as given; IsValidEvent refuses one out of
// range.
juce::ValueTree TempoTrack::MakeEvent(int clock, double tempo) {
    juce::ValueTree event(ScoreIds::Sound);
    event.setProperty(ScoreIds::Clock, std::max(clock, 0), nullptr);
    event.setProperty(ScoreIds::Tempo, tempo, nullptr);
    return event;
}

// Not a number needs its own test because std::clamp would hand it back unchanged. Otherwise 500
// becomes 400 and 5 becomes 20.
double TempoTrack::ClampTempo(double tempo) {
    if (std::isnan(tempo)) return TickTime::kDefaultBpm;
    return std::clamp(tempo, kSlowestTempo, kFastestTempo);
}

// Each loop variable is a handle to the shared node, so setting its property changes the caller's
// list. A Tempo that is missing or not a double is skipped and stays as it was.
bool TempoTrack::ClampTempos(juce::ValueTree& events) {
    bool changed = false;
    for (auto event : events) {
        const juce::var tempo = event[ScoreIds::Tempo];
        if (!tempo.isDouble() || IsTempoInRange(static_cast<double>(tempo))) continue;
        event.setProperty(ScoreIds::Tempo, ClampTempo(static_cast<double>(tempo)), nullptr);
        changed = true;
    }
    return changed;
}

// Requiring two properties as well as both names shuts out events that carry anything extra. Not a
// number fails the range test, since both of its comparisons are false.
bool TempoTrack::IsValidEvent(const juce::ValueTree& event) const {
    return event.hasType(ScoreIds::Sound) && event.getNumProperties() == 2 && event.hasProperty(ScoreIds::Clock) &&
           event[ScoreIds::Clock].isInt() && event.hasProperty(ScoreIds::Tempo) && event[ScoreIds::Tempo].isDouble() &&
           IsTempoInRange(static_cast<double>(event[ScoreIds::Tempo]));
}

// Like the other edits below, leaves the work to MarkTrack inside a scope; the map is refreshed
// before the caller gets control back, unless an outer batch is still open.
void TempoTrack::Clear(juce::UndoManager* undoManager) {
    const OperationScope scope(*this);
    MarkTrack::Clear(undoManager);
}

bool TempoTrack::Replace(int index, const juce::ValueTree& event, juce::UndoManager* undoManager) {
    const OperationScope scope(*this);
    return MarkTrack::Replace(index, event, undoManager);
}

bool TempoTrack::ReplaceMany(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                             juce::UndoManager* undoManager) {
    const OperationScope scope(*this);
    return MarkTrack::ReplaceMany(indices, events, undoManager);
}

bool TempoTrack::Add(const juce::ValueTree& event, juce::UndoManager* undoManager) {
    const OperationScope scope(*this);
    return MarkTrack::Add(event, undoManager);
}

bool TempoTrack::Remove(int index, juce::UndoManager* undoManager) {
    const OperationScope scope(*this);
    return MarkTrack::Remove(index, undoManager);
}

// Compares content in order, not node identity, so equal copies count as the same events.
bool TempoTrack::HasSameEvents(const std::vector<juce::ValueTree>& events) const {
    if (static_cast<size_t>(tree.getNumChildren()) != events.size()) return false;
    for (size_t i = 0; i < events.size(); ++i)
        if (!tree.getChild(static_cast<int>(i)).isEquivalentTo(events[i])) return false;
    return true;
}

void TempoTrack::GetTempoAt(int clock, double& tempo) const {
    const int index = IndexOfEventAt(tree, clock);
    tempo = index < 0 ? TickTime::kDefaultBpm : static_cast<double>(tree.getChild(index)[ScoreIds::Tempo]);
}

// While another thread is inside a batch this waits for the lock and then sees the finished map.
// Only a call from the editing thread itself can get in at a depth above zero.
double TempoTrack::ClockToSeconds(int clock) const {
    const juce::ScopedLock scopedLock(trackLock);
    RebuildIfOperationRunning();
    return tempoCache.TickToSeconds(clock);
}

int TempoTrack::SecondsToClock(double seconds) const {
    const juce::ScopedLock scopedLock(trackLock);
    RebuildIfOperationRunning();
    return tempoCache.SecondsToTick(seconds);
}

void TempoTrack::SecondsToClocks(const std::vector<double>& seconds, std::vector<int>& clocks) const {
    const juce::ScopedLock scopedLock(trackLock);
    RebuildIfOperationRunning();
    clocks = tempoCache.SecondsToTick(seconds);
}

void TempoTrack::SecondsToClockEach(const std::vector<double>& seconds, std::vector<int>& clocks) const {
    const juce::ScopedLock scopedLock(trackLock);
    RebuildIfOperationRunning();
    tempoCache.SecondsToTickEach(seconds, clocks);
}

void TempoTrack::ClockToSecondsEach(const std::vector<int>& clocks, std::vector<double>& seconds) const {
    const juce::ScopedLock scopedLock(trackLock);
    RebuildIfOperationRunning();
    tempoCache.TickToSecondsEach(clocks, seconds);
}

// Rebuilding first makes the revision describe the tree as it stands, even in the middle of an
// operation.
uint64_t TempoTrack::GetMapRevision() const {
    const juce::ScopedLock scopedLock(trackLock);
    RebuildIfOperationRunning();
    return tempoCache.GetRevision();
}

// While an operation runs, only its own thread can hold the track lock, so reading the
// tree here is safe; the tree may have changed before the listener heard of it.
void TempoTrack::RebuildIfOperationRunning() const {
    if (operationDepth > 0) tempoCache.Rebuild(tree);
}

void TempoTrack::TreeChanged() {
    const juce::ScopedLock scopedLock(trackLock);
    if (operationDepth == 0) tempoCache.Rebuild(tree);
}

void TempoTrack::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) {
    TreeChanged();
}

// An event appended or the last one removed (as undoing and redoing a load of many
// marks does, one at a time) changes only the end of the map.
void TempoTrack::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) {
    const juce::ScopedLock scopedLock(trackLock);
    if (operationDepth > 0) return;
    // With 3 events in the map and 4 children, a new child at index 3 can be appended. One
    // inserted at index 1 also makes 4, but is not the last child and forces a rebuild.
    const int count = tree.getNumChildren();
    if (parent == tree && count == tempoCache.GetLockedCount() + 1 && tree.getChild(count - 1) == child)
        tempoCache.Append(child);
    else
        tempoCache.Rebuild(tree);
}

void TempoTrack::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int index) {
    const juce::ScopedLock scopedLock(trackLock);
    if (operationDepth > 0) return;
    // The child is already gone here: removing index 3 of 4 leaves a count of 3, equal to the
    // index, which identifies the last event.
    const int count = tree.getNumChildren();
    if (parent == tree && index == count && count == tempoCache.GetLockedCount() - 1)
        tempoCache.RemoveLast();
    else
        tempoCache.Rebuild(tree);
}

void TempoTrack::valueTreeChildOrderChanged(juce::ValueTree&, int, int) {
    TreeChanged();
}

void TempoTrack::valueTreeRedirected(juce::ValueTree&) {
    TreeChanged();
}

juce::ValueTree TempoTrack::MakeDefaultEvent() const {
    return MakeEvent(0, TickTime::kDefaultBpm);
}

}  // namespace cantelo
