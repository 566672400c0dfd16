#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// The transport as the song editor and the track view drive it: play and stop,
// looping and its range, the play position in seconds and the metronome. The host's
// audio engine implements it; a plug-in gives its own. Every call comes from the
// message thread.
class IPlayControl {
public:
    virtual ~IPlayControl();

    virtual void TransportPlay(bool play, bool notify) = 0;
    virtual void TransportLoop(bool on, bool notify) = 0;
    // An empty range (start at or after its end) switches looping off.
    virtual void SetLoopRange(juce::Range<double> seconds) = 0;
    virtual juce::Range<double> GetLoopRange() = 0;
    // Only while stopped; never before the start of the time line.
    virtual void MovePosition(double deltaSeconds) = 0;
    virtual void MoveToStartPosition() = 0;
    virtual void SetPlayPosition(double seconds) = 0;
    virtual double GetPlayPosition() = 0;
    virtual bool IsPlaying() = 0;
    // False when there is no metronome to switch.
    virtual bool SetMetronome(bool on, bool notify) = 0;
    virtual bool IsMetronomeOn() = 0;
};

}  // namespace cantelo
