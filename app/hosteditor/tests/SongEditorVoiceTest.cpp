/*
 * Checks how the editor's content reacts to the track's voice and to selections: recommended note
 * and tempo ranges, expressions, tempo advice, the loading spinner, the missing-voice message and
 * the property panel. The expected ranges and expressions are those StandInSpeaker writes into the
 * catalogue, while a voice named "Unknown" has no entry there and yields empty ones. Many steps
 * call the content's notification methods directly, and messages are pumped where the effect
 * arrives through a posted message.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/TempoTrack.h"
#include "app/songview/MainPanel.h"
#include "app/hosteditor/tests/SongEditorWindow.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/marks/TempoPropertyContent.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/PianoKeys.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/widgets/LoadingSpinnerComponent.h"

namespace cantelo {

namespace {

// Keeps the content's order, so comparing the result also checks the order of the expressions.
juce::StringArray ExpressionNames(const SingerPluginContent& content) {
    juce::StringArray names;
    for (const auto& symbol : content.GetSpecialSymbols()) names.add(symbol.displayName);
    return names;
}

}  // namespace

TEST(SongEditorVoice, TheCataloguesSpeakerGivesRangesAndExpressionsAndAnUnknownVoiceNone) {
    SongEditorWindow window(MakeStandInSongTrack());
    SingerPluginContent& content = window.Content();
    auto check = [&](const char* what, juce::Range<int> notes, juce::Range<int> tempo, juce::StringArray expressions) {
        EXPECT_EQ(content.GetMainPanel().GetKeys().GetRecommendedRange(), notes) << what;
        EXPECT_EQ(content.GetRecommendedTempo(), tempo) << what;
        EXPECT_EQ(ExpressionNames(content), expressions) << what;
        // The mark panel advises with the same range.
        window.statusBar.SetMessage(StatusBar::Kind::None, {}, 0);
        content.GetMainPanel().GetMarkPanel().CheckRecommendedTempo({TempoTrack::MakeEvent(0, 200.0)});
        EXPECT_EQ(window.statusBar.GetKind(), tempo.isEmpty() ? StatusBar::Kind::None : StatusBar::Kind::Advice)
            << what;
    };
    check("opened", {60, 74}, {60, 180}, {"Falsetto", "Soft"});
    content.VoiceChanged(SongTrackTesting::MakeVoice("Unknown"), {});
    check("a voice the catalogue lacks", {}, {}, {});
    // The call with the unknown voice informed only the content. The track still has its own
    // voice, so its information and emotions can be used to bring the ranges back.
    content.VoiceChanged(window.Track().GetVoiceInformation(), window.Track().GetEmotionList());
    check("the catalogue's voice again", {60, 74}, {60, 180}, {"Falsetto", "Soft"});
}

TEST(SongEditorVoice, AFailedVoiceCheckHidesTheSpinnerAndSaysNoVoiceIsLoaded) {
    SongEditorWindow window(MakeStandInSongTrack());
    SingerPluginContent& content = window.Content();
    // Lets messages from opening the editor run out first, so the spinner checks see only the two
    // calls below.
    window.Pump(30);
    content.VoiceHashCheckStarted();
    EXPECT_FALSE(content.GetLoadingSpinner().isVisible()) << "shown from a posted message";
    window.Pump(20);
    EXPECT_TRUE(content.GetLoadingSpinner().isVisible());
    content.VoiceHashCheckCompleted(false);
    window.Pump(20);
    EXPECT_FALSE(content.GetLoadingSpinner().isVisible());
    EXPECT_EQ(window.statusBar.GetKind(), StatusBar::Kind::Failure);
    EXPECT_EQ(window.statusBar.GetText(), "No voice is loaded. Please select a voice.");
}

TEST(SongEditorVoice, ATrackWithoutAVoiceSaysSoOnceOpened) {
    SongEditorTrack track = MakeStandInSongTrack();
    // Unloaded before the window exists, so the message has to come from opening the editor and
    // not from a voice change that it observed.
    track.processor->GetSinger()->UnloadVoice();
    SongEditorWindow window(std::move(track));
    window.Pump(30);
    EXPECT_EQ(window.statusBar.GetText(), "No voice is loaded. Please select a voice.");
}

TEST(SongEditorVoice, TemposOutsideTheRecommendedRangeAreAdvisedRoundedHalfToEven) {
    struct TempoCase {
        double tempo;
        juce::Range<int> range;
        bool advised;
    };
    // The tempo is rounded before it is compared, with halves going to the even neighbour. So
    // 180.5 becomes 180 and is still inside, where rounding halves up would give 181 and advice;
    // 181.5 becomes 182 and is outside. 59.4 becomes 59, below the lower limit of 60. The empty
    // range of the last case never advises, even at 300.
    const TempoCase cases[] = {
        {185.4, {60, 180}, true}, {180.4, {60, 180}, false}, {180.5, {60, 180}, false},
        {181.5, {60, 180}, true}, {59.4, {60, 180}, true},   {300.0, {0, 0}, false},
    };
    SongEditorWindow window(MakeStandInSongTrack());
    SingerPluginContent& content = window.Content();
    for (const auto& c : cases) {
        // Nothing gives the content its former voice back, so a case without a range must come
        // after those that need 60 to 180.
        if (c.range.isEmpty()) content.VoiceChanged(SongTrackTesting::MakeVoice("Unknown"), {});
        window.statusBar.SetMessage(StatusBar::Kind::None, {}, 0);
        content.CheckRecommendedTempo(TempoTrack::MakeEvent(0, c.tempo));
        EXPECT_EQ(window.statusBar.GetKind(), c.advised ? StatusBar::Kind::Advice : StatusBar::Kind::None) << c.tempo;
        if (c.advised)
            EXPECT_EQ(window.statusBar.GetText(), "This voice library sings most naturally between 60 and 180 BPM.");
    }
    content.CheckRecommendedTempo({});
    EXPECT_EQ(window.statusBar.GetKind(), StatusBar::Kind::None);
}

TEST(SongEditorVoice, ThePropertyPanelFollowsTheSelectionAndTheTool) {
    SongEditorWindow window(MakeStandInSongTrack());
    SingerPluginContent& content = window.Content();
    MusicalSymbolPanel& marks = content.GetMainPanel().GetMarkPanel();
    auto& tempoLane = marks.GetLane(MarkStripLayout::Tempo);

    // The lane tells of a selection as after a click on its first mark.
    auto selectFirstTempo = [&] {
        tempoLane.SelectRange(0, 1);
        ASSERT_TRUE(tempoLane.HasSelection());
        // Sent synchronously, so the property panel has already reacted when the lambda returns
        // and the checks need no pumping.
        tempoLane.sendSynchronousChangeMessage();
    };
    // A tempo mark selected with the Bulk Selection tool: nothing to show.
    content.GetControlPanelStatus().editTool = ControlPanelStatus::BulkSelection;
    selectFirstTempo();
    EXPECT_EQ(content.GetPropertyPanel().GetContent(), nullptr);
    tempoLane.ClearSelection();

    // With another tool the tempo mark's content shows, and stays while notes are cleared.
    content.GetControlPanelStatus().editTool = ControlPanelStatus::Selection;
    selectFirstTempo();
    ASSERT_NE(dynamic_cast<TempoPropertyContent*>(content.GetPropertyPanel().GetContent()), nullptr);
    // Reports an empty note selection while the tempo mark is still selected. The panel may only
    // be emptied by this when no mark is selected either, so the tempo content must survive.
    content.SelectedNoteChanged({}, {});
    EXPECT_NE(dynamic_cast<TempoPropertyContent*>(content.GetPropertyPanel().GetContent()), nullptr);

    // Notes selected: their content; cleared with no mark selected: empty.
    tempoLane.ClearSelection();
    // The lane's listeners must hear that the mark is gone. Otherwise the final DeselectAll would
    // not be tested with both selections known to be empty.
    tempoLane.sendSynchronousChangeMessage();
    content.GetMainPanel().GetNoteArea().SelectAll();
    EXPECT_NE(content.GetPropertyPanel().GetContent(), nullptr);
    EXPECT_EQ(content.GetLyricEditor().fromSelected, true);
    content.GetMainPanel().GetNoteArea().DeselectAll();
    EXPECT_EQ(content.GetPropertyPanel().GetContent(), nullptr);
    EXPECT_EQ(content.GetLyricEditor().maximumCount, 33);
}

}  // namespace cantelo
