/*
 * Exports the project held by the audio controller to files. A dialog export builds a settings
 * component, keeps it in a member and passes it to Launch; once the window closes with 1, the
 * handler reads the choices back from that component, writes, and ends in Report. MIDI and QSP go
 * from a save dialog through WriteChosenFile to the same Report. The controller is a reference to
 * the caller's pointer, which may change while a dialog is open, so the handlers test it again.
 * Late callbacks hold a weak pointer to alive and do nothing once this object is gone.
 */
#include "app/host/ExportLaunchers.h"

#include "app/common/Config.h"
#include "app/host/MainComponent.h"
#include "app/host/MainWindow.h"
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/AudioFileProcessor.h"
#include "app/hostfiles/ExportPathRow.h"
#include "app/hostfiles/MobileFileExportSettingComponent.h"
#include "app/hostfiles/TrackDataExportSettingComponent.h"
#include "app/hostfiles/TrackDataExports.h"
#include "app/hostfiles/WavExportRequest.h"
#include "app/hostfiles/WavExportSettingComponent.h"
#include "app/hostfiles/WavPerTrackExportSettingComponent.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/processor/SingerProcessor.h"
#include "app/widgets/SharedComponentEffect.h"

namespace cantelo {

ExportLaunchers::ExportLaunchers(MainComponent& component, std::unique_ptr<AudioController>& audio)
    : chooseSaveFile([](const juce::String& title, const juce::File& start, const juce::String& filter) {
          juce::FileChooser chooser(title, start, filter);
          // The true makes the save dialog itself ask before an existing file is overwritten, so
          // WriteChosenFile needs to ask only when the target differs from the chosen name.
          // Cancelling gives a default File.
          return chooser.browseForFileToSave(true) ? chooser.getResult() : juce::File();
      }),
      owner(component),
      controller(audio) {}

ExportLaunchers::~ExportLaunchers() {
    *alive = false;
    // The window goes before the settings components it shows, which are members and are destroyed
    // after this body. The safe pointer is null if the window has already deleted itself, and
    // deleting null does nothing.
    delete dialogWindow.getComponent();
}

// Opens the modal window around the content and returns at once; the handler runs later, when the
// window has closed. The content must outlive the window, so callers keep it in a member before
// calling.
void ExportLaunchers::Launch(juce::Component& content, std::function<void(int)> handler) {
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = TRANS("Export Settings");
    options.dialogBackgroundColour = owner.getLookAndFeel().findColour(LookAndFeel_NW::Background);
    // Non-owned, because the window deletes itself on closing while the handler still has to read
    // the settings from the content.
    options.content.setNonOwned(&content);
    options.componentToCentreAround = owner.getTopLevelComponent();
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    dialogWindow = options.launchAsync();
    if (dialogWindow == nullptr) return;
    if (auto* window = owner.findParentComponentOfClass<MainWindow>()) ShareComponentEffect(*dialogWindow, *window);
    // The window may outlive these launchers by a message: the handler runs only while they live.
    std::weak_ptr<bool> living = alive;
    // A callback can be attached only to a component that is already modal, so this has to follow
    // launchAsync.
    juce::ModalComponentManager::getInstance()->attachCallback(
        dialogWindow, juce::ModalCallbackFunction::create([living, handler = std::move(handler)](int result) {
            if (result == 1 && !living.expired()) handler(result);
        }));
}

void ExportLaunchers::Report(bool written, const juce::File& target) {
    if (!written) {
        owner.ShowStatusMessage(StatusBar::Kind::Failure, TRANS("Failed to export the file."), 0);
        return;
    }
    // The text is translated before the name goes in, so a translation must keep the XXX. In
    // English, a target song.wav gives "Exported song.wav."; the per-track export passes its
    // folder, so there the folder's name appears.
    owner.ShowStatusMessage(StatusBar::Kind::Advice, TRANS("Exported XXX.").replace("XXX", target.getFileName()), 0);
}

// A cancelled render is the user's own doing and says nothing.
void ExportLaunchers::ReportWav(const WavExportOutcome& outcome, const juce::File& target) {
    if (outcome.cancelled) return;
    Report(!outcome.Failed(), target);
}

void ExportLaunchers::ExportWAVFile() {
    // A project without length has nothing to render, so no dialog opens.
    if (controller == nullptr || controller->GetTotalLength() <= 0.0) return;
    controller->TransportPlay(false, true);
    // Read anew at each launch, after playback is stopped, so the dialog starts from the present
    // loop and not from that of an earlier export.
    loopRange = controller->GetLoopRange();
    wavDialog = std::make_unique<WavExportSettingComponent>(loopRange);
    Launch(*wavDialog, [this](int result) { ExportWAVFileCallback(result); });
}

void ExportLaunchers::ExportWAVFilePerTrack() {
    if (controller == nullptr || controller->GetTotalLength() <= 0.0) return;
    controller->TransportPlay(false, true);
    loopRange = controller->GetLoopRange();
    std::vector<WavPerTrackExportSettingComponent::TrackInfo> tracks;
    for (int i = 0; i < controller->GetTrackCount(); ++i) {
        TrackInfo info;
        controller->GetTrackInfo(i, info);
        auto* processor = controller->GetSingerProcessor(i);
        const bool singing = processor != nullptr && processor->GetSinger() != nullptr;
        // Every track gets an entry, even one flagged false, so a position in this list is also
        // the controller's track index. An audio track is flagged true, a song track only if its
        // processor has a singer: audio, song without singer, song with singer gives true, false,
        // true.
        tracks.push_back({info.name, info.type == ITrackControl::AudioTrack || (info.type == ITrackControl::SongTrack && singing)});
    }
    perTrackDialog = std::make_unique<WavPerTrackExportSettingComponent>(loopRange, std::move(tracks));
    Launch(*perTrackDialog, [this](int result) { ExportWAVFilePerTrackCallback(result); });
}

void ExportLaunchers::ExportWAVFileCallback(int result) {
    if (result != 1 || wavDialog == nullptr || controller == nullptr) return;
    const juce::File target = wavDialog->GetTarget();
    // A default File means the dialog yielded no usable target; this is reported as a failure
    // instead of being passed to the renderer.
    if (target == juce::File()) {
        Report(false, target);
        return;
    }
    // The total length is read now, not when the dialog opened.
    auto settings = wavDialog->GetFormat().MakeSettings({{target, -1}}, controller->GetTotalLength());
    ReportWav(RenderWavExport(controller, std::move(settings), withProgressWindow), target);
}

void ExportLaunchers::ExportWAVFilePerTrackCallback(int result) {
    if (result != 1 || perTrackDialog == nullptr || controller == nullptr) return;
    const bool timing = perTrackDialog->IsTimingWanted();
    // Stored before the folder is checked, so the choice is remembered even if the export then
    // fails.
    Config::GetInstance().SetNeedToCreateLabFile(timing);
    const juce::File folder = perTrackDialog->GetFolder();
    // Also true of a folder that does not exist: it is reported as a failure, not created.
    if (!folder.isDirectory()) {
        Report(false, folder);
        return;
    }
    auto jobs = PerTrackJobs(*controller, folder, perTrackDialog->GetTickedTracks(), timing);
    auto settings = perTrackDialog->GetFormat().MakeSettings(std::move(jobs), controller->GetTotalLength());
    ReportWav(RenderWavExport(controller, std::move(settings), withProgressWindow), folder);
}

// Gives controller indices, not a running count: audio, song, audio, song gives {1, 3}. Without a
// controller the list is empty, so a caller that returns on an empty list may then use the
// controller without testing it.
std::vector<int> ExportLaunchers::SongTracks() {
    std::vector<int> tracks;
    if (controller == nullptr) return tracks;
    for (int i = 0; i < controller->GetTrackCount(); ++i) {
        TrackInfo info;
        if (controller->GetTrackInfo(i, info) && info.type == ITrackControl::SongTrack) tracks.push_back(i);
    }
    return tracks;
}

void ExportLaunchers::OpenTrackDataDialog(TrackDataFormat format) {
    const std::vector<int> tracks = SongTracks();
    if (tracks.empty()) return;
    std::vector<juce::String> names;
    for (const int index : tracks) {
        TrackInfo info;
        controller->GetTrackInfo(index, info);
        // Names are added in the order of tracks, so a position picked in the dialog is also a
        // position in tracks.
        names.push_back(info.name);
    }
    const juce::StringArray extensions = format == TrackDataFormat::MusicXML ? juce::StringArray{"xml", "musicxml"}
                                         : format == TrackDataFormat::QSPT   ? juce::StringArray{"qspt"}
                                                                             : juce::StringArray{"nwsprj"};
    trackDataDialog = std::make_unique<TrackDataExportSettingComponent>(extensions, std::move(names));
    // The handler gets its own copy of the track list, as it was when the names were shown.
    Launch(*trackDataDialog,
           [this, format, tracks](int result) { OnTrackDataExportResult(result, format, tracks); });
}

void ExportLaunchers::ExportMusicXML() { OpenTrackDataDialog(TrackDataFormat::MusicXML); }
void ExportLaunchers::ExportQSPT() { OpenTrackDataDialog(TrackDataFormat::QSPT); }
void ExportLaunchers::ExportNwsprj() { OpenTrackDataDialog(TrackDataFormat::Nwsprj); }

void ExportLaunchers::OnTrackDataExportResult(int result, TrackDataFormat format, const std::vector<int>& songTracks) {
    if (result != 1 || trackDataDialog == nullptr || controller == nullptr) return;
    const int position = trackDataDialog->GetSelectedTrackIndex();
    // A position outside the list, such as -1, ends the export without a message.
    if (position < 0 || position >= static_cast<int>(songTracks.size())) return;
    // Turns the dialog's position into a controller index: with song tracks {1, 3}, position 1
    // means track 3.
    const int track = songTracks[static_cast<size_t>(position)];
    const juce::File target = trackDataDialog->GetTarget();
    if (target == juce::File()) {
        Report(false, target);
        return;
    }
    switch (format) {
        case TrackDataFormat::MusicXML: Report(WriteMusicXmlExport(*controller, track, target), target); break;
        case TrackDataFormat::QSPT: Report(WriteQsptExport(*controller, track, target), target); break;
        case TrackDataFormat::Nwsprj: Report(WriteTrackDataExport(*controller, track, target), target); break;
    }
}

void ExportLaunchers::ExportNwmsln() {
    const std::vector<int> tracks = SongTracks();
    if (tracks.empty()) return;
    std::vector<juce::String> names;
    for (const int index : tracks) {
        TrackInfo info;
        controller->GetTrackInfo(index, info);
        names.push_back(info.name);
    }
    std::vector<juce::String> labels;
    std::vector<AudioEventRef> events;
    for (int track = 0; track < controller->GetTrackCount(); ++track) {
        TrackInfo info;
        if (!controller->GetTrackInfo(track, info) || info.type != ITrackControl::AudioTrack) continue;
        for (int event = 0; event < controller->GetEventCount(track); ++event) {
            AudioEventInfo eventInfo;
            // An event without info is left out of labels and events alike, which keeps the two
            // lists in step.
            if (!controller->GetEventInfo(track, event, eventInfo)) continue;
            // Cuts at both kinds of separator, since the path may use either. A separator that
            // does not occur leaves the text whole: "takes\lead.wav" passes the first cut
            // unchanged and becomes "lead.wav" in the second.
            const juce::String fileName =
                eventInfo.path.fromLastOccurrenceOf("/", false, false).fromLastOccurrenceOf("\\", false, false);
            labels.push_back(info.name + " - " + fileName);
            // The event comes first and the track second, the reverse of the loop order.
            events.emplace_back(event, track);
        }
    }
    mobileDialog = std::make_unique<MobileFileExportSettingComponent>(juce::StringArray{"nwmsln"}, std::move(names),
                                                                      std::move(labels));
    Launch(*mobileDialog, [this, tracks, events](int result) { OnExportNwmslnResult(result, tracks, events); });
}

void ExportLaunchers::OnExportNwmslnResult(int result, const std::vector<int>& songTracks,
                                           const std::vector<AudioEventRef>& events) {
    if (result != 1 || mobileDialog == nullptr || controller == nullptr) return;
    const int position = mobileDialog->GetSelectedSongTrackIndex();
    if (position < 0 || position >= static_cast<int>(songTracks.size())) return;
    const int eventPosition = mobileDialog->GetSelectedAudioEventIndex();
    // The audio event is optional, unlike the song track: a position outside the list becomes {-1,
    // -1} and the export still goes ahead.
    const bool withEvent = eventPosition >= 0 && eventPosition < static_cast<int>(events.size());
    const AudioEventRef event = withEvent ? events[static_cast<size_t>(eventPosition)] : AudioEventRef{-1, -1};
    const juce::File target = mobileDialog->GetTarget();
    if (target == juce::File()) {
        Report(false, target);
        return;
    }
    // The writer takes the audio track before the event, so the pair is passed back to front: {2,
    // 5} goes in as 5, then 2.
    Report(WriteMobileProjectExport(*controller, songTracks[static_cast<size_t>(position)], event.second, event.first,
                                    target),
           target);
}

void ExportLaunchers::ExportMIDI() {
    const juce::File start(DefaultExportFolder());
    const juce::File chosen = chooseSaveFile ? chooseSaveFile(TRANS("Export MIDI File"), start, "*.midi;*.mid") : juce::File();
    // The target is worked out even after a cancel, but WriteChosenFile returns on the default
    // File before using it.
    WriteChosenFile(chosen, MidiTargetFor(chosen), WriteMidiExport);
}

void ExportLaunchers::ExportQSP() {
    const juce::File start(DefaultExportFolder());
    const juce::File chosen = chooseSaveFile ? chooseSaveFile(TRANS("Export QSP File"), start, "*.qsp") : juce::File();
    WriteChosenFile(chosen, QspTargetFor(chosen), WriteQspExport);
}

void ExportLaunchers::WriteChosenFile(const juce::File& chosen, const juce::File& target,
                                      bool (*write)(AudioController&, const juce::File&)) {
    if (chosen == juce::File()) return;
    // Remembers the target's folder before anything is written, so it is kept even if the user
    // declines to replace a file or the write fails.
    Config::GetInstance().SetDefaultChooserDir(target.getParentDirectory().getFullPathName());
    std::weak_ptr<bool> living = alive;
    // Shared by both routes below. The answer to the question may come after this object or the
    // controller has gone, so both are tested before the write; 0 means the user declined.
    const auto writeTarget = [this, living, target, write](int answer) {
        if (answer == 0 || living.expired() || controller == nullptr) return;
        Report(write(*controller, target), target);
    };
    // The save dialog asked about the chosen name only: an added extension may name another file.
    if (target != chosen && target.existsAsFile()) {
        AskToReplace(target, owner.getTopLevelComponent(), writeTarget);
        return;
    }
    // No question was needed, so this stands for a yes.
    writeTarget(1);
}

}  // namespace cantelo
