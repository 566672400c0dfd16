#include <gtest/gtest.h>

#include <cmath>

#include "app/common/ScoreIds.h"
#include "app/pianoroll/tests/NoteAreaFixture.h"
#include "app/songedits/NotePhonemeRanges.h"
#include "app/songtrack/tests/TrackSnapshot.h"

namespace cantelo {

namespace {

using Tool = ControlPanelStatus::EditTool;

constexpr int kPitchCurve = 8;
constexpr double kUnset = -2.0e10;
constexpr int kParseAsRomaji = 101;

int NoteNumberOf(const juce::ValueTree& note) {
    return static_cast<int>(note[ScoreIds::PitchStep]) + 12 * static_cast<int>(note[ScoreIds::PitchOctave]);
}

// The 32-note song with a pitch curve over notes 4 to 7 (ticks 2000-3000) and the end
// of note 5's first phoneme moved 20 ms later.
class NoteAreaRangeMove : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<NoteAreaWindow>();
        SetPitchCurve(200, 100, 5.0);
        std::vector<double> timing;
        Wrapper().GetDurationParameters(timing, false);
        int first = 0, count = 0;
        ASSERT_TRUE(FindNotePhonemeRange(window->Notes(), 5, Labels(), first, count));
        timing[static_cast<size_t>(5 * first + 4)] += 0.02;
        ASSERT_TRUE(Wrapper().SetDurationParametersFromTree(timing));
        window->Undo().clearUndoHistory();
        window->Settle();
        window->control.editTool = Tool::BulkSelection;
    }
    void TearDown() override { window.reset(); }

    NWSingerWrapper& Wrapper() { return window->track.wrapper; }
    SongTrackTesting::TrackSnapshot Take() {
        return SongTrackTesting::TrackSnapshot::Take(Wrapper(), *window->track.engine);
    }

    void SetPitchCurve(int firstStep, int steps, double value) {
        Wrapper().FitCurveStore(kPitchCurve);
        std::vector<double>& store = *Wrapper().GetCurveStore(kPitchCurve);
        ASSERT_LE(static_cast<size_t>(firstStep + steps), store.size());
        std::fill(store.begin() + firstStep, store.begin() + firstStep + steps, value);
        ASSERT_TRUE(Wrapper().SendFrameParameterToEngine(kPitchCurve));
    }

    double PitchCurveAt(int step) {
        std::vector<double> values;
        Wrapper().GetFrameParameters(kPitchCurve, values, false, step, 1, false);
        return values.empty() ? 0.0 : values.front();
    }

    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        Wrapper().GetDurationLabels(labels);
        return labels;
    }

    // A note's timing values relative to its start, in microseconds.
    std::vector<long> RelativeTiming(int index) {
        std::vector<double> timing;
        Wrapper().GetDurationParameters(timing, false);
        int first = 0, count = 0;
        EXPECT_TRUE(FindNotePhonemeRange(window->Notes(), index, Labels(), first, count));
        const double start = Wrapper().GetTempoTrack().ClockToSeconds(window->Notes().GetEvent(index)[ScoreIds::Clock]);
        std::vector<long> relative;
        for (int k = 5 * first; k < 5 * (first + count); ++k)
            relative.push_back(std::lround((timing[static_cast<size_t>(k)] - start) * 1e6));
        return relative;
    }

    // Drags the bulk range from one tick to another along an empty row.
    void SelectRange(int from, int to) {
        const float y = window->YOfKey(88);
        window->DragGesture({window->XOf(from), y}, {window->XOf(to), y});
    }

    // Drags note index's body, away from its edges, by (ticks, rows).
    void DragNote(int index, int ticks, int rows, juce::ModifierKeys mods = {}) {
        const auto width = static_cast<float>(window->area->GetNoteEntries()[static_cast<size_t>(index)].bounds.getWidth());
        const auto from = window->NoteAt(index, 0.4f * width);
        const juce::Point<float> by{window->XOf(ticks) - window->XOf(0),
                                    -static_cast<float>(rows * window->area->RowHeight())};
        window->DragGesture(from, from + by, mods);
    }

    std::unique_ptr<NoteAreaWindow> window;
};

}  // namespace

TEST_F(NoteAreaRangeMove, DraggingANoteOfTheBulkRangeMovesNotesTimingAndCurvesInOneUndoStep) {
    SelectRange(1920, 3840);
    EXPECT_EQ(window->main.collectiveStart, 1920);
    EXPECT_EQ(window->main.collectiveEnd, 3840);
    auto selected = window->area->GetSelection().GetSelectedIndices();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, std::vector<int>({4, 5, 6, 7}));

    const auto before = Take();
    const auto timingBefore = RelativeTiming(5);
    std::vector<int> pitchesBefore;
    for (int i = 4; i < 8; ++i) pitchesBefore.push_back(NoteNumberOf(window->Notes().GetEvent(i)));

    // Clicking a note inside the range keeps the range; the drag moves all of it.
    DragNote(5, 960, 2);
    EXPECT_TRUE(window->statusMessages.isEmpty());
    EXPECT_EQ(window->Undo().getUndoDescription(), "Change Notes and Adjustment Values");
    EXPECT_EQ(window->Undo().getUndoDescriptions().size(), 1);

    // The moved notes cover 2880-4800: notes 8 and 9 that lay there are gone.
    ASSERT_EQ(window->Notes().GetNumEvents(), 30);
    for (int i = 4; i < 8; ++i) {
        const auto note = window->Notes().GetEvent(i);
        EXPECT_EQ(static_cast<int>(note[ScoreIds::Clock]), i * 480 + 960) << i;
        EXPECT_EQ(NoteNumberOf(note), pitchesBefore[static_cast<size_t>(i - 4)] + 2) << i;
    }
    EXPECT_EQ(static_cast<int>(window->Notes().GetEvent(8)[ScoreIds::Clock]), 4800);
    EXPECT_EQ(static_cast<int>(window->Notes().GetEvent(3)[ScoreIds::Clock]), 1440);
    EXPECT_EQ(RelativeTiming(5), timingBefore);
    EXPECT_NEAR(PitchCurveAt(200 + 96), 5.0 + 2.0 * std::log(2.0) / 12.0, 1e-9);
    EXPECT_NEAR(PitchCurveAt(299 + 96), 5.0 + 2.0 * std::log(2.0) / 12.0, 1e-9);
    EXPECT_EQ(PitchCurveAt(200), kUnset);
    EXPECT_EQ(PitchCurveAt(287), kUnset);
    EXPECT_EQ(PitchCurveAt(299 + 97), kUnset);
    // The engine sings what the track holds.
    EXPECT_EQ(window->track.engine->state.userTiming, Take().timing);
    NoteAreaWindow::SaveScreenshot(window->Snapshot(), "note_area_bulk_range_moved");

    ASSERT_TRUE(window->Undo().undo());
    window->Settle();
    EXPECT_EQ(Take().Differences(before), "");
    EXPECT_FALSE(window->Undo().canUndo());
    EXPECT_EQ(window->area->GetNoteEntries().size(), 32u);
}

TEST_F(NoteAreaRangeMove, AltDuplicatesTheRangeAndLeavesItInPlace) {
    SelectRange(1920, 3840);
    const juce::String spans = window->Spans();
    DragNote(5, 7680, 0, juce::ModifierKeys::altModifier);
    EXPECT_EQ(window->Undo().getUndoDescription(), "Change Notes and Adjustment Values");
    // The copies replace notes 20 to 23; the originals stay.
    ASSERT_EQ(window->Notes().GetNumEvents(), 32);
    for (int i = 4; i < 8; ++i) {
        const auto original = window->Notes().GetEvent(i);
        const auto copy = window->Notes().GetEvent(i + 16);
        EXPECT_EQ(static_cast<int>(original[ScoreIds::Clock]), i * 480);
        EXPECT_EQ(static_cast<int>(copy[ScoreIds::Clock]), i * 480 + 7680);
        EXPECT_EQ(NoteNumberOf(copy), NoteNumberOf(original));
        EXPECT_EQ(copy[ScoreIds::Lyric].toString(), original[ScoreIds::Lyric].toString());
    }
    EXPECT_EQ(PitchCurveAt(250), 5.0);
    EXPECT_EQ(PitchCurveAt(250 + 768), 5.0);
    ASSERT_TRUE(window->Undo().undo());
    window->Settle();
    EXPECT_EQ(window->Spans(), spans);
}

TEST_F(NoteAreaRangeMove, ARefusedMoveLeavesEverythingAndSaysSo) {
    // A pitch curve one semitone below the top of what the voice may sing.
    SetPitchCurve(200, 100, 8.76);
    window->Undo().clearUndoHistory();
    SelectRange(1920, 3840);
    const auto before = Take();
    DragNote(5, 0, 1);
    EXPECT_EQ(window->statusMessages, juce::StringArray("Failed to change the note."));
    EXPECT_FALSE(window->Undo().canUndo());
    EXPECT_EQ(Take().Differences(before), "");
    auto selected = window->area->GetSelection().GetSelectedIndices();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, std::vector<int>({4, 5, 6, 7}));

    // Down one semitone is allowed.
    DragNote(5, 0, -1);
    EXPECT_EQ(window->Undo().getUndoDescription(), "Change Notes and Adjustment Values");
    EXPECT_NEAR(PitchCurveAt(250), 8.76 - std::log(2.0) / 12.0, 1e-9);
}

TEST_F(NoteAreaRangeMove, WithCtrlTheBulkToolMovesOnlyTheNoteAndNotTheRange) {
    SelectRange(1920, 3840);
    std::vector<int> pitches;
    for (int i = 0; i < 8; ++i) pitches.push_back(NoteNumberOf(window->Notes().GetEvent(i)));
    // Ctrl clears the bulk range and selects the pressed note alone.
    DragNote(4, 0, 1, juce::ModifierKeys::commandModifier);
    EXPECT_FALSE(window->main.HasCollectiveSelectedRange());
    EXPECT_EQ(window->Undo().getUndoDescription(), "Change Note");
    EXPECT_EQ(NoteNumberOf(window->Notes().GetEvent(4)), pitches[4] + 1);
    for (int i = 5; i < 8; ++i) EXPECT_EQ(NoteNumberOf(window->Notes().GetEvent(i)), pitches[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(PitchCurveAt(250), 5.0);
}

TEST(NoteAreaRomaji, ParseAsRomajiWritesOutLatinLyricsAsTheirPhonemesInOneUndoStep) {
    NoteAreaWindow window;
    NWSingerWrapper& wrapper = window.track.wrapper;
    ASSERT_TRUE(wrapper.GetRomajiMode());
    // A lyric in Latin letters on a Japanese note is read as romaji.
    juce::ValueTree latin = window.Notes().GetEvent(2).createCopy();
    latin.setProperty(ScoreIds::Lyric, "ka", nullptr);
    ASSERT_TRUE(wrapper.ChangeNotes({2}, {latin}));
    window.Settle();
    ASSERT_EQ(SongTrackTesting::PhonemesOf(wrapper, 2), "k,a");
    // The test language data can only read Latin letters as romaji, so the other
    // reading has no analyser here: the switch is made on the track without its voice.
    EXPECT_FALSE(wrapper.SetVoice(juce::ValueTree("VoiceInformation")));
    window.Undo().clearUndoHistory();
    const juce::String lyrics = window.Lyrics();

    juce::ApplicationCommandTarget::InvocationInfo parse(kParseAsRomaji);
    window.area->applicationCommandInvoked(parse);
    window.Settle();
    EXPECT_FALSE(wrapper.GetRomajiMode());
    EXPECT_EQ(window.Undo().getUndoDescriptions(), juce::StringArray("Change Alphabet Analysis Settings"));
    // The Latin lyric keeps its pronunciation, written out; the kana stay as they are.
    EXPECT_EQ(window.Lyrics(), lyrics.replace(" ka ", " ka[k,a] "));
    EXPECT_EQ(window.area->GetNoteEntries()[2].note[ScoreIds::Lyric].toString(), "ka[k,a]");

    ASSERT_TRUE(window.Undo().undo());
    window.Settle();
    EXPECT_TRUE(wrapper.GetRomajiMode());
    EXPECT_EQ(window.Lyrics(), lyrics);
    ASSERT_TRUE(window.Undo().redo());
    EXPECT_FALSE(wrapper.GetRomajiMode());

    // Back to romaji: the written-out lyric stays as it is.
    window.area->applicationCommandInvoked(parse);
    EXPECT_TRUE(wrapper.GetRomajiMode());
    EXPECT_EQ(window.Notes().GetEvent(2)[ScoreIds::Lyric].toString(), "ka[k,a]");

    // On a track whose notes default to another language the command does nothing.
    const int steps = window.Undo().getUndoDescriptions().size();
    wrapper.SetDefaultNoteLanguage(2);
    window.area->applicationCommandInvoked(parse);
    EXPECT_TRUE(wrapper.GetRomajiMode());
    EXPECT_EQ(window.Undo().getUndoDescriptions().size(), steps);
}

}  // namespace cantelo
