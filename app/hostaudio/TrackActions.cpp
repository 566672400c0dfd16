/*
 * Carries out the host's undoable changes to its track list, track records and audio events. The
 * structural steps meet in RemoveTrack and InsertTrack, which pass a Singer and a state block
 * between the graph and the action, so each undoes the other. Adding, deleting and copying hold
 * the graph suspended meanwhile, while moving only reorders entries. Actions address tracks and
 * events by stored index, so they stay correct only while the undo manager replays them in strict
 * order.
 */
#include "app/hostaudio/TrackActions.h"

#include <algorithm>

#include "app/hostaudio/AudioTrackProcessor.h"
#include "app/hostaudio/TrackPostProcessor.h"
#include "app/processor/SingerProcessor.h"
#include "app/songedits/UndoSizes.h"

namespace cantelo {

namespace {

constexpr const char* kCopySuffix = "_copy";

using Graph = juce::AudioProcessorGraph;

// Asked before a track is inserted, so the answer concerns the tracks already there and not the
// newcomer.
bool AnySoloed(AudioController& controller) {
    return !controller.GetSoloTracks().isEmpty();
}

}  // namespace

int AbstractAudioAction::UnitsOf(const juce::MemoryBlock& state) {
    return UnitsForBytes(static_cast<int64_t>(state.getSize()));
}

// The node's own processing is suspended before its Singer is taken: that waits for a
// block the device thread may be rendering through the node right now.
bool AbstractAudioAction::RemoveTrack(int index, std::unique_ptr<Singer>& singer, juce::MemoryBlock& state) {
    if (index < 0 || index >= controller.GetTrackCount()) return false;
    const AudioController::NodePtr node = controller.GetTrackNode(index);
    // The callback runs while the track is still listed, so a listener can let go of the node
    // before anything is taken apart.
    if (controller.onRemovingTrackNode) controller.onRemovingTrackNode(node.get());
    AudioController::TrackEntry entry = controller.TakeTrackAt(index);
    auto& graph = controller.GetGraph();
    if (auto* processor = entry.node != nullptr ? entry.node->getProcessor() : nullptr) {
        processor->suspendProcessing(true);
        // The state is read before the Singer is released, while the processor is still whole. A
        // processor without a Singer leaves the caller's pointer as it was.
        state.reset();
        processor->getStateInformation(state);
        if (auto* song = dynamic_cast<SingerProcessor*>(processor)) singer.reset(song->ReleaseSinger());
    }
    // Removing a node also drops its connections, so a track put back later has to be wired again.
    if (entry.node != nullptr) graph.removeNode(entry.node.get(), Graph::UpdateKind::async);
    if (entry.post != nullptr) graph.removeNode(entry.post.get(), Graph::UpdateKind::async);
    return true;
}

bool AbstractAudioAction::InsertTrack(int index, const TrackInfo& info, std::unique_ptr<Singer>& singer,
                                      juce::MemoryBlock& state) {
    // An index equal to the track count is valid here and appends, unlike in RemoveTrack.
    if (index < 0 || index > controller.GetTrackCount()) return false;
    juce::ValueTree tree = SingerProcessor::StateFromBytes(state.getData(), state.getSize());
    auto processor = controller.CreatePluginInstance(static_cast<ITrackControl::TrackType>(info.type), singer, tree);
    if (processor == nullptr) return false;
    auto& graph = controller.GetGraph();
    AudioController::TrackEntry entry;
    // With no node ID given, the graph picks a fresh one: a track brought back by undo is a new
    // node, and IDs or pointers kept from the old one do not lead to it.
    entry.node = graph.addNode(std::move(processor), {}, Graph::UpdateKind::async);
    entry.post = graph.addNode(AudioController::CreatePostProcessor(info), {}, Graph::UpdateKind::async);
    entry.info = info;
    if (entry.node == nullptr || entry.post == nullptr) return false;
    controller.PutTrackAt(index, std::move(entry));
    return true;
}

void AbstractAudioAction::JoinSoloIfAny(int index, bool anySoloed) {
    if (anySoloed) controller.SetTrackState(index, ITrackControl::Solo);
}

AddTrackAction::AddTrackAction(AudioController& owner, int index, const TrackInfo& info)
    : AbstractAudioAction(owner), trackIndex(index), record(info) {}

// Defined here because the header only forward-declares Singer, and destroying the unique_ptr
// needs the complete type.
AddTrackAction::~AddTrackAction() = default;

// The first run starts with an empty Singer and state and so builds a new track; a redo hands
// InsertTrack what undo took out. The output is not wired here: PostActionOfAddTrack does that as
// a later action of the same transaction, on redo too.
bool AddTrackAction::perform() {
    if (trackIndex < 0 || trackIndex > controller.GetTrackCount()) return false;
    const ScopedGraphSuspension suspension(controller.GetGraph());
    // Solo and mute are not replayed from the record: the track starts out normal and then joins
    // whatever solo is in force now.
    record.state = ITrackControl::Normal;
    const bool soloed = AnySoloed(controller);
    if (!InsertTrack(trackIndex, record, singer, state)) return false;
    JoinSoloIfAny(trackIndex, soloed);
    return true;
}

// Keeps the record as it is now, so that a redo brings back a rename, volume and pan.
bool AddTrackAction::undo() {
    if (trackIndex < 0 || trackIndex >= controller.GetTrackCount()) return false;
    const ScopedGraphSuspension suspension(controller.GetGraph());
    // Read before the removal, after which this index would name the following track.
    controller.GetTrackInfo(trackIndex, record);
    record.selected = false;
    return RemoveTrack(trackIndex, singer, state);
}

DeleteTrackAction::DeleteTrackAction(AudioController& owner, int index)
    : AbstractAudioAction(owner), trackIndex(index) {}

DeleteTrackAction::~DeleteTrackAction() = default;

bool DeleteTrackAction::perform() {
    if (trackIndex < 0 || trackIndex >= controller.GetTrackCount()) return false;
    const ScopedGraphSuspension suspension(controller.GetGraph());
    controller.GetTrackInfo(trackIndex, record);
    record.selected = false;
    if (!RemoveTrack(trackIndex, singer, state)) return false;
    // Measured once and then kept: the undo manager adds an action's units when it stores it and
    // subtracts them when it drops it, so a changing size would upset its total.
    if (sizeInUnits == 0) sizeInUnits = UnitsOf(state);
    return true;
}

// The index may equal the track count, as the deleted track may have been the last. Wiring follows
// the insertion because the old connections went with the old nodes.
bool DeleteTrackAction::undo() {
    if (trackIndex < 0 || trackIndex > controller.GetTrackCount()) return false;
    const ScopedGraphSuspension suspension(controller.GetGraph());
    record.state = ITrackControl::Normal;
    const bool soloed = AnySoloed(controller);
    if (!InsertTrack(trackIndex, record, singer, state)) return false;
    controller.ConnectTrackToOutput(trackIndex, false);
    JoinSoloIfAny(trackIndex, soloed);
    return true;
}

// Selected tracks 1 and 3 give the sources {3, 1} and the insert index 4, just after the last one
// selected. With nothing selected the index stays -1 and perform fails.
CopySelectedTrackAction::CopySelectedTrackAction(AudioController& owner) : AbstractAudioAction(owner) {
    for (int i = 0; i < controller.GetTrackCount(); ++i) {
        TrackInfo info;
        if (controller.GetTrackInfo(i, info) && info.selected) {
            sources.insert(sources.begin(), i);
            insertIndex = i + 1;
        }
    }
}

CopySelectedTrackAction::~CopySelectedTrackAction() = default;

bool CopySelectedTrackAction::perform() {
    if (insertIndex < 0 || insertIndex > controller.GetTrackCount()) return false;
    const ScopedGraphSuspension suspension(controller.GetGraph());
    // Each copy goes in at the same index and pushes the earlier ones up, so walking the sources
    // from the highest keeps their order: for {3, 1} at 4, the copy of 3 ends at 5 and that of 1
    // at 4. The sources lie below the insert index and never shift.
    for (const int source : sources) {
        TrackInfo info;
        if (!controller.GetTrackInfo(source, info)) return false;
        info.name += kCopySuffix;
        info.selected = false;
        if (state.isEmpty()) controller.GetTrackNode(source)->getProcessor()->getStateInformation(state);
        if (!InsertTrack(insertIndex, info, singer, state)) return false;
        controller.ConnectTrackToOutput(insertIndex, false);
        // The copy shares the source's files.
        if (auto* copy = controller.GetAudioTrackProcessor(insertIndex)) {
            AudioEventInfo event;
            for (int i = 0; controller.GetEventInfo(source, i, event); ++i) copy->AppendEvent(event.path, event.offset);
        }
    }
    if (sizeInUnits == 0) sizeInUnits = UnitsOf(state);
    return true;
}

bool CopySelectedTrackAction::undo() {
    const int count = static_cast<int>(sources.size());
    if (insertIndex < 0 || controller.GetTrackCount() < insertIndex + count) return false;
    const ScopedGraphSuspension suspension(controller.GetGraph());
    // The copies form one run from the insert index, so each removal slides the next copy into the
    // same place.
    for (int i = 0; i < count; ++i)
        if (!RemoveTrack(insertIndex, singer, state)) return false;
    return true;
}

// The destination counts positions in the list before the move, so each selected track below it
// lowers the target by one. In A B C D, moving B (1) to destination 3 gives target 2 and the order
// A C B D.
MoveSelectedTracksAction::MoveSelectedTracksAction(AudioController& owner, int destination)
    : AbstractAudioAction(owner), targetIndex(destination) {
    for (int i = 0; i < controller.GetTrackCount(); ++i) {
        TrackInfo info;
        if (controller.GetTrackInfo(i, info) && info.selected) {
            moved.push_back(i);
            if (i < destination) --targetIndex;
        }
    }
}

bool MoveSelectedTracksAction::perform() {
    std::vector<int> highestFirst(moved.rbegin(), moved.rend());
    std::vector<AudioController::TrackEntry> taken;
    // Taking the highest first keeps the remaining indices valid, and inserting at the front
    // leaves the entries in their original order.
    for (const int index : highestFirst) taken.insert(taken.begin(), controller.TakeTrackAt(index));
    const int at = juce::jlimit(0, controller.GetTrackCount(), targetIndex);
    for (size_t i = 0; i < taken.size(); ++i) controller.PutTrackAt(at + static_cast<int>(i), std::move(taken[i]));
    return true;
}

bool MoveSelectedTracksAction::undo() {
    std::vector<AudioController::TrackEntry> taken;
    const int at = juce::jlimit(0, controller.GetTrackCount(), targetIndex);
    // The moved tracks lie side by side, so taking at one index again and again collects them in
    // order.
    for (size_t i = 0; i < moved.size(); ++i) taken.push_back(controller.TakeTrackAt(at));
    // Going up, each index is right by the time it is reached: with A C left, B returns to 1 and
    // then D to 3.
    for (size_t i = 0; i < moved.size(); ++i) controller.PutTrackAt(moved[i], std::move(taken[i]));
    return true;
}

// Perform and undo both end here, with the new or the old value; a bad index fails the step and
// changes nothing.
bool ChangeVolAction::Apply(double decibels) {
    if (trackIndex < 0 || trackIndex >= controller.GetTrackCount()) return false;
    controller.ApplyVolume(trackIndex, decibels);
    return true;
}

bool ChangePanAction::Apply(double pan) {
    if (trackIndex < 0 || trackIndex >= controller.GetTrackCount()) return false;
    controller.ApplyPan(trackIndex, pan);
    return true;
}

// The old name is read now, before perform overwrites it.
ChangeTrackNameAction::ChangeTrackNameAction(AudioController& owner, int index, const juce::String& name)
    : AbstractAudioAction(owner), trackIndex(index), newName(name) {
    TrackInfo info;
    if (controller.GetTrackInfo(index, info)) oldName = info.name;
}

bool ChangeTrackNameAction::Apply(const juce::String& name) {
    if (trackIndex < 0 || trackIndex >= controller.GetTrackCount()) return false;
    controller.ApplyName(trackIndex, name);
    return true;
}

// The shorter of the two lists decides: three states on five tracks set tracks 0 to 2 and leave 3
// and 4 alone.
bool TrackStatesAction::Apply(const std::vector<int>& states) {
    const int count = std::min(controller.GetTrackCount(), static_cast<int>(states.size()));
    for (int i = 0; i < count; ++i) controller.SetTrackState(i, states[static_cast<size_t>(i)]);
    return true;
}

bool AddAudioEventAction::perform() {
    if (trackIndex < 0 || trackIndex >= controller.GetTrackCount()) return false;
    if (auto* track = controller.GetAudioTrackProcessor(trackIndex)) track->AppendEvent(path, offset);
    return true;
}

// The event this action appended is the track's last.
bool AddAudioEventAction::undo() {
    if (trackIndex < 0 || trackIndex >= controller.GetTrackCount()) return false;
    auto* track = controller.GetAudioTrackProcessor(trackIndex);
    if (track != nullptr && track->GetNumEvents() > 0) track->RemoveEvent(track->GetNumEvents() - 1);
    return true;
}

// Path and offset are captured before the removal for undo to use, so the action must be built
// when the event index is already the one perform will meet.
RemoveAudioEventAction::RemoveAudioEventAction(AudioController& owner, int track, int event)
    : AbstractAudioAction(owner), trackIndex(track), eventIndex(event) {
    AudioEventInfo info;
    if (controller.GetEventInfo(track, event, info)) {
        path = info.path;
        offset = info.offset;
    }
}

bool RemoveAudioEventAction::perform() {
    auto* track = controller.GetAudioTrackProcessor(trackIndex);
    if (track == nullptr) return false;
    track->RemoveEvent(eventIndex);
    return true;
}

bool RemoveAudioEventAction::undo() {
    auto* track = controller.GetAudioTrackProcessor(trackIndex);
    if (track == nullptr) return false;
    // Inserting at the old index, not appending, restores the order that the indices of earlier
    // steps rely on.
    track->InsertEvent(eventIndex, path, offset);
    return true;
}

// Undo finds the event by the same index, so this counts on a new position leaving the event's
// place in the list unchanged.
bool MoveAudioEventAction::Apply(double seconds) {
    auto* track = controller.GetAudioTrackProcessor(trackIndex);
    if (track == nullptr) return false;
    track->SetEventPosition(eventIndex, seconds);
    return true;
}

}  // namespace cantelo
