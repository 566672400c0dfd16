// Lyric marks leaving the lyrics as a plain document operation: notes and a voice's
// symbol table, no engine.
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/songedits/LyricMarkEdits.h"
#include "engine/api/INWScore.h"

namespace cantelo {

namespace {

// Runs MoveSymbolsToNoteProperties over small note tracks and reads back the lyrics, the note
// properties and the tally it returns. A mark listed in the symbol table leaves the lyric and
// becomes a property of the note; another mark just leaves and is reported. The notes go in
// without an undo manager, so the undo stack holds the move alone.
juce::ValueTree MarkedNote(int clock, const juce::String& lyric) {
    return NoteTrack::MakeEvent(clock, 480, lyric.toStdString(), 60, static_cast<int>(nwsinger2::kNWSlurNone),
                                static_cast<int>(nwsinger2::kNWSyllabicSingle), false, false, false, 1, false);
}

// The property pairs a symbol's name with an array of the marks that stand for it, so the edit has
// to search the array. The same name is then the property set on the note.
juce::ValueTree HeadFallSymbols() {
    juce::ValueTree symbols("SpecialSymbol");
    juce::Array<juce::var> marks;
    marks.add("!");
    marks.add("?");
    symbols.setProperty("SpecialSymbolHeadFall", marks, nullptr);
    return symbols;
}

TEST(LyricMarkEditsTest, SymbolMarksBecomePropertiesAndOtherMarksLeaveWithUndo) {
    NoteTrack notes;
    ASSERT_TRUE(notes.Add(MarkedNote(0, "sa?"), nullptr));
    ASSERT_TRUE(notes.Add(MarkedNote(480, "ku#$"), nullptr));
    ASSERT_TRUE(notes.Add(MarkedNote(960, "ta"), nullptr));
    ASSERT_TRUE(notes.Add(MarkedNote(1440, "#na"), nullptr));
    juce::UndoManager undo;
    const LyricMarkEdits::RemovedMarks removed =
        LyricMarkEdits::MoveSymbolsToNoteProperties(notes.tree, HeadFallSymbols(), &undo);

    EXPECT_EQ(notes.tree.getChild(0)[ScoreIds::Lyric].toString(), "sa");
    EXPECT_TRUE(static_cast<bool>(notes.tree.getChild(0)["SpecialSymbolHeadFall"]));
    EXPECT_EQ(notes.tree.getChild(1)[ScoreIds::Lyric].toString(), "ku");
    EXPECT_FALSE(notes.tree.getChild(1).hasProperty("SpecialSymbolHeadFall"));
    EXPECT_EQ(notes.tree.getChild(2)[ScoreIds::Lyric].toString(), "ta");
    // A mark is taken from the front of a lyric as well as from its end.
    EXPECT_EQ(notes.tree.getChild(3)[ScoreIds::Lyric].toString(), "na");
    // The symbol's mark is not counted; the others once each, in the order of the lists.
    EXPECT_EQ(removed.notes, 2);
    EXPECT_EQ(removed.marks, "$#");

    undo.undo();
    EXPECT_EQ(notes.tree.getChild(0)[ScoreIds::Lyric].toString(), "sa?");
    EXPECT_FALSE(notes.tree.getChild(0).hasProperty("SpecialSymbolHeadFall"));
    EXPECT_EQ(notes.tree.getChild(1)[ScoreIds::Lyric].toString(), "ku#$");
}

TEST(LyricMarkEditsTest, LyricsWithoutMarksAreLeftAsTheyAre) {
    NoteTrack notes;
    ASSERT_TRUE(notes.Add(MarkedNote(0, "sa"), nullptr));
    ASSERT_TRUE(notes.Add(MarkedNote(480, ""), nullptr));
    // The invalid tree stands for a voice without symbols, and the null undo manager for an edit
    // that is not recorded. The empty lyric must pass through without being counted.
    const LyricMarkEdits::RemovedMarks removed =
        LyricMarkEdits::MoveSymbolsToNoteProperties(notes.tree, juce::ValueTree(), nullptr);
    EXPECT_EQ(removed.notes, 0);
    EXPECT_TRUE(removed.marks.isEmpty());
    EXPECT_EQ(notes.tree.getChild(0)[ScoreIds::Lyric].toString(), "sa");
}

}  // namespace

}  // namespace cantelo
