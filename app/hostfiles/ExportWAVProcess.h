#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

#include "app/hostfiles/WavExportRender.h"

namespace cantelo {

// The WAV export's worker thread behind a modal progress window with a Cancel
// button. The controller is read anew when the thread starts and may be gone.
class ExportWAVProcess : public juce::ThreadWithProgressWindow {
public:
    using Job = WavExportRender::Job;
    using Settings = WavExportRender::Settings;

    ExportWAVProcess(std::unique_ptr<AudioController>& controller, HostAudioPlayHead& playHead, Settings settings);
    ~ExportWAVProcess() override;

    void run() override;
    // Jobs whose file replaced its target; read once runThread has returned.
    int GetWrittenCount() const { return written.load(); }

private:
    std::unique_ptr<AudioController>& controller;
    HostAudioPlayHead& playHead;
    const Settings settings;
    std::atomic<int> written{0};
};

}  // namespace cantelo
