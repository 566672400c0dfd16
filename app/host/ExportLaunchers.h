#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cantelo {

struct WavExportOutcome;

class AudioController;
class MainComponent;
class MobileFileExportSettingComponent;
class TrackDataExportSettingComponent;
class WavExportSettingComponent;
class WavPerTrackExportSettingComponent;

// The File menu's exports. The WAV exports, the one-track exports (MusicXML, QSPT,
// song-track data) and the mobile project open a settings dialog and export in its result handler; MIDI and
// QSP ask for the file with the platform's save dialog and write at once. Success says
// nothing; a file that could not be written is reported in the status bar.
class ExportLaunchers {
public:
    ExportLaunchers(MainComponent& owner, std::unique_ptr<AudioController>& controller);
    ~ExportLaunchers();

    void ExportWAVFile();
    void ExportWAVFilePerTrack();
    void ExportMusicXML();
    void ExportQSPT();
    void ExportNwsprj();
    void ExportNwmsln();
    void ExportMIDI();
    void ExportQSP();

    // The dialogs' result handlers: anything but 1 does nothing.
    void ExportWAVFileCallback(int result);
    void ExportWAVFilePerTrackCallback(int result);
    enum class TrackDataFormat { MusicXML, QSPT, Nwsprj };
    void OnTrackDataExportResult(int result, TrackDataFormat format, const std::vector<int>& songTracks);
    // The audio events the mobile project dialog lists: (event, audio track).
    using AudioEventRef = std::pair<int, int>;
    void OnExportNwmslnResult(int result, const std::vector<int>& songTracks, const std::vector<AudioEventRef>& events);

    // The newest dialog of each kind, kept after its window closed for the handler to read.
    WavExportSettingComponent* GetWavDialog() const { return wavDialog.get(); }
    WavPerTrackExportSettingComponent* GetWavPerTrackDialog() const { return perTrackDialog.get(); }
    TrackDataExportSettingComponent* GetTrackDataDialog() const { return trackDataDialog.get(); }
    MobileFileExportSettingComponent* GetMobileDialog() const { return mobileDialog.get(); }
    juce::DialogWindow* GetDialogWindow() const { return dialogWindow.getComponent(); }

    // Asks for the MIDI or QSP file; a default File when cancelled. The platform's save
    // dialog unless replaced.
    std::function<juce::File(const juce::String& title, const juce::File& start, const juce::String& filter)>
        chooseSaveFile;
    // Off in tests that render on the message thread without the progress window.
    bool withProgressWindow = true;

private:
    void Launch(juce::Component& content, std::function<void(int)> handler);
    void OpenTrackDataDialog(TrackDataFormat format);
    // The song tracks' indices in project order.
    std::vector<int> SongTracks();
    // A failure in the status bar, and a finished export too, naming what was written.
    void Report(bool written, const juce::File& target);
    void ReportWav(const WavExportOutcome& outcome, const juce::File& target);
    // Writes the target for the file chosen in the save dialog (none when it was
    // cancelled), asking first when the target is another file that exists already.
    void WriteChosenFile(const juce::File& chosen, const juce::File& target,
                         bool (*write)(AudioController&, const juce::File&));

    MainComponent& owner;
    std::unique_ptr<AudioController>& controller;
    std::unique_ptr<WavExportSettingComponent> wavDialog;
    std::unique_ptr<WavPerTrackExportSettingComponent> perTrackDialog;
    std::unique_ptr<TrackDataExportSettingComponent> trackDataDialog;
    std::unique_ptr<MobileFileExportSettingComponent> mobileDialog;
    juce::Component::SafePointer<juce::DialogWindow> dialogWindow;
    juce::Range<double> loopRange;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace cantelo
