#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/plugincontent/IHostPlaybackRequests.h"

namespace cantelo {

// An editor's side towards a host's ARA document: the editor view the host opened for the
// editor's processor (none unless the host bound the processor with an editor view), and
// the requests to the host's transport, made through the playback controller of the
// view's document (skipped when the host offers none).
class AraEditorViewPlayback : public juce::AudioProcessorEditorARAExtension, public IHostPlaybackRequests {
public:
    explicit AraEditorViewPlayback(juce::AudioProcessor* processor);

    // IHostPlaybackRequests
    void RequestStartPlayback() override;
    void RequestStopPlayback() override;
    void RequestSetPlaybackPosition(double seconds) override;

private:
    ARA::PlugIn::HostPlaybackController* GetHostPlaybackController() const;
};

}  // namespace cantelo
