/*
 * Keeps each track's graph node, post node and record at the same index of three lists, and
 * carries changes of a record over to its nodes. Track edits insert and remove under the engine
 * lock, either list by list or through TakeAt and PutAt for all three at once. ChangeSolo and
 * ChangeMute decide the states from the solo tracks found at their start, and SetState turns each
 * state into a bypass of the track's node. Volume and pan go to the post node's parameters by
 * position, so they rely on the order in which TrackPostProcessor adds them.
 */
#include "app/hostaudio/TrackList.h"

#include "app/hostaudio/AudioTrackProcessor.h"
#include "app/hostaudio/TrackPostProcessor.h"
#include "app/processor/SingerProcessor.h"

namespace cantelo {

namespace {

// An index outside the list is clamped, not refused: in a list of 3, index 7 appends and index -2
// inserts at the front.
template <typename T>
void InsertAt(std::vector<T>& list, int index, T value) {
    const int at = juce::jlimit(0, static_cast<int>(list.size()), index);
    list.insert(list.begin() + at, std::move(value));
}

// Unlike InsertAt, an index outside the list does nothing, since clamping would remove the wrong
// track.
template <typename T>
void EraseAt(std::vector<T>& list, int index) {
    if (index >= 0 && index < static_cast<int>(list.size())) list.erase(list.begin() + index);
}

}  // namespace

TrackList::TrackList(juce::CriticalSection& lock) : engineLock(lock) {}

bool TrackList::GetInfo(int index, TrackInfo& out) const {
    if (!IsValidIndex(index)) return false;
    out = trackInfos[index];
    return true;
}

TrackList::NodePtr TrackList::GetNode(int index) const {
    return index >= 0 && index < static_cast<int>(trackNodes.size()) ? trackNodes[index] : nullptr;
}

TrackList::NodePtr TrackList::GetPostNode(int index) const {
    return index >= 0 && index < static_cast<int>(postNodes.size()) ? postNodes[index] : nullptr;
}

// Null unless the record says song track, a node is there and its processor really is a
// SingerProcessor. The node list is checked separately because the lists can differ in length
// while a track is being added or removed.
SingerProcessor* TrackList::GetSingerProcessor(int index) const {
    if (!IsValidIndex(index) || index >= static_cast<int>(trackNodes.size())) return nullptr;
    if (trackInfos[index].type != ITrackControl::SongTrack || trackNodes[index] == nullptr) return nullptr;
    return dynamic_cast<SingerProcessor*>(trackNodes[index]->getProcessor());
}

AudioTrackProcessor* TrackList::GetAudioTrackProcessor(int index) const {
    if (!IsValidIndex(index) || index >= static_cast<int>(trackNodes.size())) return nullptr;
    if (trackInfos[index].type != ITrackControl::AudioTrack || trackNodes[index] == nullptr) return nullptr;
    return dynamic_cast<AudioTrackProcessor*>(trackNodes[index]->getProcessor());
}

void TrackList::InsertNode(int index, NodePtr node) {
    const juce::ScopedLock lock(engineLock);
    InsertAt(trackNodes, index, std::move(node));
}

void TrackList::InsertPostNode(int index, NodePtr node) {
    const juce::ScopedLock lock(engineLock);
    InsertAt(postNodes, index, std::move(node));
}

void TrackList::InsertInfo(int index, const TrackInfo& info) {
    const juce::ScopedLock lock(engineLock);
    InsertAt(trackInfos, index, info);
}

void TrackList::RemoveNodeAt(int index) {
    const juce::ScopedLock lock(engineLock);
    EraseAt(trackNodes, index);
}

void TrackList::RemovePostNodeAt(int index) {
    const juce::ScopedLock lock(engineLock);
    EraseAt(postNodes, index);
}

void TrackList::RemoveInfoAt(int index) {
    const juce::ScopedLock lock(engineLock);
    EraseAt(trackInfos, index);
}

// Gives an empty entry and removes nothing when the index is outside the list or the lists differ
// in length, since one index would then not name the same track in all three. The entry's own
// references keep the nodes alive after they are erased, so PutAt can bring the same nodes back.
TrackList::Entry TrackList::TakeAt(int index) {
    const juce::ScopedLock lock(engineLock);
    Entry entry;
    if (index < 0 || index >= static_cast<int>(trackNodes.size()) || postNodes.size() != trackNodes.size() ||
        trackInfos.size() != trackNodes.size())
        return entry;
    entry.node = trackNodes[index];
    entry.post = postNodes[index];
    entry.info = trackInfos[index];
    EraseAt(trackNodes, index);
    EraseAt(postNodes, index);
    EraseAt(trackInfos, index);
    return entry;
}

// One lock covers all three inserts, so a device block sees the whole track or none of it.
void TrackList::PutAt(int index, Entry entry) {
    const juce::ScopedLock lock(engineLock);
    InsertAt(trackNodes, index, std::move(entry.node));
    InsertAt(postNodes, index, std::move(entry.post));
    InsertAt(trackInfos, index, entry.info);
}

void TrackList::Clear() {
    trackNodes.clear();
    postNodes.clear();
    trackInfos.clear();
}

void TrackList::SetNodeBypassed(const NodePtr& node, bool bypassed) {
    if (node == nullptr) return;
    // A processor may have no bypass parameter; the node's own flag then does the work alone.
    if (auto* parameter = node->getProcessor()->getBypassParameter())
        parameter->setValueNotifyingHost(bypassed ? 1.0f : 0.0f);
    node->setBypassed(bypassed);
}

// Solo and Normal are alike to the node, as are Muted and MutedBySolo. The difference lives in the
// record, where the solo and mute rules need it to tell the user's mute from one caused by a solo.
void TrackList::SetState(int index, int state) {
    if (!IsValidIndex(index)) return;
    trackInfos[index].state = state;
    const NodePtr node = GetNode(index);
    if (state == ITrackControl::Normal || state == ITrackControl::Solo)
        SetNodeBypassed(node, false);
    else if (state == ITrackControl::Muted || state == ITrackControl::MutedBySolo)
        SetNodeBypassed(node, true);
}

juce::Array<int> TrackList::GetSoloTracks() const {
    juce::Array<int> solo;
    for (int i = 0; i < static_cast<int>(trackInfos.size()); ++i)
        if (trackInfos[i].state == ITrackControl::Solo) solo.add(i);
    return solo;
}

void TrackList::Silence(int index) {
    SetState(index, ITrackControl::MutedBySolo);
}

void TrackList::Release(int index) {
    SetState(index, ITrackControl::Normal);
}

// Soloing the first track silences the others; a muted track stays as the user left it.
bool TrackList::ChangeSolo(int index, bool on) {
    if (!IsValidIndex(index)) return false;
    // Taken before any state changes, so the tests below see the solo tracks as they were before
    // this call.
    const juce::Array<int> solo = GetSoloTracks();
    if (on) {
        if (solo.contains(index)) return false;
        SetState(index, ITrackControl::Solo);
        // With another track already solo the rest are silent, so only this track changes.
        if (solo.isEmpty())
            for (int i = 0; i < GetCount(); ++i)
                if (i != index && trackInfos[i].state != ITrackControl::Muted) Silence(i);
    } else {
        if (!solo.contains(index)) return false;
        // When the last solo ends, the tracks it silenced sound again: Solo, MutedBySolo, Muted
        // becomes Normal, Normal, Muted.
        if (solo.size() == 1) {
            SetState(index, ITrackControl::Normal);
            for (int i = 0; i < GetCount(); ++i)
                if (i != index && trackInfos[i].state != ITrackControl::Muted) Release(i);
        } else {
            // Other tracks are still solo, so this one joins the silenced tracks instead of going
            // back to Normal.
            Silence(index);
        }
    }
    return true;
}

bool TrackList::ChangeMute(int index, bool on) {
    if (!IsValidIndex(index)) return false;
    const juce::Array<int> solo = GetSoloTracks();
    if (on) {
        SetState(index, ITrackControl::Muted);
        // Muting the only solo track ends the solo. The others must be released here, or every
        // track would be silent.
        if (solo.size() == 1 && solo[0] == index)
            for (int i = 0; i < GetCount(); ++i)
                if (i != index && trackInfos[i].state != ITrackControl::Muted) Release(i);
    } else {
        if (solo.contains(index)) return false;
        // While other tracks are solo, a track going back to Normal would sound beside them
        // without counting as solo, so it becomes Solo itself. This holds for a track silenced by
        // solo as well as for one the user muted.
        if (trackInfos[index].state != ITrackControl::Normal)
            SetState(index, solo.isEmpty() ? ITrackControl::Normal : ITrackControl::Solo);
    }
    return true;
}

// The record keeps the value as given even without a post node, while the parameter gets it
// clamped: 20 dB is recorded as 20 but played as 10.
void TrackList::ApplyVolume(int index, double decibels) {
    if (!IsValidIndex(index)) return;
    trackInfos[index].volume = decibels;
    const NodePtr post = GetPostNode(index);
    if (post == nullptr) return;
    const auto& parameters = post->getProcessor()->getParameters();
    if (!parameters.isEmpty()) parameters[0]->setValue(TrackPostProcessor::NormaliseVolume(decibels));
}

// A post node without a pan parameter leaves the record's pan as it was.
void TrackList::ApplyPan(int index, double pan) {
    if (!IsValidIndex(index)) return;
    const NodePtr post = GetPostNode(index);
    if (post == nullptr) return;
    const auto& parameters = post->getProcessor()->getParameters();
    if (parameters.size() < 2) return;
    trackInfos[index].pan = pan;
    parameters[1]->setValue(TrackPostProcessor::NormalisePan(pan));
}

void TrackList::ApplyName(int index, const juce::String& name) {
    if (IsValidIndex(index)) trackInfos[index].name = name;
}

// At most one track ends up selected. Passing false clears the selection on every track, not just
// the one at index.
void TrackList::SetSelected(int index, bool selected) {
    for (int i = 0; i < GetCount(); ++i) trackInfos[i].selected = i == index && selected;
}

}  // namespace cantelo
