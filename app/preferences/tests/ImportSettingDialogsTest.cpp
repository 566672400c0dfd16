/*
 * Checks the two import dialogs, one for project files and one for MIDI files, and the text that
 * describes a MIDI track. The helpers build small projects and MIDI files in memory, and DialogRun
 * shows a content component in a modal dialog and keeps the result it ends with. Tests of a
 * running dialog wait until it shows, click its controls, wait until it is gone and then compare
 * the result. The content belongs to the test and not to the dialog, so its choices can still be
 * read after closing. Layout and option tests use the content without a dialog.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/preferences/FileImportSettingComponent.h"
#include "app/preferences/MidiImportSettingComponent.h"
#include "app/singer/MidiTrackSummary.h"
#include "app/widgets/ModalDialogLaunch.h"
#include "app/widgets/tests/DialogTestSupport.h"
#include "app/widgets/tests/Screenshots.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

using namespace DialogTesting;

namespace {

// A project of three singer tracks and an audio track, or of the singer tracks named.
struct Project {
    // Rows are numbered from 0 in the order of the names, and the audio track takes the row after
    // the last singer. Without singers it is row 0.
    explicit Project(std::vector<std::string> singers = {"Lead", "Harmony", "Chorus"}, bool withAudio = true) {
        uint64_t row = 0;
        for (const auto& name : singers) {
            nwsynthesisdata::NWTrackInfo info;
            info.name = name;
            manager.SetTrackInfo(row, info);
            // The row moves on here, after the info and the singer data have both gone to the same
            // row.
            manager.SetSingerData(row++, nwsynthesisdata::NWSingerData());
        }
        if (withAudio) {
            nwsynthesisdata::NWTrackInfo info;
            info.name = "Backing";
            manager.SetTrackInfo(row, info);
            // Giving the row notes instead of singer data keeps it from being a singer track, so
            // the dialog offers no button for it.
            manager.SetNotes(row, {});
        }
    }
    nwsynthesisdata::NWSynthesisDataManager manager;
};

// Builds the event byte by byte, because textMetaEvent takes a juce::String and could not carry
// bytes that are not valid UTF-8. The length is written as a single byte, which is correct for
// texts of up to 127 bytes.
juce::MidiMessage RawMeta(int type, std::initializer_list<juce::uint8> text) {
    std::vector<juce::uint8> bytes{0xff, static_cast<juce::uint8>(type), static_cast<juce::uint8>(text.size())};
    bytes.insert(bytes.end(), text);
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}

// Meta event type 3 is the track name in a standard MIDI file.
juce::MidiMessageSequence NamedTrack(const juce::String& name) {
    juce::MidiMessageSequence track;
    track.addEvent(juce::MidiMessage::textMetaEvent(3, name));
    return track;
}

// Twelve notes from 60 to 67, and two of velocity 0 outside that range.
juce::MidiMessageSequence TwelveNotes() {
    juce::MidiMessageSequence track;
    // The pitches run from 60 to 67 and then from 60 to 63 again, so the highest note is not the
    // last one. The described range "C4 - G4" has to come from all notes, not from the first and
    // the last.
    for (int i = 0; i < 12; ++i) track.addEvent(juce::MidiMessage::noteOn(1, 60 + i % 8, juce::uint8(100)), i * 480.0);
    // In MIDI a note-on of velocity 0 means note-off. If these two were counted, there would be 14
    // notes and the range would reach from 30 to 100.
    track.addEvent(juce::MidiMessage::noteOn(1, 30, juce::uint8(0)), 0.0);
    track.addEvent(juce::MidiMessage::noteOn(1, 100, juce::uint8(0)), 0.0);
    return track;
}

// "Melody", an unnamed track of twelve notes, and a track named in Shift_JIS.
juce::MidiFile ThreeTracks() {
    juce::MidiFile file;
    // The notes of TwelveNotes are 480 ticks apart, so they fall one to a quarter note.
    file.setTicksPerQuarterNote(480);
    juce::MidiMessageSequence melody = NamedTrack("Melody");
    melody.addEvent(juce::MidiMessage::noteOn(1, 72, juce::uint8(90)), 0.0);
    file.addTrack(melody);
    // Its position gives this track its description: it has no name and index 1, so it is listed
    // as "Track2".
    file.addTrack(TwelveNotes());
    juce::MidiMessageSequence shiftJis;
    shiftJis.addEvent(RawMeta(3, {0x83, 0x67, 0x83, 0x89, 0x83, 0x62, 0x83, 0x4e}));
    file.addTrack(shiftJis);
    return file;
}

// Shows the content in a dialog over the window, as the callers do, and records the
// modal result.
struct DialogRun {
    // The content must outlive the run and is still read once the dialog has gone, so tests
    // declare it before the DialogRun.
    DialogRun(TestWindow& window, ImportSettingContent& content, const juce::String& title) {
        juce::DialogWindow::LaunchOptions options;
        ImportSettingContent::ShowDialog(options, title, &content, &window);
        // The callback writes into this object, so the DialogRun must stay where it is until the
        // result has arrived.
        LaunchModalDialog(options, window, [this](int value) { result = value; });
        shown = DialogShows();
    }
    // The modal result, once the dialog has handed it over.
    int Result() {
        TestWindow::PumpUntil([this] { return result != -1; });
        return result;
    }
    bool shown = false;
    // Marks that no result has come yet. It cannot be mistaken for a real one here, since
    // cancelling gives 0 and importing gives 1 or more.
    int result = -1;
};

}  // namespace

TEST(FileImportSettingComponent, ListsTheSingerTracksAndEndsWithTheTickedEntryPlusOne) {
    struct Case {
        int clickTrack;  // -1 for none
        const char* closedBy;
        int result;
    };
    // The last singer is ticked from the start, so importing without a click gives entry 2 plus
    // one, which is 3. Adding one keeps 0 free for Cancel and the close button, which give 0 even
    // after another track was ticked.
    const Case cases[] = {{-1, "import", 3}, {0, "import", 1}, {1, "cancel", 0}, {1, "close", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.clickTrack) + " " + c.closedBy);
        TestWindow window(800, 600);
        Project project;
        FileImportSettingComponent content(project.manager, true, false);
        ASSERT_EQ(content.GetNumTrackButtons(), 3);
        EXPECT_EQ(content.GetTrackButton(0).getButtonText(), "Lead");
        EXPECT_TRUE(content.GetTrackButton(2).getToggleState());
        EXPECT_EQ(content.GetEntryIndexOfButton(2), 2u);
        DialogRun run(window, content, "SVP Import Setting");
        ASSERT_TRUE(run.shown);
        EXPECT_EQ(ShownDialog()->getContentComponent(), &content);
        if (c.clickTrack >= 0) ClickThroughPeer(content.GetTrackButton(c.clickTrack));
        const juce::String closedBy = c.closedBy;
        if (closedBy == "import") ClickThroughPeer(content.GetImportButton());
        if (closedBy == "cancel") ClickThroughPeer(content.GetCancelButton());
        if (closedBy == "close") ShownDialog()->closeButtonPressed();
        ASSERT_TRUE(DialogGone());
        EXPECT_EQ(run.Result(), c.result);
        // The track buttons exclude one another, so ticking another one has unticked the last.
        if (c.clickTrack >= 0) EXPECT_FALSE(content.GetTrackButton(2).getToggleState());
    }
}

// Button positions and track entries differ here: buttons 0 and 1 stand for entries 1 and 3. A
// result taken from the button would be 1 or 2, while the caller needs the entry plus one, 2 or 4.
TEST(FileImportSettingComponent, TheResultIsTheTrackEntryNotTheButtonWhenOtherTracksPrecede) {
    // Entries: an audio track, "Lead", another audio track, "Chorus".
    nwsynthesisdata::NWSynthesisDataManager manager;
    const char* names[] = {"Backing", "Lead", "Click", "Chorus"};
    for (uint64_t row = 0; row < 4; ++row) {
        nwsynthesisdata::NWTrackInfo info;
        info.name = names[row];
        manager.SetTrackInfo(row, info);
        // The odd rows become singer tracks and the even ones audio tracks, which puts an audio
        // track before each singer.
        if (row % 2 == 1)
            manager.SetSingerData(row, nwsynthesisdata::NWSingerData());
        else
            manager.SetNotes(row, {});
    }
    struct Case {
        int clickTrack;  // -1 for none
        int result;
    };
    // No click leaves the last singer ticked, entry 3, so the result is 4. Button 0 is entry 1 and
    // gives 2, and clicking button 1, which is already ticked, still gives 4.
    for (const Case c : {Case{-1, 4}, Case{0, 2}, Case{1, 4}}) {
        SCOPED_TRACE(c.clickTrack);
        TestWindow window(800, 600);
        FileImportSettingComponent content(manager, false, false);
        ASSERT_EQ(content.GetNumTrackButtons(), 2);
        EXPECT_EQ(content.GetTrackButton(0).getButtonText(), "Lead");
        EXPECT_EQ(content.GetEntryIndexOfButton(0), 1u);
        EXPECT_EQ(content.GetEntryIndexOfButton(1), 3u);
        DialogRun run(window, content, "SVP Import Setting");
        ASSERT_TRUE(run.shown);
        if (c.clickTrack >= 0) ClickThroughPeer(content.GetTrackButton(c.clickTrack));
        ClickThroughPeer(content.GetImportButton());
        ASSERT_TRUE(DialogGone());
        EXPECT_EQ(run.Result(), c.result);
    }
}

namespace {

// A QSP project of three singer tracks and a talk track, as the file gives them.
std::string ThreeSingersAndATalker() {
    std::string units, groups;
    for (const char* name : {"Lead", "Harmony", "Chorus"}) {
        // Ties a unit to its group: the unit's Group attribute must equal the group's Id.
        const std::string id = std::string("group-") + name;
        units += "<Unit CastId=\"cast\" Category=\"SingerSong\" Group=\"" + id +
                 "\" Language=\"Japanese\" StartTime=\"00:00:00\"><Song><Tempo><Sound Clock=\"0\" "
                 "Tempo=\"120.000000\" /></Tempo><Beat><Time BeatType=\"4\" Beats=\"4\" Clock=\"0\" /></Beat>"
                 "<Score><Key Clock=\"0\" Fifths=\"0\" Mode=\"0\" /><Note Clock=\"0\" Duration=\"960\" "
                 "Lyric=\"a\" PitchOctave=\"4\" PitchStep=\"0\" /></Score></Song></Unit>";
        groups += "<Group CastId=\"cast\" Category=\"SingerSong\" Id=\"" + id +
                  "\" IsMuted=\"false\" IsSolo=\"false\" Language=\"Japanese\" Name=\"" + name +
                  "\" Pan=\"0.0\" Volume=\"0.0\" />";
    }
    // The talk track has a group but no unit. It still counts as a track, and coming last in the
    // list it gets index 3.
    groups += "<Group CastId=\"\" Category=\"TextVocal\" Id=\"group-talk\" IsMuted=\"false\" IsSolo=\"false\" "
              "Language=\"Japanese\" Name=\"Narrator\" Pan=\"0.0\" Volume=\"0.0\" />";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Scenario Code=\"\"><Sequence Id=\"\"><Scene Id=\"\"><Units>" +
           units + "</Units><Groups>" + groups +
           "</Groups><SoundSetting MasterVolume=\"0.0\" Rhythm=\"4/4\" /></Scene></Sequence></Scenario>";
}

}  // namespace

// The talk track is the fourth entry but gets no button, so the last singer, entry 2, is ticked
// and the import ends with 3.
TEST(FileImportSettingComponent, AProjectOfThreeSingersAndATalkerOffersTheSingersTheLastTicked) {
    nwsynthesisdata::NWSynthesisDataManager manager;
    const std::string qsp = ThreeSingersAndATalker();
    // LoadXml returns 0 when the project was read. Without the project the checks below would mean
    // nothing, so the test stops here on failure.
    ASSERT_EQ(manager.LoadXml(qsp.data(), qsp.size()), 0u);
    ASSERT_EQ(manager.GetSize(), 4u);
    EXPECT_EQ(manager.GetType(3), static_cast<uint64_t>(nwsynthesisdata::kTrackKindTalk));
    TestWindow window(800, 600);
    FileImportSettingComponent content(manager, true, true);
    ASSERT_EQ(content.GetNumTrackButtons(), 3);
    EXPECT_EQ(content.GetTrackButton(1).getButtonText(), "Harmony");
    EXPECT_TRUE(content.GetTrackButton(2).getToggleState());
    EXPECT_EQ(content.GetLoadMarksButton().getButtonText(), "Load tempo, time signature and key signature");
    DialogRun run(window, content, "QSP Import Setting");
    ASSERT_TRUE(run.shown);
    // The option starts ticked, so one click turns it off. It is read from the content and leaves
    // the dialog's result alone.
    ClickThroughPeer(content.GetLoadMarksButton());
    EXPECT_FALSE(content.ShouldLoadMusicalSymbols());
    ClickThroughPeer(content.GetImportButton());
    ASSERT_TRUE(DialogGone());
    EXPECT_EQ(run.Result(), 3);
}

TEST(FileImportSettingComponent, MarksOptionAndLayout) {
    Project project;
    const struct {
        bool show;
        bool withKey;
        const char* text;
    } cases[] = {{true, true, "Load tempo, time signature and key signature"},
                 {true, false, "Load tempo and time signature"},
                 {false, true, nullptr}};
    for (const auto& c : cases) {
        FileImportSettingComponent content(project.manager, c.show, c.withKey);
        EXPECT_EQ(content.getWidth(), 400);
        // Three track rows and five more of 30 each, which gives 240.
        EXPECT_EQ(content.getHeight(), 30 * (3 + 5));
        EXPECT_EQ(content.GetLoadMarksButton().isVisible(), c.show);
        EXPECT_TRUE(content.ShouldLoadMusicalSymbols());
        if (c.text != nullptr) EXPECT_EQ(content.GetLoadMarksButton().getButtonText(), c.text);
        content.GetLoadMarksButton().setToggleState(false, juce::dontSendNotification);
        // A hidden option cannot be changed by the user, so the answer stays true whatever the
        // state of its button. When the option is shown, the button decides.
        EXPECT_EQ(content.ShouldLoadMusicalSymbols(), !c.show);
    }
    FileImportSettingComponent content(project.manager, true, true);
    // With three tracks the buttons start below the label at 45, so the second stands at 75. They
    // end at 135, and the marks option follows after a gap of 15. Import and Cancel stand 45 above
    // the bottom, at 240 - 45 = 195, and Cancel ends at 385, which leaves the margin of 15.
    EXPECT_EQ(content.GetTrackLabel().getBounds(), juce::Rectangle<int>(15, 15, 370, 30));
    EXPECT_EQ(content.GetTrackButton(1).getBounds(), juce::Rectangle<int>(30, 75, 340, 30));
    EXPECT_EQ(content.GetLoadMarksButton().getBounds(), juce::Rectangle<int>(30, 150, 340, 30));
    EXPECT_EQ(content.GetImportButton().getBounds(), juce::Rectangle<int>(210, 195, 80, 30));
    EXPECT_EQ(content.GetCancelButton().getBounds(), juce::Rectangle<int>(305, 195, 80, 30));
}

// With no button to tick, Import has no entry to report and ends with 0, the same as Cancel. The
// height is that of the five fixed rows, 5 * 30 = 150.
TEST(FileImportSettingComponent, WithoutASingerTrackImportEndsWithZero) {
    TestWindow window(800, 600);
    Project project({}, true);
    FileImportSettingComponent content(project.manager, false, false);
    EXPECT_EQ(content.GetNumTrackButtons(), 0);
    EXPECT_EQ(content.getHeight(), 150);
    DialogRun run(window, content, "QSP Import Setting");
    ASSERT_TRUE(run.shown);
    ClickThroughPeer(content.GetImportButton());
    ASSERT_TRUE(DialogGone());
    EXPECT_EQ(run.Result(), 0);
}

// An unnamed track, or one whose name is empty, is called "Track" with its index plus one, so
// index 4 gives "Track5". Pitch 60 is C4 at offset 0 and C3 at offset 1. The range is left out
// when there are no notes.
TEST(DescribeMidiTrack, NamesEachTrackAndItsNotes) {
    const struct {
        juce::MidiMessageSequence track;
        int index;
        int middleC;
        const char* text;
    } cases[] = {
        {TwelveNotes(), 1, 0, "Track2(12note(s), C4 - G4)"},     {TwelveNotes(), 1, 1, "Track2(12note(s), C3 - G3)"},
        {NamedTrack("Melody"), 0, 0, "Melody(0note(s))"},        {NamedTrack(""), 4, 0, "Track5(0note(s))"},
        {juce::MidiMessageSequence(), 0, 0, "Track1(0note(s))"},
    };
    for (const auto& c : cases) EXPECT_EQ(DescribeMidiTrack(c.track, c.index, c.middleC), c.text) << c.text;

    // These name bytes are not valid UTF-8, so the name has to be read as Shift_JIS.
    juce::MidiMessageSequence shiftJis;
    shiftJis.addEvent(RawMeta(3, {0x83, 0x67, 0x83, 0x89, 0x83, 0x62, 0x83, 0x4e}));
    EXPECT_EQ(DescribeMidiTrack(shiftJis, 0, 0),
              juce::String::fromUTF8("\xe3\x83\x88\xe3\x83\xa9\xe3\x83\x83\xe3\x82\xaf(0note(s))"));
    juce::MidiMessageSequence utf8;
    // The 0x83 after the zero byte is not valid UTF-8 on its own. The name must be cut at the zero
    // byte before its encoding is judged, or the stray byte would spoil the check.
    utf8.addEvent(RawMeta(3, {0xe6, 0xad, 0x8c, 0x00, 0x83}));  // a zero byte ends the name
    EXPECT_EQ(DescribeMidiTrack(utf8, 0, 0), juce::String::fromUTF8("\xe6\xad\x8c(0note(s))"));
}

// The first flag, true here, lets several tracks be ticked at once. The last one is ticked at the
// start, and the indices come back in track order, not in the order of the clicks.
TEST(MidiImportSettingComponent, SeveralTracksNeedOneTickedToImport) {
    TestWindow window(800, 700);
    MidiImportSettingComponent content(ThreeTracks(), true, true);
    ASSERT_EQ(content.GetNumTrackButtons(), 3);
    EXPECT_EQ(content.GetTrackButton(1).getButtonText(), "Track2(12note(s), C4 - G4)");
    DialogRun run(window, content, "MIDI Import Setting");
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(content.GetSelectedTrackIndices(), std::vector<int>{2});
    ClickThroughPeer(content.GetTrackButton(0));
    EXPECT_EQ(content.GetSelectedTrackIndices(), (std::vector<int>{0, 2}));
    ClickThroughPeer(content.GetTrackButton(0));
    ClickThroughPeer(content.GetTrackButton(2));
    EXPECT_TRUE(content.GetSelectedTrackIndices().empty());
    // With nothing ticked, Import is disabled, so the dialog cannot end as an import of no track.
    EXPECT_FALSE(content.GetImportButton().isEnabled());
    ClickThroughPeer(content.GetTrackButton(1));
    EXPECT_TRUE(content.GetImportButton().isEnabled());
    ClickThroughPeer(content.GetImportButton());
    ASSERT_TRUE(DialogGone());
    // The result just says that the user chose Import. It is not the track index plus one, which
    // would be 2, so the caller asks the content for the tracks.
    EXPECT_EQ(run.Result(), 1);
    EXPECT_EQ(content.GetSelectedTrackIndices(), std::vector<int>{1});
}

TEST(MidiImportSettingComponent, OneTrackOptionsAndCancel) {
    for (const bool quantize : {false, true}) {
        SCOPED_TRACE(quantize);
        // Must come before the content is built, because the quantize button takes its first state
        // from this setting.
        Config::GetInstance().SetNeedToQuantize(quantize);
        TestWindow window(800, 700);
        MidiImportSettingComponent content(ThreeTracks(), false, false);
        EXPECT_EQ(content.GetAutoQuantizeButton().getToggleState(), quantize);
        EXPECT_EQ(content.GetQuantizeBox().isEnabled(), quantize);
        // The value is in ticks. The 1/32 item stands for 120, so 240 is a sixteenth note.
        EXPECT_EQ(content.GetQuantizeTicks(), 240);
        EXPECT_FALSE(content.GetLoadTempoButton().isVisible());
        // With the option hidden, the answer is still to load tempo and time signature.
        EXPECT_TRUE(content.ShouldLoadTempoAndTimeSignature());
        DialogRun run(window, content, "MIDI Import Setting");
        ASSERT_TRUE(run.shown);
        // Radio buttons: ticking the first unticks the last.
        ClickThroughPeer(content.GetTrackButton(0));
        EXPECT_EQ(content.GetSelectedTrackIndices(), std::vector<int>{0});
        ClickThroughPeer(content.GetAutoQuantizeButton());
        EXPECT_EQ(content.GetQuantizeBox().isEnabled(), !quantize);
        // Disabling the box leaves its selection as it was, so the ticks can be read either way.
        // Whether to quantize at all is the separate toggle's answer.
        EXPECT_EQ(content.GetQuantizeTicks(), 240);
        ClickThroughPeer(content.GetCancelButton());
        ASSERT_TRUE(DialogGone());
        EXPECT_EQ(run.Result(), 0);
    }
    // The setting lives in the shared Config and would carry over to later tests.
    Config::GetInstance().SetNeedToQuantize(false);
}

// An empty MIDI file is enough here, since the items do not depend on the tracks. The item ids are
// the note lengths in ticks at 960 to a quarter: a half note is 1920, and its triplet two thirds
// of that, 1280.
TEST(MidiImportSettingComponent, QuantizeAndEncodingItems) {
    MidiImportSettingComponent content(juce::MidiFile(), false, true);
    auto& box = content.GetQuantizeBox();
    EXPECT_EQ(box.getName(), "Quantize");
    ASSERT_EQ(box.getNumItems(), 10);
    EXPECT_EQ(box.getItemText(2), "1/2(Triplet)");
    EXPECT_EQ(box.getItemId(2), 1280);
    EXPECT_EQ(box.getItemText(9), "1/32");
    EXPECT_EQ(box.getItemId(9), 120);
    box.setSelectedId(640, juce::dontSendNotification);
    EXPECT_EQ(content.GetQuantizeTicks(), 640);
    const struct {
        int id;
        // The encoding is the item id minus one, except that no selection, id 0, counts as 0 and
        // not as -1.
        int encoding;
    } encodings[] = {{1, 0}, {2, 1}, {0, 0}};
    for (const auto& e : encodings) {
        content.GetEncodingBox().setSelectedId(e.id, juce::dontSendNotification);
        EXPECT_EQ(content.GetLyricsEncoding(), e.encoding) << e.id;
    }
    EXPECT_TRUE(content.GetSelectedTrackIndices().empty());
    content.GetLoadTempoButton().setToggleState(false, juce::dontSendNotification);
    EXPECT_FALSE(content.ShouldLoadTempoAndTimeSignature());
}

TEST(MidiImportSettingComponent, LayoutByTrackCountAndTempoOption) {
    for (const bool tempo : {false, true}) {
        SCOPED_TRACE(tempo);
        MidiImportSettingComponent content(ThreeTracks(), false, tempo);
        // The tempo option takes a row of 30 and a gap of 15. Without it, whatever stands below
        // moves up by 45.
        const int t = tempo ? 45 : 0;
        EXPECT_EQ(content.getWidth(), 400);
        // For three tracks this is 375, or 420 with the tempo option. The encoding box ends at 315
        // + t, and the buttons follow 15 lower, 45 above the bottom.
        EXPECT_EQ(content.getHeight(), 30 * (3 + 7) + 75 + t);
        EXPECT_EQ(content.GetTrackLabel().getBounds(), juce::Rectangle<int>(15, 15, 370, 30));
        EXPECT_EQ(content.GetTrackButton(2).getBounds(), juce::Rectangle<int>(30, 105, 340, 30));
        EXPECT_EQ(content.GetOptionLabel().getBounds(), juce::Rectangle<int>(15, 150, 370, 30));
        EXPECT_EQ(content.GetAutoQuantizeButton().getBounds(), juce::Rectangle<int>(30, 180, 340, 30));
        EXPECT_EQ(content.GetQuantizeBox().getBounds(), juce::Rectangle<int>(60, 210, 280, 30));
        if (tempo) EXPECT_EQ(content.GetLoadTempoButton().getBounds(), juce::Rectangle<int>(30, 255, 340, 30));
        EXPECT_EQ(content.GetEncodingCaptionArea(), juce::Rectangle<int>(30, 255 + t, 340, 30));
        EXPECT_EQ(content.GetEncodingBox().getBounds(), juce::Rectangle<int>(60, 285 + t, 280, 30));
        EXPECT_EQ(content.GetImportButton().getBounds(), juce::Rectangle<int>(210, content.getHeight() - 45, 80, 30));
        EXPECT_EQ(content.GetCancelButton().getBounds(), juce::Rectangle<int>(305, content.getHeight() - 45, 80, 30));
    }
    // Too small a window clips the captions to its margin.
    MidiImportSettingComponent content(ThreeTracks(), false, true);
    content.setSize(100, 200);
    // The caption would start at 255 + 45 = 300, below a window 200 high, so nothing of its area
    // is left.
    EXPECT_EQ(content.GetEncodingCaptionArea(), juce::Rectangle<int>());
    // The width is what remains between the margins: 100 - 2 * 15 = 70. The label keeps its place,
    // since it still starts inside the window.
    EXPECT_EQ(content.GetOptionLabel().getBounds(), juce::Rectangle<int>(15, 150, 70, 30));
}

// The mode is part of the file name, so the light pass does not overwrite the dark one.
TEST(ImportSettingDialogs, Screenshots) {
    for (const bool dark : {true, false}) {
        const juce::String mode = dark ? "dark" : "light";
        TestWindow window(800, 700, dark);
        Project project;
        FileImportSettingComponent file(project.manager, true, true);
        DialogRun fileRun(window, file, "QSP Import Setting");
        ASSERT_TRUE(fileRun.shown);
        EXPECT_TRUE(SaveScreenshot(SnapshotOfWindow(*ShownDialog()), "file-import-setting-" + mode));
        // The first dialog has to be gone before the second one opens, because ShownDialog is then
        // asked for the MIDI dialog.
        ClickThroughPeer(file.GetCancelButton());
        ASSERT_TRUE(DialogGone());

        MidiImportSettingComponent midi(ThreeTracks(), true, true);
        DialogRun midiRun(window, midi, "MIDI Import Setting");
        ASSERT_TRUE(midiRun.shown);
        EXPECT_TRUE(SaveScreenshot(SnapshotOfWindow(*ShownDialog()), "midi-import-setting-" + mode));
        ClickThroughPeer(midi.GetCancelButton());
        ASSERT_TRUE(DialogGone());
    }
}

}  // namespace cantelo
