/*
 * Passes track list operations on to the tracks object, which holds the nodes, post nodes and info
 * records. Nodes, post nodes and infos are inserted and removed by separate calls, while a whole
 * entry can be taken out and put back as one. User-level setters leave a breadcrumb first, and the
 * Apply methods make the same change without one.
 */
#include "app/hostaudio/AudioController.h"

namespace cantelo {

namespace {

// Gives the words True and False, which are what the breadcrumbs show.
juce::String YesNo(bool value) {
    return value ? "True" : "False";
}

}  // namespace

SingerProcessor* AudioController::GetSingerProcessor(int index) const {
    return tracks.GetSingerProcessor(index);
}

AudioTrackProcessor* AudioController::GetAudioTrackProcessor(int index) const {
    return tracks.GetAudioTrackProcessor(index);
}

// Adds the node alone. The post node and info of the same track need their own calls with the same
// index, or lookups by index would mix up tracks.
void AudioController::InsertTrackNode(int index, NodePtr node) {
    tracks.InsertNode(index, std::move(node));
}

void AudioController::InsertPostNode(int index, NodePtr node) {
    tracks.InsertPostNode(index, std::move(node));
}

void AudioController::InsertTrackInfo(int index, const TrackInfo& info) {
    tracks.InsertInfo(index, info);
}

void AudioController::RemoveTrackNodeAt(int index) {
    tracks.RemoveNodeAt(index);
}

void AudioController::RemovePostNodeAt(int index) {
    tracks.RemovePostNodeAt(index);
}

void AudioController::RemoveTrackInfoAt(int index) {
    tracks.RemoveInfoAt(index);
}

// Removes the entry and hands it to the caller, who can return it through PutTrackAt, for instance
// at another index.
AudioController::TrackEntry AudioController::TakeTrackAt(int index) {
    return tracks.TakeAt(index);
}

void AudioController::PutTrackAt(int index, TrackEntry entry) {
    tracks.PutAt(index, std::move(entry));
}

AudioController::NodePtr AudioController::GetTrackNode(int index) const {
    return tracks.GetNode(index);
}

AudioController::NodePtr AudioController::GetPostNode(int index) const {
    return tracks.GetPostNode(index);
}

void AudioController::SetTrackState(int index, int state) {
    tracks.SetState(index, state);
}

juce::Array<int> AudioController::GetSoloTracks() const {
    return tracks.GetSoloTracks();
}

void AudioController::SetSolo(int index, bool on) {
    AddBreadcrumb("SetSolo index = " + juce::String(index) + ", should_be_on = " + YesNo(on));
    // Listeners hear of it only when ChangeSolo returns true.
    if (tracks.ChangeSolo(index, on)) sendChangeMessage();
}

void AudioController::SetMute(int index, bool on) {
    AddBreadcrumb("SetMute index = " + juce::String(index) + ", should_be_on = " + YesNo(on));
    if (tracks.ChangeMute(index, on)) sendChangeMessage();
}

// Unlike solo and mute, volume and pan send no change message from here.
void AudioController::SetVolume(int index, double decibels) {
    AddBreadcrumb("SetVolume index = " + juce::String(index) + ", value = " + juce::String(decibels));
    ApplyVolume(index, decibels);
}

// The same change as SetVolume without the breadcrumb.
void AudioController::ApplyVolume(int index, double decibels) {
    tracks.ApplyVolume(index, decibels);
}

void AudioController::SetPan(int index, double pan) {
    AddBreadcrumb("SetPan index = " + juce::String(index) + ", value = " + juce::String(pan));
    ApplyPan(index, pan);
}

void AudioController::ApplyPan(int index, double pan) {
    tracks.ApplyPan(index, pan);
}

void AudioController::ApplyName(int index, const juce::String& name) {
    tracks.ApplyName(index, name);
}

bool AudioController::GetTrackInfo(int index, TrackInfo& out) {
    return tracks.GetInfo(index, out);
}

}  // namespace cantelo
