/*
 * Carries out host commands on the main component's controller, project and track panel. Perform
 * is the entry: it drops quick repeats, passes the rest to Carry and then records the command for
 * the next comparison. Carry dispatches by identifier, leaving undo and redo to UndoOrRedo and
 * winding to two timers that run between a key's press and its release.
 */
#include "app/host/HostCommands.h"

#include "app/common/Config.h"
#include "app/host/HostCommandIDs.h"
#include "app/host/MainComponent.h"
#include "app/trackview/EventDisplayContent.h"

namespace cantelo {

class HostCommands::WindTimer : public juce::Timer {
public:
    // The sign of the step sets the direction. At 0.02 s per 2 ms tick, the position moves at most
    // about ten times as fast as real time. The controller is kept by reference and must outlive
    // the timer.
    WindTimer(AudioController& audio, double step) : controller(audio), stepSeconds(step) {}
    void timerCallback() override { controller.MovePosition(stepSeconds); }

private:
    AudioController& controller;
    double stepSeconds;
};

HostCommands::HostCommands(MainComponent& component)
    : clock([] { return juce::Time::currentTimeMillis(); }),
      owner(component),
      fastForward(std::make_unique<WindTimer>(component.GetAudioController(), kWindStepSeconds)),
      rewind(std::make_unique<WindTimer>(component.GetAudioController(), -kWindStepSeconds)) {
    lastCommandTime = clock();
}

// Defined here, where WindTimer is complete, because the unique pointers to it cannot be destroyed
// where it is only declared.
HostCommands::~HostCommands() = default;

bool HostCommands::IsFastForwarding() const { return fastForward->isTimerRunning(); }
bool HostCommands::IsRewinding() const { return rewind->isTimerRunning(); }

bool HostCommands::Perform(const juce::ApplicationCommandTarget::InvocationInfo& info) {
    const juce::int64 now = clock();
    // A key's release is never a repeat: a wind key let go at once must still stop.
    const bool release = info.invocationMethod == juce::ApplicationCommandTarget::InvocationInfo::fromKeyPress &&
                         !info.isKeyDown;
    // After Play at 1000 ms, another at 1006 is dropped and one at 1010 is carried out. A dropped
    // command does not renew the time, so the gap counts from the last one carried out. Returning
    // true marks the dropped one as handled.
    if (!release && info.commandID == lastCommandId && now - lastCommandTime < kRepeatMilliseconds) return true;
    Carry(info);
    lastCommandId = info.commandID;
    // This is the time from before Carry, so however long the command took counts towards the gap.
    lastCommandTime = now;
    return true;
}

void HostCommands::Carry(const juce::ApplicationCommandTarget::InvocationInfo& info) {
    namespace Id = HostCommandIDs;
    AudioController& controller = owner.GetAudioController();
    HostProject& project = owner.GetProject();
    // May be null; the cases that use it test it first.
    TrackPanel* view = owner.GetTrackPanel();
    switch (info.commandID) {
        case juce::StandardApplicationCommandIDs::undo: UndoOrRedo(false); break;
        case juce::StandardApplicationCommandIDs::redo: UndoOrRedo(true); break;
        case Id::Save: project.SaveProject(false); break;
        case Id::SaveAs: project.SaveProject(true); break;
        case Id::NewProject:
            // A refusal here leaves the current project and view untouched.
            if (!project.ConfirmSaveBeforeQuit()) break;
            project.NewProject();
            if (view != nullptr) view->ResetView();
            break;
        case Id::Open:
            if (project.ConfirmSaveBeforeQuit()) project.ShowOpenDialog();
            break;
        case Id::Play:
            // Stopping is always allowed; only starting asks MayPlay.
            if (controller.IsPlaying() || owner.MayPlay()) controller.TransportPlay(!controller.IsPlaying(), true);
            break;
        case Id::Stop:
            // The first Stop halts playback, and a second one, with playback already halted,
            // returns to zero.
            if (controller.IsPlaying())
                controller.TransportPlay(false, true);
            else
                controller.SetPlayPosition(0.0);
            break;
        case Id::ReturnToZero: controller.SetPlayPosition(0.0); break;
        case Id::ReturnToStartPosition: {
            Config& config = Config::GetInstance();
            config.SetReturnToStartPosition(!config.GetReturnToStartPosition());
            break;
        }
        case Id::Loop: {
            const juce::Range<double> range = controller.GetLoopRange();
            if (range.getStart() == range.getEnd())
                owner.ShowStatusMessage(StatusBar::Kind::Advice, TRANS(ControlPanel::kNoLoopRangeAdvice), 0);
            // An empty range can only switch looping off. With 2 to 6 s the state is toggled; with
            // 3 to 3 s the advice is shown and the request is false, even if looping was on.
            controller.TransportLoop(!controller.GetPlayHead().IsLooping() && range.getStart() != range.getEnd(), true);
            break;
        }
        case Id::FastForward:
        case Id::Rewind: {
            WindTimer& timer = info.commandID == Id::FastForward ? *fastForward : *rewind;
            // The press starts the timer and the release stops it, so a release that never arrived
            // would leave the position moving.
            if (info.isKeyDown)
                timer.startTimer(kWindTimerMilliseconds);
            else
                timer.stopTimer();
            break;
        }
        case Id::Metronome: {
            const bool on = !controller.IsMetronomeOn();
            controller.SetMetronome(on, false);
            if (auto* transport = owner.GetControlPanel()) transport->SetMetronomeState(on);
            break;
        }
        // While the song editor has the keys, Delete is its own (it removes notes).
        case juce::StandardApplicationCommandIDs::del:
            if (view != nullptr && !owner.IsEditorActive()) view->GetEventArea().GetContent().DeleteSelectedEvents();
            break;
        case Id::MoveForwardOneMeasure:
        case Id::MoveBackOneMeasure:
            if (view != nullptr) view->MoveByStep(info.commandID == Id::MoveBackOneMeasure);
            break;
        case Id::ZoomInHorizontalOnTimeline:
        case Id::ZoomOutHorizontalOnTimeline:
            if (view != nullptr) view->ZoomHorizontal(info.commandID == Id::ZoomInHorizontalOnTimeline);
            break;
        case Id::ZoomInVerticalOnTimeline:
        case Id::ZoomOutVerticalOnTimeline:
            if (view != nullptr) view->ZoomVertical(info.commandID == Id::ZoomInVerticalOnTimeline);
            break;
        default: break;
    }
}

void HostCommands::UndoOrRedo(bool redo) {
    AudioController& controller = owner.GetAudioController();
    juce::UndoManager& undo = controller.GetUndoManager();
    // Returns before the graph is suspended when there is nothing to undo or redo.
    if (redo ? !undo.canRedo() : !undo.canUndo()) return;
    SentryWrapper* reporter = owner.GetCrashReporter();
    // Taken before the step: afterwards the undo manager would describe the next entry in its
    // history.
    const juce::String name = redo ? undo.getRedoDescription() : undo.getUndoDescription();
    if (reporter != nullptr) reporter->AddBreadcrumb(false, (redo ? "Redo : " : "Undo : ") + name);
    juce::AudioProcessorGraph& graph = controller.GetGraph();
    // Keeps the audio callback from processing the graph while the step changes the project. No
    // path may leave between here and the matching call below, or the sound would stay off.
    graph.suspendProcessing(true);
    const bool done = redo ? undo.redo() : undo.undo();
    if (!done && reporter != nullptr)
        reporter->AddBreadcrumb(true, redo ? "Failed to redo" : "Failed to undo");
    // Done even after a failed step, and before processing resumes, so playback does not go on
    // with old lengths.
    controller.RefreshSongLengths();
    graph.suspendProcessing(false);
}

}  // namespace cantelo
