#include "app/songtrack/TrackFileRenders.h"

#include <cstdlib>

namespace cantelo {

TrackFileRenders::TrackFileRenders(const juce::CriticalSection& trackLock, IFileRenderTrack& trackToRender)
    : lock(trackLock), track(trackToRender), freeze(trackLock, [this] { return track.MakeStateAtFreeze(); }) {}

bool TrackFileRenders::Freeze() {
    if (freeze.GetState() == FreezeState::kFreezing) return true;
    // The export's render is no freeze.
    if (wavExport.IsRunning()) return false;
    if (!freeze.Begin()) return false;
    if (track.SynthesizeToFile(freeze.GetFilePath().toStdString(), 0)) return true;
    freeze.Abandon();
    return false;
}

bool TrackFileRenders::ExportWav(const juce::String& path, int bitDepthCode) {
    // The render running (a freeze or another export) is not this export's.
    if (IsRendering()) return false;
    return wavExport.Start(path, bitDepthCode, [this](const std::string& file, int format) {
        return track.SynthesizeToFile(file, format);
    });
}

bool TrackFileRenders::Queue(ISingerEngine& singer, const std::string& path, int format, int64_t length) {
    SynthesisRequest request;
    request.outputFile = path;
    request.outputFormat = format;
    request.notifier = this;
    RenderQueued(length);
    const juce::ScopedLock scopedLock(lock);
    return singer.Synthesize(request, true) == 0;
}

void TrackFileRenders::RenderQueued(int64_t length) {
    renderedSamples.store(0);
    renderTarget.store(length);
}

void TrackFileRenders::NotifyBegin(uint64_t) {
    track.FileRenderStarted();
}

uint64_t TrackFileRenders::NotifyData(const std::vector<double>& samples) {
    renderedSamples.fetch_add(static_cast<int64_t>(samples.size()));
    return samples.size();
}

void TrackFileRenders::NotifyEnd(int code) {
    // A render counts as complete when it delivered the song's length within a sample.
    const bool complete = code == 0 && std::llabs(renderedSamples.load() - renderTarget.load()) <= 1;
    if (freeze.GetState() == FreezeState::kFreezing)
        // The frozen file is mapped and the track's state read on the message thread.
        track.CallOnMessageThread([this, complete] { freeze.Finish(complete); });
    if (wavExport.IsRunning()) wavExport.Finish(complete);
    renderedSamples.store(0);
    track.FileRenderFinished();
}

}  // namespace cantelo
