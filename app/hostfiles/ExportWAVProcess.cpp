/*
 * Runs a WAV render on the progress window's thread, passing it a cancel check and a progress
 * callback, then publishes the count of written files. The controller is held by reference to its
 * owner's pointer, so that pointer must outlive this object.
 */
#include "app/hostfiles/ExportWAVProcess.h"

#include "app/hostaudio/AudioController.h"

namespace cantelo {

namespace {

constexpr int kCancelTimeoutMs = 10000;

}  // namespace

ExportWAVProcess::ExportWAVProcess(std::unique_ptr<AudioController>& owner, HostAudioPlayHead& head,
                                   Settings wanted)
    : juce::ThreadWithProgressWindow(TRANS("Exporting now..."), true, true, kCancelTimeoutMs,
                                     TRANS("Cancel")),
      controller(owner),
      playHead(head),
      settings(std::move(wanted)) {}

ExportWAVProcess::~ExportWAVProcess() = default;

void ExportWAVProcess::run() {
    if (controller == nullptr) return;
    WavExportRender render(*controller, playHead, settings);
    render.Run([this] { return threadShouldExit(); }, [this](double value) { setProgress(value); });
    // Stays 0 until Run returns, and also when there was no controller.
    written = render.GetWrittenCount();
}

}  // namespace cantelo
