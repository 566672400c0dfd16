// The content's messages: the status line, the processor's commands and the progress
// overlay's cancels, and the timers that refresh the play position and give the keys
// to the content once it shows.
#include "app/songview/MainPanel.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/PluginUpdates.h"
#include "app/plugincontent/TrackRenders.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/trackplayer/ProcessorCommandIDs.h"
#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/widgets/ProgressComponent.h"

namespace cantelo {

namespace {

namespace Cmd = ProcessorCommandIDs;

// The number PluginContentCommands.cpp posts as kPositionRefreshMessage.
constexpr int kPositionRefresh = 2;

}  // namespace

// The tag names the message for a later ClearStatusMessage; most notices here use 0.
void PluginContent::ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int tag) {
    statusBar->SetMessage(kind, text, tag);
}

void PluginContent::ClearStatusMessage(int tag) {
    statusBar->ClearMessageOf(tag);
}

// The value is passed on as the tag, not shown as a number.
void PluginContent::ShowStatus(StatusBar::Kind kind, const juce::String& text, int value) {
    ShowStatusMessage(kind, text, value);
}

void PluginContent::handleCommandMessage(int id) {
    Singer& singer = GetSinger();
    switch (id) {
        case Cmd::PositionChanged:
            // Gathers a burst of position changes into one refresh per interval. A running timer
            // is left alone, since restarting it at each change would keep putting the refresh
            // off.
            if (!isTimerRunning(PositionTimer)) startTimer(PositionTimer, positionRefreshInterval);
            return;
        case kPositionRefresh:
            // Forced and immediate, unlike the timer's refresh, as it follows a jump such as the
            // return to zero.
            RefreshPosition(true);
            repaint();
            return;
        case Cmd::PlayStateChanged:
            UpdateRecordingState();
            repaint();
            return;
        case Cmd::VoiceDownloaded:
            // The list is refreshed before the notice, so the voice already shows its new state
            // when the message names it.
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
            // Has a tag of its own so that PlaybackReady can take back this message without naming
            // others, such as a failure shown since.
            ShowStatusMessage(StatusBar::Kind::Progress, TRANS("Preparing playback..."), kPreparingTag);
            return;
        case Cmd::PlaybackReady: ClearStatusMessage(kPreparingTag); return;
        case Cmd::SynthesisFailed:
            ShowStatusMessage(StatusBar::Kind::Failure, TRANS("Failed to synthesize."), 0);
            return;
        case Cmd::NoVoiceLoaded:
            // The box is emptied along with the notice, so it does not go on naming a voice that
            // is not loaded.
            voiceBox->SetSelectedVoice({});
            ShowNoVoiceLoaded();
            return;
        // The three cancels are the content's own ids rather than the processor's, and each goes
        // to the object that runs the work.
        case CancelExport: renders->CancelExport(); return;
        case CancelFreeze: renders->CancelFreeze(); return;
        case CancelInstallerDownload: updates->DropInstallerDownload(); return;
        default: return;
    }
}

void PluginContent::timerCallback(int timerId) {
    switch (timerId) {
        case FocusTimer:
            // The timer keeps firing until the content is showing, because JUCE gives no keyboard
            // focus to a component that is not on screen. Then it stops, so focus is taken once
            // and not pulled back later.
            if (isShowing()) {
                stopTimer(FocusTimer);
                grabKeyboardFocus();
            }
            return;
        case PositionTimer:
            // Makes the timer a one-shot. Once stopped, the next PositionChanged can start it
            // again; left running, it would refresh without a change.
            stopTimer(PositionTimer);
            RefreshPosition(false);
            break;
        default: return;
    }
    // Reached by the position timer alone, as the other cases return.
    repaint();
}

// Shared by the forced and the timed refresh. The counter goes up by one per call, whether or not
// the scroll position moved.
void PluginContent::RefreshPosition(bool force) {
    controlPanel->UpdateTimeDisplay();
    mainPanel->UpdateScrollPosition(force);
    ++positionRefreshes;
}

}  // namespace cantelo
