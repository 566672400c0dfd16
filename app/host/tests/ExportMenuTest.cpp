/*
 * Drives the export commands of a real main window holding the demo song, and reads the written
 * files back. DemoProject brings up the window, ChooseExportItem clicks through the menus with
 * mouse events, and the dialogs are then operated by their own buttons. Exports finish while
 * messages are pumped, so tests wait on a condition such as ExportFinished before they look at a
 * file. Beyond the files' contents, the tests check what an export leaves behind: the status bar's
 * text, the graph's state, remembered settings and, after a failure, the untouched old file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/common/CommonUtilities.h"
#include "app/common/ScoreIds.h"
#include "app/host/ExportLaunchers.h"
#include "app/host/tests/HostWindowFixture.h"
#include "app/common/tests/FullDisk.h"
#include "app/hostfiles/tests/ReadOnlyFolder.h"
#include "app/host/tests/SungPitch.h"
#include "app/hostaudio/AudioFileProcessor.h"
#include "app/common/MobileProjectFile.h"
#include "app/hostfiles/MobileFileExportSettingComponent.h"
#include "app/hostfiles/TrackDataExportSettingComponent.h"
#include "app/hostfiles/WavExportSettingComponent.h"
#include "app/hostfiles/WavPerTrackExportSettingComponent.h"
#include "app/hostfiles/tests/ExportDialogTesting.h"
#include "app/processor/SingerProcessor.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/widgets/tests/VirtualDisplay.h"

namespace cantelo {

using namespace HostTesting;

namespace {

constexpr double kExportRate = 48000.0;
constexpr int kExportBlock = 512;
// The demo song's opening notes (sa ku ra, sa ku ra, ya yo i no) as MIDI note numbers.
const int kDemoOpening[] = {69, 69, 71, 69, 69, 71, 69, 71, 72, 71};

// Emptied on each call, so files of an earlier test cannot pass for new ones. It also becomes the
// chooser's default folder, which is where the dialogs' suggested paths come from.
juce::File ExportTestFolder() {
    const juce::File folder = ScratchFolder("exports");
    folder.deleteRecursively();
    folder.createDirectory();
    Config::GetInstance().SetDefaultChooserDir(folder.getFullPathName());
    return folder;
}

// A mouse event through the peer of the window that shows the component. A menu may
// take an item while the events are pumped and close with it: once the item is gone,
// nothing more is sent to it.
bool SendMouse(const juce::Component::SafePointer<juce::Component>& target, juce::ModifierKeys mods) {
    // The event time is kept across calls and moves on 60 ms with each event, so the toolkit sees
    // times that rise steadily however fast the test runs.
    static juce::int64 time = juce::Time::currentTimeMillis();
    if (target == nullptr) return false;
    auto* top = target->getTopLevelComponent();
    if (top->getPeer() == nullptr) return false;
    // The peer takes positions relative to its own window, so the item's centre is converted to
    // the top-level component first.
    const juce::Point<float> at = top->getLocalPoint(target, target->getLocalBounds().getCentre()).toFloat();
    juce::Desktop::setMousePosition(top->localPointToGlobal(at).roundToInt());
    // The global modifier state is set along with the event, for code that asks for the current
    // buttons instead of reading the event.
    juce::ModifierKeys::currentModifiers = mods;
    time += 60;
    top->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     time);
    // Gives the menu time to react. The target may be deleted here, which is why it is held by a
    // SafePointer and tested on the next call.
    Pump(80);
    return true;
}

// The desktop lists its components from back to front, so the last one is in front. Null when
// nothing is shown.
juce::Component* TopmostOnDesktop() {
    auto& desktop = juce::Desktop::getInstance();
    return desktop.getNumComponents() > 0 ? desktop.getComponent(desktop.getNumComponents() - 1) : nullptr;
}

// The item of a shown popup menu by its text.
juce::Component* MenuItem(juce::Component& popup, const juce::String& text) {
    // A menu's item components are private to the toolkit, so the text is read from their
    // accessibility titles. Items without a handler are skipped, and null means that no title
    // matches exactly.
    for (auto* child : popup.getChildren())
        if (auto* handler = child->getAccessibilityHandler())
            if (handler->getTitle() == text) return child;
    return nullptr;
}

// File > Export > the item, clicked in the menus the menu bar opens. A failure names
// the step that did not happen.
testing::AssertionResult ChooseExportItem(HostWindow& host, const juce::String& text) {
    auto* bar = dynamic_cast<juce::MenuBarComponent*>(host.window->getMenuBarComponent());
    if (bar == nullptr) return testing::AssertionFailure() << "the window has no menu bar";
    // The focus is taken first, as a menu can close again when its window is not in front.
    if (!TakeDisplayFocus(*host.window)) return testing::AssertionFailure() << "the window did not take the focus";
    bar->showMenu(0);
    // A new topmost component is the sign that the menu has opened; until then the host window
    // itself is on top.
    if (!PumpUntil([&] { return TopmostOnDesktop() != host.window.get(); }))
        return testing::AssertionFailure() << "the File menu did not show";
    juce::Component* fileMenu = TopmostOnDesktop();
    const juce::Component::SafePointer<juce::Component> exportItem(MenuItem(*fileMenu, "Export"));
    // No button is pressed: JUCE opens a submenu for an item the pointer rests on. The second
    // event keeps the pointer there and also notices a menu that has closed meanwhile.
    if (!SendMouse(exportItem, {})) return testing::AssertionFailure() << "the File menu has no Export item";
    Pump(100);
    if (!SendMouse(exportItem, {})) return testing::AssertionFailure() << "the File menu closed over its Export item";
    // From here on the File menu's pointer is only compared, not followed, so it does no harm if
    // that menu is gone.
    if (!PumpUntil([&] { return TopmostOnDesktop() != fileMenu; }))
        return testing::AssertionFailure() << "the Export menu did not show";
    juce::Component* exportMenu = TopmostOnDesktop();
    const juce::Component::SafePointer<juce::Component> item(MenuItem(*exportMenu, text));
    if (item == nullptr) return testing::AssertionFailure() << "the Export menu has no item " << text;
    SaveScreenshot(exportMenu->createComponentSnapshot(exportMenu->getLocalBounds(), true, 1.0f), "host_export_menu");
    Pump(300);  // a release right after the menu opened is not taken as a choice
    // Three events make the click: the pointer arrives, the button goes down, and it comes up
    // again. If the menu closes early, the remaining calls return false without sending anything.
    SendMouse(item, {});
    SendMouse(item, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    SendMouse(item, {});
    // Noted before the wait, so that the failure text tells whether the click closed the menu or
    // was not taken at all.
    const bool itemGone = item == nullptr;
    // There are two good outcomes: a dialog has opened, or the menus are gone and the host window
    // is in front again, as with an export that asks only for a file name.
    if (!PumpUntil([&] {
            return TopmostOnDesktop() == host.window.get() || host.Main().GetExports().GetDialogWindow() != nullptr;
        }))
        return testing::AssertionFailure() << "no export followed the click on " << text
                                           << (itemGone ? " (its menu closed)" : " (its menu is still shown)");
    return testing::AssertionSuccess();
}

// A WAV file's header values together with its samples as floats. Zero channels mean that the file
// could not be read.
struct WavRead {
    int channels = 0;
    unsigned int bits = 0;
    double rate = 0.0;
    juce::int64 length = 0;
    bool floatingPoint = false;
    juce::AudioBuffer<float> samples;
};

WavRead ReadWav(const juce::File& file) {
    WavRead read;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr) return read;
    read.channels = static_cast<int>(reader->numChannels);
    read.bits = reader->bitsPerSample;
    read.rate = reader->sampleRate;
    read.length = reader->lengthInSamples;
    read.floatingPoint = reader->usesFloatingPointData;
    read.samples.setSize(read.channels, static_cast<int>(read.length));
    // Integer formats are converted to floats between -1 and 1 here, so 16-bit and float files can
    // be compared sample by sample.
    reader->read(&read.samples, 0, static_cast<int>(read.length), 0, true, true);
    return read;
}

// Waits for an export started from a dialog to finish and the graph to be back.
bool ExportFinished(HostWindow& host, const juce::File& file) {
    // The file alone is not enough, since it can exist while it is still being written; the dialog
    // must be gone and the graph out of its offline mode. A file left from before satisfies the
    // first part, so each export needs a name of its own.
    return PumpUntil([&] {
        return file.existsAsFile() && host.Main().GetExports().GetDialogWindow() == nullptr &&
               !host.Controller().GetGraph().isNonRealtime();
    }, 120000);
}

// Each opening note sung at its pitch within 20 cents, at the file's rate.
void ExpectOpeningSung(const std::vector<float>& sung, const Singer& song, double rate) {
    const NoteTrack& notes = song.GetScore().noteTrack;
    const juce::ValueTree& tempo = song.GetScore().tempoTrack->tree;
    // Relies on the demo song's first ten events being the notes of kDemoOpening, in that order.
    for (size_t i = 0; i < std::size(kDemoOpening); ++i) {
        const juce::ValueTree note = notes.GetEvent(static_cast<int>(i));
        const int clock = note[ScoreIds::Clock];
        const double from = CommonUtilities::TickToSecondsInTempoTree(clock, tempo);
        const double to =
            CommonUtilities::TickToSecondsInTempoTree(clock + static_cast<int>(note[ScoreIds::Duration]), tempo);
        // Measured at the middle of the note, away from the slides at its ends. The times are in
        // seconds, so the same check serves files of different rates: a middle at 2 seconds is
        // sample 96000 at 48000 Hz and 88200 at 44100 Hz.
        const auto centre = static_cast<size_t>((from + to) / 2.0 * rate);
        // The window of 2048 samples starts 1024 before the centre, so it lies evenly around it;
        // at 48000 Hz it spans about 43 ms.
        const double f0 = SungPitch::FundamentalOf(sung, centre - 1024, 2048, rate);
        // Without a pitch the distance in cents would mean nothing. The assertion leaves only this
        // helper, so the calling test goes on.
        ASSERT_GT(f0, 0.0) << "note " << i;
        EXPECT_LT(std::abs(SungPitch::CentsBetween(f0, kDemoOpening[i])), 20.0) << "note " << i << " at " << f0 << " Hz";
    }
}

// A song track's notes as "clock duration step octave", one a line.
juce::StringArray NoteLines(AudioController& controller, int track) {
    // A track without a singer gives an empty list, which then fails the comparison with the
    // original notes instead of crashing.
    juce::StringArray lines;
    auto* processor = controller.GetSingerProcessor(track);
    if (processor == nullptr || processor->GetSinger() == nullptr) return lines;
    const NoteTrack& notes = processor->GetSinger()->GetScore().noteTrack;
    for (int i = 0; i < notes.tree.getNumChildren(); ++i) {
        const juce::ValueTree note = notes.GetEvent(i);
        lines.add(note[ScoreIds::Clock].toString() + " " + note[ScoreIds::Duration].toString() + " " +
                  note[ScoreIds::PitchStep].toString() + " " + note[ScoreIds::PitchOctave].toString());
    }
    return lines;
}

// The starting point the tests share: a fresh home, a host window and the demo song loaded. Tests
// assert ready first, because Song() and the track indexes rely on the song being there.
struct DemoProject {
    DemoProject() {
        FreshHome();
        host = std::make_unique<HostWindow>();
        ready = PumpUntil([this] { return !host->Main().IsDemoSongPending(); });
        // Sets the rate and block size that the expected file lengths are worked out from.
        host->Main().prepareToPlay(kExportBlock, kExportRate);
        host->Controller().SetMetronome(false, true);
        // Clears the bar, so that a text found later comes from the export and not from the start.
        host->Main().GetStatusBar()->SetMessage(StatusBar::Kind::None, {}, 0);
    }
    // Takes track 0 to be the song track and does not check it, so it is valid only while that
    // track exists.
    Singer& Song() { return *host->Controller().GetSingerProcessor(0)->GetSinger(); }
    std::unique_ptr<HostWindow> host;
    bool ready = false;
};

}  // namespace

TEST(ExportMenu, TheDemoSongGoesOutAsAMixdownThroughTheMenuAndTheDialog) {
    DemoProject demo;
    ASSERT_TRUE(demo.ready);
    HostWindow& host = *demo.host;
    const juce::File folder = ExportTestFolder();
    ASSERT_TRUE(ChooseExportItem(host, "Audio Mixdown..."));
    WavExportSettingComponent* dialog = host.Main().GetExports().GetWavDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(host.Main().GetExports().GetDialogWindow(), nullptr);
    EXPECT_EQ(host.Main().GetExports().GetDialogWindow()->getName(), "Export Settings");
    EXPECT_FALSE(dialog->GetFormat().GetBetweenLoop().isEnabled()) << "the project has no loop range";
    SaveScreenshot(ExportDialogTesting::Picture(*host.Main().GetExports().GetDialogWindow()), "host_wav_export_dialog");
    const juce::File mix = folder.getChildFile("export.wav");
    // The suggested path lies in the folder that ExportTestFolder made the default, which lets the
    // test accept the dialog without choosing a file.
    EXPECT_EQ(dialog->GetPath(), mix.getFullPathName());
    ExportDialogTesting::ClickComponent(dialog->GetOkButton());
    ASSERT_TRUE(ExportFinished(host, mix));

    const double length = host.Controller().GetTotalLength() * kExportRate;
    const WavRead stereo = ReadWav(mix);
    EXPECT_EQ(stereo.channels, 2);
    EXPECT_EQ(stereo.bits, 16u);
    EXPECT_EQ(stereo.rate, kExportRate);
    // The render runs in whole blocks and adds one after the division: a song of 1,000,000 samples
    // holds 1953 full blocks of 512, so 1954 are written, or 1,000,448 samples. An exact multiple
    // gets the extra block too.
    EXPECT_EQ(stereo.length, (static_cast<juce::int64>(length / kExportBlock) + 1) * kExportBlock);
    const std::vector<float> left(stereo.samples.getReadPointer(0), stereo.samples.getReadPointer(0) + stereo.length);
    ExpectOpeningSung(left, demo.Song(), kExportRate);
    EXPECT_EQ(host.Main().GetStatusBar()->GetText(), "Exported export.wav.") << "a finished export says so";
    EXPECT_EQ(host.Main().GetStatusBar()->GetKind(), StatusBar::Kind::Advice);
    SaveScreenshot(host.Snapshot(), "host_wav_export_finished");
    // The graph must be back on the controller's own play head after the render, or playback would
    // no longer follow the transport.
    EXPECT_EQ(host.Controller().GetGraph().getPlayHead(), &host.Controller().GetPlayHead());

    // Mono at the same rate: the two channels' average within one step at 16 bits.
    host.Main().GetExports().ExportWAVFile();
    // Each export opens a new dialog, so the pointer has to be fetched again; the old one belongs
    // to a closed window.
    dialog = host.Main().GetExports().GetWavDialog();
    dialog->GetFormat().GetChannelBox().setSelectedId(1);
    // The name comes without an extension, and the file is expected under mono.wav, so this also
    // covers the dialog adding it.
    dialog->OnFileChosen(folder.getChildFile("mono"));
    ExportDialogTesting::ClickComponent(dialog->GetOkButton());
    const juce::File monoFile = folder.getChildFile("mono.wav");
    ASSERT_TRUE(ExportFinished(host, monoFile));
    const WavRead mono = ReadWav(monoFile);
    ASSERT_EQ(mono.channels, 1);
    ASSERT_EQ(mono.length, stereo.length);
    float worst = 0.0f;
    for (int i = 0; i < static_cast<int>(mono.length); ++i) {
        const float average = 0.5f * (stereo.samples.getSample(0, i) + stereo.samples.getSample(1, i));
        worst = std::max(worst, std::abs(mono.samples.getSample(0, i) - average));
    }
    // One step of a 16-bit sample is 1/32768; the extra hundredth leaves room for float rounding
    // in the comparison.
    EXPECT_LE(worst, 1.01f / 32768.0f);

    // 32-bit float at the render rate: the graph's own samples, which the 16-bit file
    // holds within one step.
    host.Main().GetExports().ExportWAVFile();
    dialog = host.Main().GetExports().GetWavDialog();
    dialog->GetFormat().GetBitDepthBox().setSelectedId(32);
    dialog->OnFileChosen(folder.getChildFile("float"));
    ExportDialogTesting::ClickComponent(dialog->GetOkButton());
    const juce::File floatFile = folder.getChildFile("float.wav");
    ASSERT_TRUE(ExportFinished(host, floatFile));
    const WavRead exact = ReadWav(floatFile);
    ASSERT_TRUE(exact.floatingPoint);
    ASSERT_EQ(exact.length, stereo.length);
    float widest = 0.0f;
    // The float samples are limited first, because a 16-bit file cannot hold values beyond full
    // scale while a float file can.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < static_cast<int>(exact.length); ++i)
            widest = std::max(widest, std::abs(stereo.samples.getSample(channel, i) -
                                               juce::jlimit(-1.0f, 1.0f, exact.samples.getSample(channel, i))));
    EXPECT_LE(widest, 1.01f / 32768.0f);
    // Two silent files would also agree with each other, so the level is checked as well.
    EXPECT_GT(exact.samples.getMagnitude(0, 0, static_cast<int>(exact.length)), 0.01f) << "the song is heard";

    // 44.1 kHz in 32-bit float: the rate ratio's length and the resampler's flush, still in tune.
    host.Main().GetExports().ExportWAVFile();
    dialog = host.Main().GetExports().GetWavDialog();
    dialog->GetFormat().GetSampleRateBox().setSelectedId(44100);
    dialog->GetFormat().GetBitDepthBox().setSelectedId(32);
    dialog->OnFileChosen(folder.getChildFile("cd"));
    ExportDialogTesting::ClickComponent(dialog->GetOkButton());
    const juce::File cd = folder.getChildFile("cd.wav");
    ASSERT_TRUE(ExportFinished(host, cd));
    const WavRead resampled = ReadWav(cd);
    EXPECT_EQ(resampled.rate, 44100.0);
    EXPECT_TRUE(resampled.floatingPoint);
    // The length scales with the rates: 1,000,448 samples at 48000 Hz become about 919,162 at
    // 44100 Hz. The bounds allow 2 samples fewer for rounding and 200 more for the tail.
    const double ratioLength = static_cast<double>(stereo.length) * 44100.0 / kExportRate;
    EXPECT_GE(static_cast<double>(resampled.length), ratioLength - 2.0);
    EXPECT_LE(static_cast<double>(resampled.length), ratioLength + 200.0) << "the flush adds the resampler's delay only";
    const std::vector<float> resampledLeft(resampled.samples.getReadPointer(0),
                                           resampled.samples.getReadPointer(0) + resampled.length);
    ExpectOpeningSung(resampledLeft, demo.Song(), 44100.0);
}

TEST(ExportMenu, PerTrackFilesAndAnUnwritableFolderThroughTheDialog) {
    DemoProject demo;
    ASSERT_TRUE(demo.ready);
    HostWindow& host = *demo.host;
    const juce::File folder = ExportTestFolder();
    // Set to false so that the click on the timing toggle turns it on, and the later check of the
    // setting shows that the dialog stored it.
    Config::GetInstance().SetNeedToCreateLabFile(false);
    ASSERT_TRUE(ChooseExportItem(host, "WAV..."));
    WavPerTrackExportSettingComponent* dialog = host.Main().GetExports().GetWavPerTrackDialog();
    ASSERT_NE(dialog, nullptr);
    SaveScreenshot(ExportDialogTesting::Picture(*host.Main().GetExports().GetDialogWindow()),
                   "host_wav_per_track_export_dialog");
    // Only the song track is ticked to begin with; the click on toggle 1 below adds the audio
    // track, so two files are expected.
    EXPECT_EQ(dialog->GetTickedTracks(), std::vector<int>{0});
    ExportDialogTesting::ClickComponent(dialog->GetTrackToggle(1));
    ExportDialogTesting::ClickComponent(dialog->GetTimingToggle());
    ExportDialogTesting::ClickComponent(dialog->GetOkButton());
    const juce::File singer = folder.getChildFile("0_Singer1.wav");
    // Waits for the audio track's file, the higher of the two numbers, and then expects the
    // singer's file to be there as well.
    ASSERT_TRUE(ExportFinished(host, folder.getChildFile("1_Audio1.wav")));
    EXPECT_TRUE(singer.existsAsFile());
    EXPECT_TRUE(folder.getChildFile("0_Singer1.lab").existsAsFile());
    EXPECT_FALSE(folder.getChildFile("1_Audio1.lab").exists()) << "audio tracks have no timing";
    EXPECT_TRUE(Config::GetInstance().GetNeedToCreateLabFile()) << "the timing choice is remembered";
    const WavRead sung = ReadWav(singer);
    const std::vector<float> left(sung.samples.getReadPointer(0), sung.samples.getReadPointer(0) + sung.length);
    ExpectOpeningSung(left, demo.Song(), kExportRate);

    // A folder that cannot be written: nothing written, the message shown, the graph back.
    const juce::File locked = folder.getChildFile("locked");
    locked.createDirectory();
    const ReadOnlyFolder lock(locked);
    // If the folder still took files, the export would succeed and the checks below would say
    // nothing about failure.
    ASSERT_TRUE(lock.Locked());
    host.Main().GetExports().ExportWAVFilePerTrack();
    dialog = host.Main().GetExports().GetWavPerTrackDialog();
    dialog->GetPathRow().OnFileChosen(locked);
    ExportDialogTesting::ClickComponent(dialog->GetOkButton());
    // ExportFinished cannot be used here: it waits for a file, and this export must not produce
    // one.
    ASSERT_TRUE(PumpUntil([&] { return host.Main().GetExports().GetDialogWindow() == nullptr; }));
    Pump(100);
    EXPECT_EQ(host.Main().GetStatusBar()->GetText(), "Failed to export the file.");
    EXPECT_EQ(locked.findChildFiles(juce::File::findFilesAndDirectories, false).size(), 0);
    EXPECT_FALSE(host.Controller().GetGraph().isNonRealtime());
    EXPECT_EQ(host.Controller().GetGraph().getPlayHead(), &host.Controller().GetPlayHead());
    TrackInfo info;
    for (int i = 0; i < host.Controller().GetTrackCount(); ++i) {
        ASSERT_TRUE(host.Controller().GetTrackInfo(i, info));
        // A track left bypassed would stay silent in playback after the failed export, so each one
        // is looked at, and the metronome after them.
        EXPECT_FALSE(host.Controller().GetTrackNode(i)->isBypassed()) << "track " << i << " connected again";
    }
    EXPECT_FALSE(host.Controller().GetMetronomeNode()->isBypassed());
}

TEST(ExportMenu, ScoresGoOutAndComeBackAsTheSameNotes) {
    DemoProject demo;
    ASSERT_TRUE(demo.ready);
    HostWindow& host = *demo.host;
    AudioController& controller = host.Controller();
    const juce::File folder = ExportTestFolder();
    const juce::StringArray original = NoteLines(controller, 0);
    // The fixed count makes sure that the later comparisons are not between two empty lists.
    ASSERT_EQ(original.size(), 45);

    // MIDI through the platform's save dialog (here answered by the test): song.MID keeps its name.
    juce::String askedTitle;
    // The replacement refers to the test's local variables, so it may only be called while this
    // test runs.
    host.Main().GetExports().chooseSaveFile = [&](const juce::String& title, const juce::File&, const juce::String&) {
        askedTitle = title;
        // An extension in capitals counts as one already given: the file must appear as song.MID,
        // without a second extension.
        return folder.getChildFile("song.MID");
    };
    ASSERT_TRUE(ChooseExportItem(host, "MIDI..."));
    EXPECT_EQ(askedTitle, "Export MIDI File");
    const juce::File midiFile = folder.getChildFile("song.MID");
    ASSERT_TRUE(midiFile.existsAsFile());
    juce::MidiFile midi;
    juce::FileInputStream midiStream(midiFile);
    ASSERT_TRUE(midi.readFrom(midiStream));
    // Ticks per quarter note. The notes are compared by clock and duration, so a different
    // resolution would show up there too.
    EXPECT_EQ(midi.getTimeFormat(), 960);
    const int before = controller.GetTrackCount();
    controller.ImportMIDIData(midi, 1, {0}, true, 0, false, "la");
    // The imported track is added at the end, so the old track count is its index.
    ASSERT_EQ(controller.GetTrackCount(), before + 1);
    EXPECT_EQ(NoteLines(controller, before), original) << "MIDI brings back the same notes";

    // MusicXML through its dialog, picking the first song track.
    ASSERT_TRUE(ChooseExportItem(host, "MusicXML..."));
    TrackDataExportSettingComponent* dialog = host.Main().GetExports().GetTrackDataDialog();
    ASSERT_NE(dialog, nullptr);
    SaveScreenshot(ExportDialogTesting::Picture(*host.Main().GetExports().GetDialogWindow()),
                   "host_musicxml_export_dialog");
    EXPECT_EQ(dialog->GetSelectedTrackIndex(), 0);
    dialog->OnFileChosen(folder.getChildFile("score"));
    ExportDialogTesting::ClickComponent(dialog->GetOkButton());
    const juce::File xml = folder.getChildFile("score.xml");
    ASSERT_TRUE(PumpUntil([&] { return xml.existsAsFile(); }));
    controller.ImportMusicXML(xml, true, false, "");
    EXPECT_EQ(NoteLines(controller, controller.GetTrackCount() - 1), original) << "MusicXML brings back the same notes";

    // Song-track data: exactly the processor's state, read back to the same tree.
    host.Main().GetExports().ExportNwsprj();
    dialog = host.Main().GetExports().GetTrackDataDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->OnFileChosen(folder.getChildFile("track"));
    ExportDialogTesting::ClickComponent(dialog->GetOkButton());
    const juce::File stored = folder.getChildFile("track.nwsprj");
    ASSERT_TRUE(PumpUntil([&] { return stored.existsAsFile(); }));
    juce::MemoryBlock state;
    // The state is taken straight from the processor and compared byte for byte with the file, so
    // nothing may change the track between the export and this call.
    controller.GetSingerProcessor(0)->getStateInformation(state);
    juce::MemoryBlock written;
    ASSERT_TRUE(stored.loadFileAsData(written));
    EXPECT_TRUE(written == state);
    ASSERT_TRUE(controller.ImportTrackData(stored, true));
    EXPECT_EQ(NoteLines(controller, controller.GetTrackCount() - 1), original);
    EXPECT_EQ(host.Main().GetStatusBar()->GetText(), "Exported track.nwsprj.");

    // A target that cannot be written keeps what was there and says so.
    const juce::File locked = folder.getChildFile("locked");
    locked.createDirectory();
    const ReadOnlyFolder lock(locked);
    ASSERT_TRUE(lock.Locked());
    host.Main().GetExports().chooseSaveFile = [&](const juce::String&, const juce::File&, const juce::String&) {
        return locked.getChildFile("song.qsp");
    };
    host.Main().GetExports().ExportQSP();
    // The text is read right after the call, without pumping, so the failure has to be reported
    // before ExportQSP returns.
    EXPECT_EQ(host.Main().GetStatusBar()->GetText(), "Failed to export the file.");
    EXPECT_FALSE(locked.getChildFile("song.qsp").exists());

    // Cancelling the save dialog writes nothing and keeps the remembered folder.
    host.Main().GetExports().chooseSaveFile = [](const juce::String&, const juce::File&, const juce::String&) {
        // An empty File stands for a cancelled dialog.
        return juce::File();
    };
    const juce::String remembered = Config::GetInstance().GetDefaultChooserDir();
    host.Main().GetExports().ExportMIDI();
    EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), remembered);
}

// A name chosen without the extension: the save dialog asked about that name, not about
// the file written, so an existing file of the full name is asked about before it goes.
TEST(ExportMenu, MidiAndQspAskBeforeReplacingTheFileTheExtensionNames) {
    DemoProject demo;
    ASSERT_TRUE(demo.ready);
    HostWindow& host = *demo.host;
    const juce::File folder = ExportTestFolder();
    // Waits for the question, checks its title and presses the named button. False means that no
    // box appeared or that it has no such button, so a missing question fails the test instead of
    // hanging it.
    const auto answer = [](const juce::String& button) {
        using namespace ExportDialogTesting;
        if (!PumpMessagesUntil([] { return TopmostWindow<juce::AlertWindow>() != nullptr; })) return false;
        auto* box = TopmostWindow<juce::AlertWindow>();
        EXPECT_EQ(box->getName(), "Confirm Save As");
        juce::Button* pressed = ButtonOf(*box, button);
        if (pressed == nullptr) return false;
        ClickComponent(*pressed);
        return true;
    };
    struct Case {
        // A pointer to the member function lets both commands run through the same steps.
        void (ExportLaunchers::*exporter)();
        const char* chosen;
        const char* written;
    };
    for (const Case c : {Case{&ExportLaunchers::ExportMIDI, "song", "song.midi"},
                         Case{&ExportLaunchers::ExportQSP, "tune", "tune.qsp"}}) {
        const juce::File written = folder.getChildFile(c.written);
        // The known text makes the target exist and later shows whether it was replaced.
        ASSERT_TRUE(written.replaceWithText("kept"));
        host.Main().GetExports().chooseSaveFile = [&](const juce::String&, const juce::File&, const juce::String&) {
            return folder.getChildFile(c.chosen);
        };
        (host.Main().GetExports().*c.exporter)();
        ASSERT_TRUE(answer("Cancel")) << c.written;
        // Time for a write that should not come: without the wait, one that started late would go
        // unnoticed.
        ExportDialogTesting::PumpMessages(60);
        EXPECT_EQ(written.loadFileAsString(), "kept") << c.written;
        (host.Main().GetExports().*c.exporter)();
        ASSERT_TRUE(answer("OK")) << c.written;
        // The box is answered through the message loop, so the file is written some time after the
        // click.
        EXPECT_TRUE(PumpUntil([&] { return written.loadFileAsString() != "kept"; })) << c.written;
        // The data must go to the full name only; nothing may be left under the name without its
        // extension.
        EXPECT_FALSE(folder.getChildFile(c.chosen).exists()) << c.written;
    }
}

// Damaged MIDI files through the controller's own import, on tracks with a voice (so
// each track really converts its notes): whatever JUCE's reader accepts imports as one
// undo step that takes every added track away again.
TEST(ExportMenu, DamagedMidiFilesImportAsOneUndoStepOrNotAtAll) {
    DemoProject demo;
    ASSERT_TRUE(demo.ready);
    AudioController& controller = demo.host->Controller();
    juce::OwnedArray<juce::MidiMessageSequence> sequences;
    // The demo project's own export is the starting point, so the damaged files differ from a
    // valid one in a few bytes only and many of them still parse.
    controller.ExportMIDIData(sequences);
    juce::MidiFile source;
    source.setTicksPerQuarterNote(960);
    for (const auto* sequence : sequences) source.addTrack(*sequence);
    juce::MemoryOutputStream written;
    ASSERT_TRUE(source.writeTo(written, 1));
    const juce::MemoryBlock original = written.getMemoryBlock();

    // The seed is fixed, so a failing round comes back with the same bytes and options on the next
    // run.
    juce::Random random(20261218);
    int imported = 0;
    const int tracksBefore = controller.GetTrackCount();
    for (int round = 0; round < 120; ++round) {
        juce::MemoryBlock bytes(original);
        auto* data = static_cast<juce::uint8*>(bytes.getData());
        // Between one and six bytes are overwritten at random places. A new value can equal the
        // old one, so now and then a round is less damaged than the count suggests.
        for (int flips = 1 + random.nextInt(6); --flips >= 0;)
            data[random.nextInt(static_cast<int>(bytes.getSize()))] = static_cast<juce::uint8>(random.nextInt(256));
        // About one file in four is also cut off at a random length, which can be zero.
        if (random.nextInt(4) == 0) bytes.setSize(static_cast<size_t>(random.nextInt(static_cast<int>(bytes.getSize()))));
        juce::MemoryInputStream stream(bytes, false);
        juce::MidiFile midi;
        if (!midi.readFrom(stream)) continue;
        juce::Array<int> tracks;
        // The list runs one past both ends on purpose: for a file of 2 tracks it holds -1, 0, 1
        // and 2, yet only 2 tracks may be added.
        for (int i = -1; i <= midi.getNumTracks(); ++i) tracks.add(i);
        // With an empty history, the single undo below can only take back the import, and it has
        // to take back all of it.
        controller.GetUndoManager().clearUndoHistory();
        controller.ImportMIDIData(midi, random.nextBool() ? 0 : 120, tracks, random.nextBool(), random.nextInt(2),
                                  random.nextBool(), "la");
        ++imported;
        EXPECT_EQ(controller.GetTrackCount(), tracksBefore + midi.getNumTracks()) << "round " << round;
        controller.GetUndoManager().undo();
        // This one ends the test at once, because later rounds count from the same number of
        // tracks.
        ASSERT_EQ(controller.GetTrackCount(), tracksBefore) << "round " << round;
    }
    // Guards the test itself: if nearly all files were refused, the loop would pass without
    // importing anything.
    EXPECT_GT(imported, 20) << "enough of the damaged files still read as MIDI";
}

// A 16-bit stereo WAV of the length, a quiet sine.
juce::File MobileTake(const juce::File& folder, int length) {
    const juce::File file = folder.getChildFile("take.wav");
    juce::AudioBuffer<float> samples(2, length);
    // The second channel swings at twice the frequency of the first, so the two are not copies of
    // each other.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i) samples.setSample(channel, i, 0.3f * std::sin(0.02f * i * (channel + 1)));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 44100.0, 2, 16, {}, 0));
    if (writer != nullptr) writer->writeFromAudioSampleBuffer(samples, 0, length);
    return file;
}

TEST(ExportMenu, AMobileProjectGoesOutWithTheChosenAudioEventOrNone) {
    DemoProject demo;
    ASSERT_TRUE(demo.ready);
    HostWindow& host = *demo.host;
    AudioController& controller = host.Controller();
    const juce::File folder = ExportTestFolder();
    constexpr int kTakeLength = 22057;
    const juce::File take = MobileTake(folder, kTakeLength);
    int audioTrack = -1;
    // Stops at the first audio track; the index stays at -1 when there is none, which the
    // assertion below reports.
    for (int i = 0; i < controller.GetTrackCount() && audioTrack < 0; ++i) {
        TrackInfo info;
        if (controller.GetTrackInfo(i, info) && info.type == ITrackControl::AudioTrack) audioTrack = i;
    }
    ASSERT_GE(audioTrack, 0) << "the demo project has an audio track";
    ASSERT_TRUE(controller.AddEvent(audioTrack, take.getFullPathName(), 2.0));

    ASSERT_TRUE(ChooseExportItem(host, "nwmsln..."));
    MobileFileExportSettingComponent* dialog = host.Main().GetExports().GetMobileDialog();
    ASSERT_NE(dialog, nullptr);
    SaveScreenshot(ExportDialogTesting::Picture(*host.Main().GetExports().GetDialogWindow()), "host_mobile_export_dialog");
    ASSERT_EQ(dialog->GetNumSongToggles(), 1);
    // One toggle for the added event and one for None, which comes last.
    ASSERT_EQ(dialog->GetNumEventToggles(), 2);
    EXPECT_EQ(dialog->GetEventToggle(0).getButtonText(), "Audio1 - take.wav");
    const juce::File target = folder.getChildFile("Singer1.nwmsln");
    // The suggested name comes from the song track, not from the project or the chosen recording.
    EXPECT_EQ(dialog->GetPath(), target.getFullPathName());
    ExportDialogTesting::ClickComponent(dialog->GetOkButton());
    ASSERT_TRUE(PumpUntil([&] { return target.existsAsFile(); }));

    const juce::ValueTree project = MobileProject::ReadFile(target);
    ASSERT_TRUE(project.isValid());
    juce::MemoryBlock state;
    controller.GetSingerProcessor(0)->getStateInformation(state);
    // Fetched as a pointer so that a missing property shows as null and can be told from an empty
    // one.
    const juce::var* stored = project.getChildWithName(MobileProject::kSinger).getPropertyPointer(MobileProject::kSingerData);
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->isBinaryData());
    EXPECT_TRUE(*stored->getBinaryData() == state) << "the song track's stored bytes";
    const juce::ValueTree audio = project.getChildWithName(MobileProject::kAudio);
    ASSERT_TRUE(audio.isValid());
    const int offset = audio[MobileProject::kOffset];
    const juce::ValueTree& tempo = demo.Song().GetScore().tempoTrack->tree;
    // The file stores the event's place in ticks, so it is turned back into seconds through the
    // song's tempo. A tick cannot hit every time exactly, hence the tolerance.
    EXPECT_NEAR(CommonUtilities::TickToSecondsInTempoTree(offset, tempo), 2.0, 0.01) << offset << " ticks";
    juce::MemoryBlock flac;
    ASSERT_TRUE(MobileProject::DecodeAudioText(audio[MobileProject::kAudioData].toString(), flac));
    juce::FlacAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::MemoryInputStream(flac, false), true));
    ASSERT_NE(reader, nullptr);
    // FLAC is lossless and keeps the exact number of samples, so the length must be that of the
    // take, with no padding to a block.
    EXPECT_EQ(reader->lengthInSamples, kTakeLength);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_EQ(host.Main().GetStatusBar()->GetText(), "Exported Singer1.nwmsln.") << "a finished export says so";

    // "None": the song track alone.
    host.Main().GetExports().ExportNwmsln();
    dialog = host.Main().GetExports().GetMobileDialog();
    ASSERT_NE(dialog, nullptr);
    // Index 1 is the None toggle, after the single event at index 0.
    ExportDialogTesting::ClickComponent(dialog->GetEventToggle(1));
    dialog->OnFileChosen(folder.getChildFile("song only"));
    ExportDialogTesting::ClickComponent(dialog->GetOkButton());
    const juce::File songOnly = folder.getChildFile("song only.nwmsln");
    ASSERT_TRUE(PumpUntil([&] { return songOnly.existsAsFile(); }));
    const juce::ValueTree alone = MobileProject::ReadFile(songOnly);
    // Exactly one child: choosing None must leave the audio part out altogether, not store an
    // empty one.
    ASSERT_EQ(alone.getNumChildren(), 1);
    EXPECT_TRUE(alone.getChild(0).hasType(MobileProject::kSinger));

    // A folder that cannot be written: nothing there, and the status bar says so.
    const juce::File locked = folder.getChildFile("locked");
    locked.createDirectory();
    const ReadOnlyFolder lock(locked);
    ASSERT_TRUE(lock.Locked());
    host.Main().GetExports().ExportNwmsln();
    dialog = host.Main().GetExports().GetMobileDialog();
    dialog->OnFileChosen(locked.getChildFile("song"));
    ExportDialogTesting::ClickComponent(dialog->GetOkButton());
    ASSERT_TRUE(PumpUntil([&] { return host.Main().GetExports().GetDialogWindow() == nullptr; }));
    Pump(100);
    EXPECT_EQ(host.Main().GetStatusBar()->GetText(), "Failed to export the file.");
    EXPECT_EQ(locked.findChildFiles(juce::File::findFilesAndDirectories, false).size(), 0);

    // Without a song track there is nothing to export: no dialog.
    ASSERT_TRUE(controller.DeleteTrack(0));
    host.Main().GetExports().ExportNwmsln();
    Pump(100);
    EXPECT_EQ(host.Main().GetExports().GetDialogWindow(), nullptr);
}

TEST(ExportMenu, AMobileProjectWhoseChosenAudioCannotBeEncodedFailsAndLeavesTheOldFile) {
    DemoProject demo;
    ASSERT_TRUE(demo.ready);
    HostWindow& host = *demo.host;
    AudioController& controller = host.Controller();
    const juce::File folder = ExportTestFolder();
    int audioTrack = -1;
    for (int i = 0; i < controller.GetTrackCount() && audioTrack < 0; ++i) {
        TrackInfo info;
        if (controller.GetTrackInfo(i, info) && info.type == ITrackControl::AudioTrack) audioTrack = i;
    }
    ASSERT_GE(audioTrack, 0) << "the demo project has an audio track";
    const juce::File notAudio = folder.getChildFile("notes.wav");
    // The name ends in .wav but the content is plain text, so the file is found and fails only
    // when it is read as audio.
    ASSERT_TRUE(notAudio.replaceWithText("no audio in here"));
    const juce::File target = folder.getChildFile("kept.nwmsln");
    struct Case {
        const char* name;
        juce::String path;
    };
    // Three ways for a recording to be unusable: the file is not there, its path is not absolute,
    // or no audio can be read from it.
    const Case cases[] = {{"missing file", folder.getChildFile("gone.wav").getFullPathName()},
                          {"relative path", "takes/take.wav"},
                          {"unreadable format", notAudio.getFullPathName()}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(controller.AddEvent(audioTrack, cases[i].path, 1.0));
        // Written anew in each round, so that a round which replaced the file cannot affect the
        // next.
        ASSERT_TRUE(target.replaceWithText("the earlier export"));
        // The expected text is the same in each round, so without clearing it a message from the
        // round before would pass.
        host.Main().GetStatusBar()->SetMessage(StatusBar::Kind::None, {}, 0);
        host.Main().GetExports().ExportNwmsln();
        MobileFileExportSettingComponent* dialog = host.Main().GetExports().GetMobileDialog();
        ASSERT_NE(dialog, nullptr);
        // Events pile up on the track, one more each round, with None after them: 2 toggles in the
        // first round, 3 in the second and 4 in the third. The newest event is therefore at index
        // i.
        ASSERT_EQ(dialog->GetNumEventToggles(), i + 2);
        ExportDialogTesting::ClickComponent(dialog->GetEventToggle(i));
        dialog->OnFileChosen(target);
        ExportDialogTesting::ClickComponent(dialog->GetOkButton());
        ASSERT_TRUE(PumpUntil([&] { return host.Main().GetExports().GetDialogWindow() == nullptr; }));
        Pump(50);
        EXPECT_EQ(host.Main().GetStatusBar()->GetText(), "Failed to export the file.");
        // A song without its chosen recording must not be written either; the earlier export stays
        // as it was.
        EXPECT_EQ(target.loadFileAsString(), "the earlier export");
    }
}

TEST(ExportMenu, AnExportThatDoesNotFitTheDiskKeepsTheOldFileAndSaysSo) {
    DemoProject demo;
    ASSERT_TRUE(demo.ready);
    HostWindow& host = *demo.host;
    FullDisk disk;
    ASSERT_TRUE(disk.Ready());
    const juce::File target = disk.folder.getChildFile("song.midi");
    // Written while there is still room, so the export has something to replace.
    ASSERT_TRUE(target.replaceWithText("kept"));
    host.Main().GetExports().chooseSaveFile = [&](const juce::String&, const juce::File&, const juce::String&) {
        return target;
    };
    disk.Fill(0);
    // The target is named with its extension and the chooser is answered in code, so no question
    // comes between this call and the attempt to write.
    host.Main().GetExports().ExportMIDI();
    Pump(100);
    // The limit is lifted before the checks, so that they run on a disk that works normally again.
    disk.LiftLimit();
    EXPECT_EQ(host.Main().GetStatusBar()->GetText(), "Failed to export the file.");
    EXPECT_EQ(target.loadFileAsString(), "kept");
    // Only the target is left; a temporary file from the failed attempt would make the count two.
    EXPECT_EQ(disk.CountFiles(), 1);
}

}  // namespace cantelo
