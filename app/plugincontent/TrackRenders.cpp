/*
 * Starts, follows and ends the freeze and WAV renders of one track. The singer does the rendering;
 * a timer on the message thread calls Poll, which copies the rendered sample count to the overlay
 * and, once no render is running, closes the overlay and reports the outcome. Cancelling only
 * stops the singer, so the closing work still happens in Poll.
 */
#include "app/plugincontent/TrackRenders.h"

#include <algorithm>

#include "app/editorbase/StatusBar.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/PluginContent.h"
#include "app/singer/Singer.h"
#include "app/widgets/ProgressComponent.h"

namespace cantelo {

namespace {

// The song track's WAV writer's codes of the bit depths.
int BitDepthCode(int bitDepth) {
    // A depth other than 24 or 32, 16 included, gets code 0.
    switch (bitDepth) {
        case 24: return 1;
        case 32: return 2;
        default: return 0;
    }
}

}  // namespace

TrackRenders::TrackRenders(PluginContent& owner) : content(owner) {}

TrackRenders::~TrackRenders() {
    stopTimer();
}

// Polls first, so the repaint shows the progress just read.
void TrackRenders::timerCallback() {
    Poll();
    content.repaint();
}

void TrackRenders::CancelExport() {
    // Set before the stop, so that Poll does not report the shortened render as a failed export.
    wavExportCancelled = true;
    content.GetSinger().Stop();
}

void TrackRenders::CancelFreeze() {
    Singer& singer = content.GetSinger();
    // The render is stopped before its result is dropped. The overlay stays up until a later Poll
    // finds the singer no longer freezing.
    singer.Stop();
    singer.Unfreeze();
    content.GetControlPanel().SetFreezeButtonState(false);
}

void TrackRenders::Freeze() {
    ProgressComponent& progress = content.GetProgress();
    Singer& singer = content.GetSinger();
    const auto total = singer.GetLengthInSamples();
    progress.Reset();
    progress.Start(total, PluginContent::CancelFreeze, TRANS("Freezing now..."));
    if (total == 0) return;
    if (!singer.Freeze()) {
        content.ShowStatusMessage(StatusBar::Kind::Failure, TRANS("Failed to Freeze."), 0);
        content.GetControlPanel().SetFreezeButtonState(false);
        return;
    }
    // Resume reads the state the singer has now entered and brings up the overlay and the timer,
    // the same path a reopened content takes.
    Resume();
}

void TrackRenders::Unfreeze() {
    content.GetSinger().Unfreeze();
    content.GetControlPanel().SetFreezeButtonState(false);
}

bool TrackRenders::ExportWav(const juce::File& file, int bitDepth) {
    ProgressComponent& progress = content.GetProgress();
    Singer& singer = content.GetSinger();
    // The overlay follows the render already running.
    if (singer.IsRenderingToFile()) return false;
    const auto total = static_cast<juce::uint64>(singer.GetLengthInSamples());
    progress.Reset();
    progress.Start(total, PluginContent::CancelExport, TRANS("Exporting now..."));
    if (total == 0) return false;
    // The export flags are set only after a successful start, so a start that fails is reported
    // here and never reaches Poll as a finished export.
    if (!singer.SynthesizeToWavFile(file.getFullPathName(), BitDepthCode(bitDepth))) {
        content.ShowError(TRANS("Failed to Export."));
        return false;
    }
    followingWavExport = true;
    wavExportCancelled = false;
    progress.setVisible(true);
    progress.toFront(false);
    startTimer(PluginContent::kProgressIntervalMs);
    return true;
}

void TrackRenders::Resume() {
    ProgressComponent& progress = content.GetProgress();
    Singer& singer = content.GetSinger();
    if (singer.IsExportingWavFile()) {
        // An export a content before this one started.
        progress.Reset();
        progress.Start(static_cast<juce::uint64>(singer.GetLengthInSamples()), PluginContent::CancelExport,
                       TRANS("Exporting now..."));
        // Marks the export as followed, so Poll reports its result although this object did not
        // start it.
        followingWavExport = true;
        progress.setVisible(true);
        progress.toFront(false);
        startTimer(PluginContent::kProgressIntervalMs);
        return;
    }
    if (singer.GetFreezeState() != FreezeState::kFreezing) {
        progress.setVisible(false);
        return;
    }
    progress.Reset();
    progress.Start(static_cast<juce::uint64>(singer.GetLengthInSamples()), PluginContent::CancelFreeze,
                   TRANS("Freezing now..."));
    // Starts the bar at the samples already rendered. The count is raised to at least 0 before the
    // cast, because -1 would turn into the largest unsigned value.
    progress.SetDone(static_cast<juce::uint64>(std::max<int64_t>(singer.GetRenderedSamples(), 0)));
    progress.setVisible(true);
    progress.toFront(false);
    startTimer(PluginContent::kProgressIntervalMs);
}

void TrackRenders::Poll() {
    ProgressComponent& progress = content.GetProgress();
    Singer& singer = content.GetSinger();
    if (singer.GetFreezeState() == FreezeState::kFreezing || singer.IsExportingWavFile()) {
        progress.SetDone(static_cast<juce::uint64>(std::max<int64_t>(singer.GetRenderedSamples(), 0)));
        return;
    }
    // Reached once neither render is running. Stopping the timer first makes the closing steps
    // below run once per render.
    stopTimer();
    progress.Reset();
    progress.setVisible(false);
    // An export ends here and returns early, so it leaves the freeze button as it was.
    if (followingWavExport) {
        followingWavExport = false;
        // A render that ended short or whose file could not replace the target.
        if (!wavExportCancelled && !singer.LastWavExportSucceeded()) content.ShowError(TRANS("Failed to export wav"));
        if (!singer.WriteLabFileOfWavExport()) content.ShowError(TRANS("Failed to export lab file"));
        wavExportCancelled = false;
        return;
    }
    // The button stays on only if the freeze reached kFrozen; one that ended in another state
    // switches it off.
    content.GetControlPanel().SetFreezeButtonState(singer.GetFreezeState() == FreezeState::kFrozen);
}

}  // namespace cantelo
