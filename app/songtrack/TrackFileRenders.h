#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "app/songtrack/ISingerEngine.h"
#include "app/songtrack/TrackFreeze.h"
#include "app/songtrack/WavFileExport.h"
#include "engine/api/INWNotifier.h"

namespace cantelo {

// What a render into a file needs of its track.
class IFileRenderTrack {
public:
    virtual ~IFileRenderTrack() = default;
    // The track's state that a freeze is made of.
    virtual juce::ValueTree MakeStateAtFreeze() = 0;
    // Queues a render of the whole song into the file on the engine's thread, with the
    // renders as its notifier; false when it cannot start.
    virtual bool SynthesizeToFile(const std::string& path, int format) = 0;
    // Runs the call later on the message thread under the owner's lock, unless the track
    // is gone by then.
    virtual void CallOnMessageThread(std::function<void()> call) = 0;
    // The engine's notifications of a render's start and end, on the engine's thread.
    virtual void FileRenderStarted() = 0;
    virtual void FileRenderFinished() = 0;
};

// The song rendered into a file, one render at a time: the track's freeze or a WAV
// export, and the engine's notifications of the render.
//
// Threads: Freeze, ExportWav and the freeze's own calls run on the message thread. The
// notifications come on the engine's thread, which ends an export itself and hands a
// freeze's end to the message thread (the frozen file is mapped and the track's state
// read there).
class TrackFileRenders : public nwsinger2::INWNotifier {
public:
    TrackFileRenders(const juce::CriticalSection& trackLock, IFileRenderTrack& track);

    // Starts a freeze. True also while one runs (it goes on as it was); false, with nothing
    // started, while a WAV export runs or when the render cannot start.
    bool Freeze();
    // Starts a WAV export (see WavFileExport::Start); false, with nothing written, also
    // while a freeze or another export runs (that render goes on as it was).
    bool ExportWav(const juce::String& path, int bitDepthCode);
    // A freeze or a WAV export renders the song: neither can start now.
    bool IsRendering() const { return freeze.GetState() == FreezeState::kFreezing || wavExport.IsRunning(); }
    // Hands the render of the whole song (length samples) into the file to the engine's
    // thread under the track's lock, with these renders as its notifier; false when the
    // engine refuses it.
    bool Queue(ISingerEngine& singer, const std::string& path, int format, int64_t length);
    // Before a render's request goes to the engine: the length in samples it is to deliver.
    void RenderQueued(int64_t length);
    int64_t GetRenderedSamples() const { return renderedSamples.load(); }

    TrackFreeze& GetFreeze() { return freeze; }
    const TrackFreeze& GetFreeze() const { return freeze; }
    const WavFileExport& GetWavExport() const { return wavExport; }

    void NotifyBegin(uint64_t samplingFrequency) override;
    uint64_t NotifyData(const std::vector<double>& samples) override;
    void NotifyEnd(int code) override;

private:
    const juce::CriticalSection& lock;
    IFileRenderTrack& track;
    TrackFreeze freeze;
    WavFileExport wavExport;
    std::atomic<int64_t> renderedSamples{0};
    // The song's length when the running render was queued.
    std::atomic<int64_t> renderTarget{0};
};

}  // namespace cantelo
