#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>

#include "app/songedits/ParameterSaveActions.h"

namespace cantelo {

class AudioController;
class NWSingerWrapper;
class Singer;

// What keeps the host's song tracks in step with each other and with the device: a
// change of the shared marks brackets every other song track's parameters, and a freeze
// that an edit or a new device rate made stale is dropped. Message thread only.
class SongTrackUpkeep {
public:
    // The controller and the owner outlive the upkeep.
    SongTrackUpkeep(AudioController& controller, juce::Component& owner);

    // Every song track but the origin's saves its parameters before and puts them back
    // after, in the same undo step.
    void BeginSharedMarkChange(NWSingerWrapper* origin);
    void EndSharedMarkChange(NWSingerWrapper* origin);
    void ClearPendingChanges() { pendingParameterBuffers.clear(); }
    // Unfreezes every song track still freezing, and every frozen one whose render the
    // test finds stale, telling the owner of each.
    void UnfreezeStale(const std::function<bool(Singer&)>& renderIsStale);

private:
    AudioController& controller;
    juce::Component& owner;
    std::deque<BufferForParameterSaveAction::Ptr> pendingParameterBuffers;
};

}  // namespace cantelo
