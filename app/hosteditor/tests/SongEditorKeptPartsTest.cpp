#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "app/songview/GlobalParamComponent.h"
#include "app/songview/GlobalParameterPanel.h"
#include "app/songview/MainPanel.h"
#include "app/songview/SingerControlPanel.h"
#include "app/hosteditor/tests/SongEditorWindow.h"
#include "app/look/LayerImageCache.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/pianoroll/NoteLabelSequence.h"

namespace cantelo {

namespace {

using Content = SingerPluginContent;

// The whole editor painted as the screen reaches it at a display scale, with the parts'
// kept images or every part painted straight.
juce::Image PaintedEditor(SingerEditor& editor, float scale, bool kept) {
    LayerImageCache::SetCachingEnabled(kept);
    juce::Image image(juce::Image::ARGB, juce::roundToInt(editor.getWidth() * scale),
                      juce::roundToInt(editor.getHeight() * scale), true);
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        editor.paintEntireComponent(g, false);
    }
    LayerImageCache::SetCachingEnabled(true);
    return image;
}

// Pixels that differ at all, outside an area left out (in the images' pixels).
int DifferingPixelsOf(const juce::Image& a, const juce::Image& b, const juce::Rectangle<int>& leftOut) {
    const juce::Image::BitmapData p(a, juce::Image::BitmapData::readOnly), q(b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y) {
        const bool crossesLeftOut = y >= leftOut.getY() && y < leftOut.getBottom();
        const auto* rowA = reinterpret_cast<const juce::uint32*>(p.getLinePointer(y));
        const auto* rowB = reinterpret_cast<const juce::uint32*>(q.getLinePointer(y));
        if (std::memcmp(rowA, rowB, static_cast<size_t>(a.getWidth()) * 4) == 0) continue;
        for (int x = 0; x < a.getWidth(); ++x)
            if (!(crossesLeftOut && x >= leftOut.getX() && x < leftOut.getRight())) count += rowA[x] != rowB[x] ? 1 : 0;
    }
    return count;
}

// Pixels inside an area (in the images' pixels) further apart than a level in any
// channel. A strip repainted across a note's outline (the hover line gone) rounds its
// edge rows a level apart at the strip's left edge, as the renderer's own outline does
// under a clip that cuts it; a stale shade or line is far more.
int PixelsApartWithin(const juce::Image& a, const juce::Image& b, const juce::Rectangle<int>& area) {
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) {
            const juce::PixelARGB p = a.getPixelAt(x, y).getPixelARGB(), q = b.getPixelAt(x, y).getPixelARGB();
            const bool apart = std::abs(p.getRed() - q.getRed()) > 1 || std::abs(p.getGreen() - q.getGreen()) > 1 ||
                               std::abs(p.getBlue() - q.getBlue()) > 1 || std::abs(p.getAlpha() - q.getAlpha()) > 1;
            count += apart ? 1 : 0;
        }
    return count;
}

// Puts the display's own pointer beside the window. What a component shows while the
// mouse is over it can depend on where the display says the pointer is, and the test
// before may have left it over one of this window's buttons, which the moves sent here
// never reach.
void PointerOffWindow(SongEditorWindow& window) {
    juce::Desktop::setMousePosition(window.getScreenBounds().getTopLeft() - juce::Point<int>(10, 10));
    SongEditorWindow::Pump(30);
}

struct KeptPartsChange {
    const char* what;
    std::function<void(SongEditorWindow&, Content&)> change;
};

}  // namespace

// The parts around the main panel keep their pixels between frames: every frame, after
// each kind of change they show, is the frame painting every part straight gives, around
// the main panel exactly, and within it to a level.
TEST(SongEditorKeptParts, EveryFrameShowsExactlyWhatPaintingEveryPartStraightShows) {
    const KeptPartsChange changes[] = {
        {"settled", [](SongEditorWindow&, Content&) {}},
        {"the main panel moved by a tick",
         [](SongEditorWindow&, Content& c) {
             auto& bar = c.GetMainPanel().GetHorizontalScrollBar();
             bar.setCurrentRangeStart(bar.getCurrentRangeStart() + 1.0, juce::sendNotificationSync);
         }},
        {"the mouse over a panel button",
         [](SongEditorWindow& w, Content& c) { w.MouseMove(c.GetPanelButton(Content::KeyButton)); }},
        {"the mouse over an edit tool",
         [](SongEditorWindow& w, Content& c) { w.MouseMove(c.GetControlPanel().GetEditToolBar().GetButton(2)); }},
        {"a lane's button clicked off",
         [](SongEditorWindow& w, Content& c) { w.Click(c.GetPanelButton(Content::TempoButton)); }},
        {"the mouse gone", [](SongEditorWindow& w, Content&) { w.MouseAway(); }},
        {"a global parameter moved",
         [](SongEditorWindow&, Content& c) {
             c.GetGlobalParameterPanel().GetContent()->GetParameterRow(0).GetSlider().setValue(
                 0.37, juce::sendNotificationSync);
         }},
        {"lyrics typed", [](SongEditorWindow&, Content& c) { c.GetLyricEditor().GetLyricField().setText("la la la", true); }},
        {"notes selected",
         [](SongEditorWindow&, Content& c) {
             NoteLabelSequence& notes = c.GetMainPanel().GetNoteArea();
             for (const int index : {1, 2}) notes.SetNoteSelected(index, true);
             notes.GetSelection().NotifyListeners();
         }},
        {"another edit tool", [](SongEditorWindow&, Content& c) { c.GetControlPanel().GetEditToolBar().SetCurrentTool(3); }},
        {"the tempo text edited", [](SongEditorWindow&, Content& c) { c.GetControlPanel().GetTempoText().setText("93.00", juce::sendNotificationSync); }},
        {"the column narrowed to its simplified bar", [](SongEditorWindow&, Content& c) { c.getParentComponent()->setSize(700, 600); }},
    };
    for (const bool dark : {true, false})
        for (const float scale : {1.0f, 1.5f, 2.0f}) {
            SCOPED_TRACE(juce::String(dark ? "dark, " : "light, ") + juce::String(scale) + "x");
            SongEditorWindow window(MakeStandInSongTrack(), 1600, 900 + SongEditorWindow::kStatusBarHeight, dark);
            PointerOffWindow(window);
            Content& content = window.Content();
            for (int button = 0; button < Content::kNumPanelButtons; ++button)
                content.GetPanelButton(button).setToggleState(true, juce::sendNotificationSync);
            window.Pump(50);
            PaintedEditor(window.Editor(), scale, true);
            for (const KeptPartsChange& c : changes) {
                SCOPED_TRACE(c.what);
                c.change(window, content);
                window.Pump(20);
                const juce::Image kept = PaintedEditor(window.Editor(), scale, true);
                const auto mainPanel =
                    (content.GetMainPanel().getBounds().toFloat() * scale).getSmallestIntegerContainer();
                const juce::Image straight = PaintedEditor(window.Editor(), scale, false);
                EXPECT_EQ(DifferingPixelsOf(kept, straight, mainPanel), 0);
                EXPECT_EQ(PixelsApartWithin(kept, straight, mainPanel.getIntersection(kept.getBounds())), 0);
                // A second frame copies what the first kept.
                EXPECT_EQ(DifferingPixelsOf(PaintedEditor(window.Editor(), scale, true), kept, mainPanel), 0);
            }
        }
}

// A selection changed without a repaint from whoever changed it (the shade of a
// selected note is the note area's to show): the main panel's kept frame shows the
// selected notes' shade, as painting it straight does.
TEST(SongEditorKeptParts, NotesSelectedShowTheirShadeInTheMainPanelsNextFrame) {
    for (const bool dark : {true, false})
        for (const float scale : {1.0f, 1.5f, 2.0f}) {
            SCOPED_TRACE(juce::String(dark ? "dark, " : "light, ") + juce::String(scale) + "x");
            SongEditorWindow window(MakeStandInSongTrack(), 1600, 900 + SongEditorWindow::kStatusBarHeight, dark);
            PointerOffWindow(window);
            Content& content = window.Content();
            window.Pump(50);
            const juce::Image unselected = PaintedEditor(window.Editor(), scale, true);
            NoteLabelSequence& notes = content.GetMainPanel().GetNoteArea();
            for (const int index : {1, 2}) notes.SetNoteSelected(index, true);
            notes.GetSelection().NotifyListeners();
            window.Pump(20);
            const juce::Image kept = PaintedEditor(window.Editor(), scale, true);
            const juce::Image straight = PaintedEditor(window.Editor(), scale, false);
            EXPECT_GT(DifferingPixelsOf(straight, unselected, {}), 0);
            EXPECT_EQ(DifferingPixelsOf(kept, straight, {}), 0);
        }
}

// At a whole scale the parts copy their kept pixels: a frame of the settled editor paints
// none of them again.
TEST(SongEditorKeptParts, ASettledFramePaintsNoPartAgain) {
    SongEditorWindow window(MakeStandInSongTrack(), 1600, 900 + SongEditorWindow::kStatusBarHeight);
    Content& content = window.Content();
    window.Pump(50);
    PaintedEditor(window.Editor(), 2.0f, true);
    auto* cache = LayerImageCache::Of(content.GetControlPanel());
    ASSERT_NE(cache, nullptr);
    const int paints = cache->GetImagePaints();
    EXPECT_GT(paints, 0);
    PaintedEditor(window.Editor(), 2.0f, true);
    EXPECT_EQ(cache->GetImagePaints(), paints);
}

}  // namespace cantelo
