#pragma once

namespace cantelo {

// The host's transport as a plug-in bound to a host's document may ask it to move:
// start, stop and locate playback. A plug-in without such a binding has none, and its
// transport buttons invoke the editor's own play commands instead.
class IHostPlaybackRequests {
public:
    virtual ~IHostPlaybackRequests() = default;

    virtual void RequestStartPlayback() = 0;
    virtual void RequestStopPlayback() = 0;
    virtual void RequestSetPlaybackPosition(double seconds) = 0;
};

}  // namespace cantelo
