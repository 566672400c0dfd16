#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/common/ScoreIds.h"
#include "app/pianoroll/ExpressionBadges.h"
#include "app/pianoroll/NotePainter.h"
#include "app/pianoroll/tests/NoteAreaFixture.h"

namespace cantelo {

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

namespace {

int WorstChannelDifference(const juce::Image& a, const juce::Image& b) {
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const juce::Colour p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            worst = std::max({worst, std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                              std::abs(p.getBlue() - q.getBlue())});
        }
    return worst;
}

}  // namespace

// Below full opacity a badge is drawn with its clip cut down to the icon. The layer the
// icon goes through then starts at the icon's corner, and the outline's float coordinates
// round as they do when a repaint of the uncut drawing starts at that corner: the pixels
// are those of such a repaint, to the bit, and nothing changes at full opacity.
TEST(NoteAreaBadgeIcons, ClippedBadgesPaintWhatUnclippedOnesDo) {
    const auto icons = BuildExpressionIcons(juce::Colours::white);
    ASSERT_FALSE(icons.empty());
    const float opacities[] = {0.15f, 0.3f, 0.5f, 1.0f};
    const int scales[] = {1, 2};
    const juce::Rectangle<float> places[] = {{40.0f, 30.0f, 18.0f, 18.0f}, {101.3f, 57.7f, 11.5f, 18.0f}};
    const juce::Rectangle<int> wholeImage(0, 0, 400, 240);
    for (const auto& [name, icon] : icons)
        for (const float opacity : opacities)
            for (const int scale : scales)
                for (const auto& place : places) {
                    const auto picture = [&](bool clipped, juce::Rectangle<int> repainted) {
                        juce::Image image(juce::Image::ARGB, wholeImage.getWidth(), wholeImage.getHeight(), true);
                        juce::Graphics g(image);
                        g.fillAll(juce::Colour(0xFF2A2F45));
                        g.reduceClipRegion(repainted);
                        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
                        if (clipped)
                            NotePainter::DrawBadgeIcon(g, *icon, place, opacity);
                        else
                            icon->drawWithin(g, place, juce::RectanglePlacement::centred, opacity);
                        return image;
                    };
                    const juce::Point<int> corner = place.getSmallestIntegerContainer().expanded(2).getPosition() * scale;
                    const juce::Rectangle<int> fromCorner = wholeImage.withLeft(corner.x).withTop(corner.y);
                    EXPECT_EQ(WorstChannelDifference(picture(false, fromCorner), picture(true, wholeImage)), 0)
                        << name << " at opacity " << opacity << ", scale " << scale;
                    if (opacity >= 1.0f)
                        EXPECT_EQ(WorstChannelDifference(picture(false, wholeImage), picture(true, wholeImage)), 0)
                            << name << ": drawn as before at full opacity";
                }
}

}  // namespace cantelo

namespace {

// Edits of every property a paint reads of a note: a lyric, marks set and cleared, a
// slur's end dropped and one opened, a note's length and its pitch.
void EditPaintedProperties(NoteAreaWindow& window) {
    auto& tree = window.Notes().tree;
    const auto set = [&](int index, const juce::Identifier& property, const juce::var& value) {
        tree.getChild(index).setProperty(property, value, nullptr);
    };
    set(3, ScoreIds::Lyric, juce::String::fromUTF8("ぬ"));
    set(7, ScoreIds::Breath, true);
    set(10, ScoreIds::Staccato, true);
    set(21, ScoreIds::Accent, false);
    set(2, ScoreIds::SlurStop, false);
    set(24, ScoreIds::SlurStart, true);
    set(25, ScoreIds::SlurStop, true);
    set(25, ScoreIds::Duration, static_cast<int>(tree.getChild(25)[ScoreIds::Duration]) / 2);
    set(11, ScoreIds::PitchStep, (static_cast<int>(tree.getChild(11)[ScoreIds::PitchStep]) + 3) % 12);
    window.Settle();
}

}  // namespace

// What a paint keeps of each note's properties between frames follows every edit: the
// area that painted the song before the edits paints, after them, exactly what it paints
// reading every property from the notes (the shortcuts off).
TEST(NoteAreaPaintFacts, AnAreaThatPaintedBeforeTheEditsShowsWhatReadingTheNotesShows) {
    NoteAreaWindow window;
    Decorate(window);
    const juce::Image before = window.Snapshot();
    EditPaintedProperties(window);
    window.area->repaint();
    window.Settle();
    const juce::Image after = window.Snapshot();

    window.area->SetPaintShortcuts(false);
    window.area->repaint();
    window.Settle();
    const juce::Image expected = window.Snapshot();
    window.area->SetPaintShortcuts(true);

    EXPECT_GT(WorstChannelDifference(before, expected), 0) << "the edits must show";
    EXPECT_EQ(WorstChannelDifference(after, expected), 0);
    NoteAreaWindow::SaveScreenshot(after, "note_area_edited_after_painting");
}
