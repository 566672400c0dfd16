/*
 * Passes start, stop and locate requests to the host's transport, looking the playback controller
 * up afresh for each request, so no pointer to it is held between calls.
 */
#include "app/araplugin/AraEditorViewPlayback.h"

namespace cantelo {

AraEditorViewPlayback::AraEditorViewPlayback(juce::AudioProcessor* processor)
    : juce::AudioProcessorEditorARAExtension(processor) {}

// Null as soon as one link is absent: the editor view, its document controller or the host's
// playback controller. The requests test for this and then do nothing.
ARA::PlugIn::HostPlaybackController* AraEditorViewPlayback::GetHostPlaybackController() const {
    auto* view = getARAEditorView();
    if (view == nullptr) return nullptr;
    auto* controller = view->getDocumentController();
    return controller != nullptr ? controller->getHostPlaybackController() : nullptr;
}

void AraEditorViewPlayback::RequestStartPlayback() {
    if (auto* playback = GetHostPlaybackController()) playback->requestStartPlayback();
}

void AraEditorViewPlayback::RequestStopPlayback() {
    if (auto* playback = GetHostPlaybackController()) playback->requestStopPlayback();
}

void AraEditorViewPlayback::RequestSetPlaybackPosition(double seconds) {
    if (auto* playback = GetHostPlaybackController()) playback->requestSetPlaybackPosition(seconds);
}

}  // namespace cantelo
