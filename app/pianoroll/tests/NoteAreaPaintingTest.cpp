#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/pianoroll/tests/NoteAreaFixture.h"

namespace {

// Slurs (one whole, one broken by a second start), articulation marks, badges and
// phonemes the user set, valid and not, on the test song.
void Decorate(NoteAreaWindow& window) {
    auto& tree = window.Notes().tree;
    const auto set = [&](int index, const char* property, const juce::var& value) {
        tree.getChild(index).setProperty(juce::Identifier(property), value, nullptr);
    };
    set(1, "SlurStart", true);
    set(2, "SlurStop", true);
    set(9, "SlurStart", true);
    set(12, "SlurStart", true);
    set(13, "SlurStop", true);
    set(20, "Accent", true);
    set(21, "Staccato", true);
    set(21, "Accent", true);
    set(22, "Breath", true);
    set(4, "SpecialSymbolFalsetto", true);
    set(5, "SpecialSymbolFalsetto", true);
    set(5, "SpecialSymbolWhisper", true);
    set(5, "SpecialSymbolSoft", true);
    set(6, "SpecialSymbolWhisper", true);
    set(15, "Lyric", juce::String::fromUTF8("た[t,a]"));
    set(16, "Lyric", juce::String::fromUTF8("す[xx]"));
    SpecialSymbolInformation falsetto;
    falsetto.displayName = "Falsetto";
    falsetto.symbols.add("Falsetto");
    window.area->SetSpecialSymbols({falsetto});
    window.Settle();
}

int CountPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40) {
    int count = 0;
    for (int y = std::max(0, area.getY()); y < std::min(image.getHeight(), area.getBottom()); ++y)
        for (int x = std::max(0, area.getX()); x < std::min(image.getWidth(), area.getRight()); ++x) {
            const auto p = image.getPixelAt(x, y);
            if (std::abs(p.getRed() - colour.getRed()) + std::abs(p.getGreen() - colour.getGreen()) +
                    std::abs(p.getBlue() - colour.getBlue()) <=
                tolerance)
                ++count;
        }
    return count;
}

class NoteAreaPainting : public testing::TestWithParam<bool> {};

}  // namespace

TEST_P(NoteAreaPainting, SongWithMarksSelectionDragGhostAndRubberBand) {
    const bool dark = GetParam();
    const juce::String mode = dark ? "dark" : "light";
    NoteAreaWindow window(dark);
    Decorate(window);
    auto& area = *window.area;
    ASSERT_EQ(area.GetNoteEntries().size(), 32u);

    // The whole song with two notes selected.
    area.SetNoteSelected(7, true);
    area.SetNoteSelected(8, true);
    area.repaint();
    window.Settle();
    const juce::Image song = window.Snapshot();
    NoteAreaWindow::SaveScreenshot(song, "note_area_" + mode + "_song");
    const auto& entries = area.GetNoteEntries();
    EXPECT_TRUE(entries[16].phonemes == "xx" && !entries[16].phonemesValid)
        << entries[16].phonemes << " " << entries[16].note[ScoreIds::Lyric].toString() << " "
        << window.Notes().tree.getChild(16)[ScoreIds::Lyric].toString();
    EXPECT_TRUE(entries[15].phonemesUserSet && entries[15].phonemesValid);
    // The invalid phonemes are red, the user's valid ones lime green.
    const auto rowAbove = [&](int index) {
        const auto r = entries[static_cast<size_t>(index)].bounds.toNearestInt();
        return r.translated(0, -r.getHeight());
    };
    EXPECT_GT(CountPixels(song, rowAbove(16), juce::Colour(0xffff0000), 60), 5);
    EXPECT_GT(CountPixels(song, rowAbove(15), juce::Colour(0xff32cd32), 60), 5);
    // A selected bar takes the selection's colours, an unselected one the note colours.
    const auto middleOf = [&](int index) {
        return entries[static_cast<size_t>(index)].bounds.toNearestInt().reduced(3, 3);
    };
    EXPECT_GT(CountPixels(song, middleOf(7), area.findColour(LookAndFeel_NW::Yellow), 90), 20);
    EXPECT_EQ(CountPixels(song, middleOf(0), area.findColour(LookAndFeel_NW::Yellow), 10), 0);

    // Dragging the selection up two rows and one beat right: a ghost at the old place,
    // the bars at the new one.
    const auto from = window.NoteCentre(7);
    const auto to =
        from + juce::Point<float>(window.XOf(480) - window.XOf(0), -2.0f * static_cast<float>(area.RowHeight()));
    window.Move(from);
    window.Down(from);
    for (int i = 1; i <= 4; ++i) window.Drag(from + (to - from) * (i / 4.0f));
    window.Settle();
    EXPECT_EQ(area.GetSelection().dragDelta, juce::Point<int>(480, 2));
    NoteAreaWindow::SaveScreenshot(window.Snapshot(), "note_area_" + mode + "_drag");
    window.Up(to);
    EXPECT_EQ(window.Undo().getUndoDescription(), "Change Note");

    // A rubber band over empty space below the melody.
    const juce::Point<float> bandFrom{window.XOf(2000), window.YOfKey(70)};
    const juce::Point<float> bandTo{window.XOf(9000), window.YOfKey(88)};
    window.Move(bandFrom);
    window.Down(bandFrom);
    for (int i = 1; i <= 4; ++i) window.Drag(bandFrom + (bandTo - bandFrom) * (i / 4.0f));
    window.Settle();
    const juce::Image band = window.Snapshot();
    NoteAreaWindow::SaveScreenshot(band, "note_area_" + mode + "_rubber_band");
    window.Up(bandTo);
    EXPECT_FALSE(area.GetSelection().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothColourModes, NoteAreaPainting, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
