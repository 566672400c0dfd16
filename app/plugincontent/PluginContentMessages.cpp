// The content's messages: the status line, the processor's commands and the progress
// overlay's cancels, and the timers that poll freezing, the installer download and the
// play position.
#include "app/songview/MainPanel.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/PluginContent.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/trackplayer/ProcessorCommandIDs.h"
#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/webservice/WholeDownload.h"
#include "app/widgets/ProgressComponent.h"

namespace {

namespace Cmd = ProcessorCommandIDs;

constexpr int kPositionRefresh = 2;

}  // namespace

void PluginContent::ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int tag) {
    statusBar->SetMessage(kind, text, tag);
}

void PluginContent::ClearStatusMessage(int tag) {
    statusBar->ClearMessageOf(tag);
}

void PluginContent::ShowNoVoiceLoaded() {
    ShowStatusMessage(StatusBar::Kind::Failure, TRANS("No voice is loaded. Please select a voice."), 0);
}

void PluginContent::handleCommandMessage(int id) {
    Singer& singer = GetSinger();
    switch (id) {
        case Cmd::PositionChanged:
            if (!isTimerRunning(PositionTimer)) startTimer(PositionTimer, positionRefreshInterval);
            return;
        case kPositionRefresh:
            RefreshPosition(true);
            repaint();
            return;
        case Cmd::PlayStateChanged:
            UpdateRecordingState();
            repaint();
            return;
        case Cmd::VoiceDownloaded:
            voiceBox->RefreshVoiceList();
            ShowStatusMessage(StatusBar::Kind::Advice,
                              TRANS("Voice downloaded : ") + downloadManager.GetLastDownloadedVoiceLabel(), 0);
            return;
        case VoiceDownloadFailed:
            voiceBox->RefreshVoiceList();
            ShowStatusMessage(StatusBar::Kind::Failure,
                              TRANS("Failed to download the voice '{name}'.")
                                  .replace("{name}", downloadManager.GetLastDownloadedVoiceLabel()),
                              0);
            return;
        case Cmd::VoiceListChanged: voiceBox->RefreshVoiceList(); return;
        case Cmd::TrackUnlocked:
            controlPanel->SetFreezeButtonState(false);
            ShowStatusMessage(StatusBar::Kind::Advice, TRANS("Track was unlocked."), 0);
            return;
        case Cmd::VoiceReplaced:
            ShowStatusMessage(StatusBar::Kind::Warning,
                              TRANS("This track is assigned a different voice library because the voice library "
                                    "does not exist in the current environment."),
                              0);
            return;
        case Cmd::PreparingPlayback:
            ShowStatusMessage(StatusBar::Kind::Progress, TRANS("Preparing playback..."), kPreparingTag);
            return;
        case Cmd::PlaybackReady: ClearStatusMessage(kPreparingTag); return;
        case Cmd::SynthesisFailed:
            ShowStatusMessage(StatusBar::Kind::Failure, TRANS("Failed to synthesize."), 0);
            return;
        case Cmd::NoVoiceLoaded:
            voiceBox->SetSelectedVoice({});
            ShowNoVoiceLoaded();
            return;
        case CancelExport:
            wavExportCancelled = true;
            singer.Stop();
            return;
        case CancelFreeze:
            singer.Stop();
            singer.Unfreeze();
            controlPanel->SetFreezeButtonState(false);
            return;
        case CancelInstallerDownload: DropInstallerDownload(); return;
        default: return;
    }
}

void PluginContent::timerCallback(int timerId) {
    switch (timerId) {
        case ProgressTimer: PollProgress(); break;
        case FocusTimer:
            if (isShowing()) {
                stopTimer(FocusTimer);
                grabKeyboardFocus();
            }
            return;
        case InstallerTimer: PollInstallerDownload(); break;
        case PositionTimer:
            stopTimer(PositionTimer);
            RefreshPosition(false);
            break;
        default: return;
    }
    repaint();
}

void PluginContent::RefreshPosition(bool force) {
    controlPanel->UpdateTimeDisplay();
    mainPanel->UpdateScrollPosition(force);
    ++positionRefreshes;
}

void PluginContent::ResumeProgress() {
    Singer& singer = GetSinger();
    if (singer.IsExportingWavFile()) {
        // An export a content before this one started.
        progress->Reset();
        progress->Start(static_cast<juce::uint64>(singer.GetLengthInSamples()), CancelExport,
                        TRANS("Exporting now..."));
        followingWavExport = true;
        progress->setVisible(true);
        progress->toFront(false);
        startTimer(ProgressTimer, kProgressIntervalMs);
        return;
    }
    if (singer.GetFreezeState() != FreezeState::kFreezing) {
        progress->setVisible(false);
        return;
    }
    progress->Reset();
    progress->Start(static_cast<juce::uint64>(singer.GetLengthInSamples()), CancelFreeze, TRANS("Freezing now..."));
    progress->SetDone(static_cast<juce::uint64>(std::max<int64_t>(singer.GetRenderedSamples(), 0)));
    progress->setVisible(true);
    progress->toFront(false);
    startTimer(ProgressTimer, kProgressIntervalMs);
}

void PluginContent::PollProgress() {
    Singer& singer = GetSinger();
    if (singer.GetFreezeState() == FreezeState::kFreezing || singer.IsExportingWavFile()) {
        progress->SetDone(static_cast<juce::uint64>(std::max<int64_t>(singer.GetRenderedSamples(), 0)));
        return;
    }
    stopTimer(ProgressTimer);
    progress->Reset();
    progress->setVisible(false);
    if (followingWavExport) {
        followingWavExport = false;
        // A render that ended short or whose file could not replace the target.
        if (!wavExportCancelled && !singer.LastWavExportSucceeded()) ShowError(TRANS("Failed to export wav"));
        if (!singer.WriteLabFileOfWavExport()) ShowError(TRANS("Failed to export lab file"));
        wavExportCancelled = false;
        return;
    }
    controlPanel->SetFreezeButtonState(singer.GetFreezeState() == FreezeState::kFrozen);
}

namespace {

// An installer download started for a content that is gone by the time it is handed
// over: its partial file goes with it.
struct UnclaimedInstallerDownload {
    std::unique_ptr<juce::URL::DownloadTask> task;

    ~UnclaimedInstallerDownload() {
        if (task == nullptr) return;
        const juce::File target = task->getTargetLocation();
        task.reset();
        target.deleteFile();
    }
};

}  // namespace

// The signed link is asked for, and the transfer connected, off the message thread.
void PluginContent::StartInstallerDownload(const juce::File& folder) {
    if (!onDownloadInstaller) return;
    // A new download replaces an earlier one, whose partial file goes with it.
    if (installerDownload != nullptr) handleCommandMessage(CancelInstallerDownload);
    const juce::WeakReference<PluginContent> self(this);
    installerRequests.Run([download = onDownloadInstaller, folder, self]() -> std::function<void()> {
        auto started = std::make_shared<UnclaimedInstallerDownload>();
        started->task = download(folder);
        return [self, started] {
            if (self != nullptr) self->ShowInstallerDownload(std::move(started->task));
        };
    });
}

void PluginContent::ShowInstallerDownload(std::unique_ptr<juce::URL::DownloadTask> started) {
    if (installerDownload != nullptr) handleCommandMessage(CancelInstallerDownload);
    installerDownload = std::move(started);
    if (installerDownload == nullptr) return;
    progress->Reset();
    const auto total = installerDownload->getTotalLength();
    progress->Start(static_cast<juce::uint64>(std::max<juce::int64>(total, 1)), CancelInstallerDownload,
                    TRANS("Downloading..."));
    progress->setVisible(true);
    progress->toFront(false);
    startTimer(InstallerTimer, kProgressIntervalMs);
}

void PluginContent::PollInstallerDownload() {
    if (installerDownload == nullptr || installerDownload->isFinished()) {
        stopTimer(InstallerTimer);
        progress->Reset();
        progress->setVisible(false);
        if (installerDownload == nullptr) return;
        // Only a whole installer, sent with success, is kept and shown.
        if (!IsWholeDownload(*installerDownload)) {
            DropInstallerDownload();
            ShowStatusMessage(StatusBar::Kind::Failure, TRANS("Failed to download the update."), 0);
            return;
        }
        const juce::File installer = installerDownload->getTargetLocation();
        installerDownload.reset();
        if (revealInstaller) revealInstaller(installer);
        return;
    }
    progress->SetDone(static_cast<juce::uint64>(std::max<juce::int64>(installerDownload->getLengthDownloaded(), 0)));
}

// Ends the installer download, if any, and deletes its file, whole or partial.
void PluginContent::DropInstallerDownload() {
    if (installerDownload == nullptr) return;
    const juce::File target = installerDownload->getTargetLocation();
    installerDownload.reset();
    target.deleteFile();
}
