/*
 * Keeps each track's state, volume, pan and name in its info record and carries them over to the
 * audio graph. Solo and mute both come down to bypassing track nodes, with one state for tracks
 * the user muted and another for those silenced by a solo elsewhere. The two are kept apart so
 * that ending a solo brings back only the latter. Volume and pan are written to the post node's
 * parameters.
 */
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/TrackPostProcessor.h"

namespace {

juce::String YesNo(bool value) {
    return value ? "True" : "False";
}

}  // namespace

// The record is updated before the node, so the state is stored even if it matches neither branch
// and the bypass stays as it was.
void AudioController::SetTrackState(int index, int state) {
    if (!IsValidIndex(index)) return;
    trackInfos[index].state = state;
    const NodePtr node = GetTrackNode(index);
    if (state == Normal || state == Solo)
        SetNodeBypassed(node, false);
    else if (state == Muted || state == MutedBySolo)
        SetNodeBypassed(node, true);
}

juce::Array<int> AudioController::GetSoloTracks() const {
    juce::Array<int> solo;
    for (int i = 0; i < static_cast<int>(trackInfos.size()); ++i)
        if (trackInfos[i].state == Solo) solo.add(i);
    return solo;
}

void AudioController::Silence(int index) {
    SetTrackState(index, MutedBySolo);
}

void AudioController::Release(int index) {
    SetTrackState(index, Normal);
}

// Soloing the first track silences the others; a muted track stays as the user left it.
void AudioController::SetSolo(int index, bool on) {
    AddBreadcrumb("SetSolo index = " + juce::String(index) + ", should_be_on = " + YesNo(on));
    if (!IsValidIndex(index)) return;
    // Taken before any state changes, because the branches below depend on which tracks were
    // soloed beforehand.
    const juce::Array<int> solo = GetSoloTracks();
    if (on) {
        if (solo.contains(index)) return;
        SetTrackState(index, Solo);
        // Only the first solo has to silence others. From Normal, Muted, Normal, soloing track 0
        // gives Solo, Muted, MutedBySolo; soloing track 2 then changes that track alone.
        if (solo.isEmpty())
            for (int i = 0; i < GetTrackCount(); ++i)
                if (i != index && trackInfos[i].state != Muted) Silence(i);
    } else {
        if (!solo.contains(index)) return;
        if (solo.size() == 1) {
            SetTrackState(index, Normal);
            for (int i = 0; i < GetTrackCount(); ++i)
                if (i != index && trackInfos[i].state != Muted) Release(i);
        } else {
            // Other solos remain, so this track joins the silenced ones instead of becoming
            // audible.
            Silence(index);
        }
    }
    sendChangeMessage();
}

void AudioController::SetMute(int index, bool on) {
    AddBreadcrumb("SetMute index = " + juce::String(index) + ", should_be_on = " + YesNo(on));
    if (!IsValidIndex(index)) return;
    const juce::Array<int> solo = GetSoloTracks();
    if (on) {
        SetTrackState(index, Muted);
        // Muting the only soloed track ends the solo, so the tracks it had silenced are released.
        if (solo.size() == 1 && solo[0] == index)
            for (int i = 0; i < GetTrackCount(); ++i)
                if (i != index && trackInfos[i].state != Muted) Release(i);
    } else {
        if (solo.contains(index)) return;
        // While other tracks are soloed, an unmuted track joins them as Solo; otherwise it goes
        // back to Normal.
        if (trackInfos[index].state != Normal) SetTrackState(index, solo.isEmpty() ? Normal : Solo);
    }
    sendChangeMessage();
}

void AudioController::SetVolume(int index, double decibels) {
    AddBreadcrumb("SetVolume index = " + juce::String(index) + ", value = " + juce::String(decibels));
    ApplyVolume(index, decibels);
}

void AudioController::ApplyVolume(int index, double decibels) {
    if (!IsValidIndex(index)) return;
    // Stored before the post node is looked up, so the volume is kept even without a node to apply
    // it to.
    trackInfos[index].volume = decibels;
    const NodePtr post = GetPostNode(index);
    if (post == nullptr) return;
    const auto& parameters = post->getProcessor()->getParameters();
    if (!parameters.isEmpty()) parameters[0]->setValue(TrackPostProcessor::NormaliseVolume(decibels));
}

void AudioController::SetPan(int index, double pan) {
    AddBreadcrumb("SetPan index = " + juce::String(index) + ", value = " + juce::String(pan));
    ApplyPan(index, pan);
}

// A post node without a pan parameter leaves the record's pan as it was.
void AudioController::ApplyPan(int index, double pan) {
    if (!IsValidIndex(index)) return;
    const NodePtr post = GetPostNode(index);
    if (post == nullptr) return;
    const auto& parameters = post->getProcessor()->getParameters();
    // Pan is the second parameter, after volume, so two must exist.
    if (parameters.size() < 2) return;
    trackInfos[index].pan = pan;
    parameters[1]->setValue(TrackPostProcessor::NormalisePan(pan));
}

void AudioController::ApplyName(int index, const juce::String& name) {
    if (IsValidIndex(index)) trackInfos[index].name = name;
}

bool AudioController::GetTrackInfo(int index, TrackInfo& out) {
    if (!IsValidIndex(index)) return false;
    out = trackInfos[index];
    return true;
}
