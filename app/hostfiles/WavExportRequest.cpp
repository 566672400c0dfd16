/*
 * Prepares WAV export jobs and runs them with the controller's graph switched offline.
 * PerTrackJobs turns ticked track indices into jobs, which go into the settings given to
 * RenderWavExport. That function builds a temporary play head, renders with or without a progress
 * window, and reports how many files were written.
 */
#include "app/hostfiles/WavExportRequest.h"

#include <algorithm>

#include "app/hostaudio/AudioController.h"
#include "app/hostfiles/ExportWAVProcess.h"
#include "app/processor/SingerProcessor.h"

namespace cantelo {

juce::File WavTargetFor(const juce::File& chosen) {
    if (chosen.getFileExtension().equalsIgnoreCase(".wav")) return chosen;
    return chosen.getSiblingFile(chosen.getFileName() + ".wav");
}

std::vector<WavExportRender::Job> PerTrackJobs(AudioController& controller, const juce::File& folder,
                                               std::vector<int> tickedTracks, bool writeTiming) {
    // Sorting is needed because unique drops adjacent repeats: {3, 1, 3} becomes {1, 3}. Without
    // it two jobs could share one file.
    std::sort(tickedTracks.begin(), tickedTracks.end());
    tickedTracks.erase(std::unique(tickedTracks.begin(), tickedTracks.end()), tickedTracks.end());
    std::vector<WavExportRender::Job> jobs;
    for (const int index : tickedTracks) {
        TrackInfo info;
        // An index without track information is skipped, so there may be fewer jobs than ticks.
        if (!controller.GetTrackInfo(index, info)) continue;
        // The index keeps tracks of the same name apart, as in "0_Voice.wav" and "2_Voice.wav".
        const juce::File file =
            folder.getChildFile(juce::File::createLegalFileName(juce::String(index) + "_" + info.name + ".wav"));
        jobs.push_back({file, index});
        if (writeTiming && info.type == ITrackControl::SongTrack)
            if (auto* processor = controller.GetSingerProcessor(index)) processor->ExportLabFile(file.getFullPathName());
    }
    return jobs;
}

WavExportOutcome RenderWavExport(std::unique_ptr<AudioController>& controller, WavExportRender::Settings settings,
                                 bool withProgressWindow) {
    WavExportOutcome outcome;
    // Counted before the settings are moved away. With no controller the count stays and nothing
    // is written, so Failed() is true for a non-empty list.
    outcome.jobs = static_cast<int>(settings.jobs.size());
    if (controller == nullptr) return outcome;
    HostAudioPlayHead exportHead(&controller->GetTempoTrack(), &controller->GetTimeSignatureTrack());
    // WavExportRender takes its render rate from this head, so it must be set before the render
    // starts.
    exportHead.SetSampleRate(controller->GetPlayHead().GetSampleRate());
    exportHead.transportPlay(true);
    controller->BeginOfflineRender(exportHead);
    if (withProgressWindow) {
        ExportWAVProcess process(controller, exportHead, std::move(settings));
        outcome.cancelled = !process.runThread();
        outcome.written = process.GetWrittenCount();
    } else {
        WavExportRender render(*controller, exportHead, std::move(settings));
        render.Run([] { return false; }, nullptr);
        outcome.written = render.GetWrittenCount();
    }
    // The pointer is tested again because it is held by reference and may have been reset
    // meanwhile. The graph has to leave exportHead before that local is destroyed.
    if (controller != nullptr) controller->EndOfflineRender();
    return outcome;
}

}  // namespace cantelo
