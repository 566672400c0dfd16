#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <random>

#include "app/common/ScoreIds.h"
#include "app/document/ExpressionSymbols.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/look/tests/ImageProbe.h"
#include "app/pianoroll/tests/PianoRollFixture.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

constexpr int kCrowdNotes = 1500;
constexpr int kCrowdStart = 80 * kEighth;  // after the roll song
constexpr int kBarTicks = 8 * kEighth;

// Lyrics of every width: kana, hangul, hanzi, Latin that fits a narrow note only in part,
// a lone space, a wide capital; some with phonemes the user set, valid and not.
const char* const kCrowdLyrics[] = {"さ", "twin", "아", "花", "kle", " ", "W", "star", "ら", "ah", "た[t,a]", "す[xx]"};
constexpr int kCrowdLyricCount = static_cast<int>(std::size(kCrowdLyrics));
const juce::Identifier kCrowdExpressions[] = {FindSpecialSymbolIdentifier("Soft"),
                                              FindSpecialSymbolIdentifier("Whisper"),
                                              FindSpecialSymbolIdentifier("Falsetto")};

// The roll song followed by 1,500 short notes carrying every mark, slurs and one to three
// singing expressions (offered by the voice or not), a stretch of them selected.
void Crowd(PianoRollWindow& window) {
    Score& score = window.own.GetScore();
    for (int i = 0; i < kCrowdNotes; ++i) {
        const int duration = (1 + i % 3) * kEighth / 2;
        juce::ValueTree note =
            NoteTrack::MakeEvent(kCrowdStart + i * kEighth, duration, kCrowdLyrics[i % kCrowdLyricCount],
                                 40 + (i * 7) % 40, 0, 3, i % 5 == 0, i % 7 == 0, i % 4 == 1, 1, false);
        if (i % 16 == 0) note.setProperty(ScoreIds::SlurStart, true, nullptr);
        if (i % 16 == 5) note.setProperty(ScoreIds::SlurStop, true, nullptr);
        for (int e = 0; e < 3; ++e)
            if ((i + e) % (3 + e) == 0) note.setProperty(kCrowdExpressions[e], true, nullptr);
        score.noteTrack.Add(note, nullptr);
    }
    PianoRollWindow::Pump(40);
    window.area->CollectiveSelectedRangeChanged(kCrowdStart + 200 * kEighth, kCrowdStart + 260 * kEighth);
}

// The window painted at a display scale into a picture, within a clip of one or more
// rectangles (empty for the whole window).
juce::Image Picture(PianoRollWindow& window, int scale, const juce::RectangleList<int>& clip) {
    juce::Image image(juce::Image::ARGB, window.getWidth() * scale, window.getHeight() * scale, true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
    if (!clip.isEmpty()) g.reduceClipRegion(clip);
    window.paintEntireComponent(g, true);
    return image;
}

juce::RectangleList<int> ClipOf(std::initializer_list<juce::Rectangle<int>> rectangles) {
    juce::RectangleList<int> clip;
    for (const auto& r : rectangles) clip.addWithoutMerging(r);
    return clip;
}

// The largest difference of one colour channel between two pictures of one size.
int WorstChannelDifference(const juce::Image& a, const juce::Image& b) {
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const juce::PixelARGB p = da.getPixelColour(x, y).getPixelARGB(),
                                  q = db.getPixelColour(x, y).getPixelARGB();
            worst = std::max({worst, std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                              std::abs(p.getBlue() - q.getBlue()), std::abs(p.getAlpha() - q.getAlpha())});
        }
    return worst;
}

struct CrowdView {
    const char* name;
    int bars;  // 0: the whole song over the whole pitch range
};

class PianoRollCrowded : public testing::TestWithParam<bool> {};

// However closely the notes crowd, the note area's cheaper drawing paints what drawing
// every shape and text straight through juce::Graphics paints: the whole window and
// partial repaints (a strip, the two strips a hover move repaints, rectangles that cut
// marks and badges at their edges), enabled or not, on ordinary and double-density
// displays, to the bit.
TEST_P(PianoRollCrowded, CheaperDrawingPaintsWhatDrawingEveryShapePaints) {
    PianoRollWindow window(GetParam());
    Crowd(window);
    // The grid is painted straight in both pictures: only the note area's drawing differs.
    window.background->SetGridCached(false);
    const int songEnd = kCrowdStart + kCrowdNotes * kEighth;
    const CrowdView views[] = {{"the whole song", 0}, {"40 bars", 40}, {"12 bars", 12}, {"3 bars", 3}};
    const juce::RectangleList<int> clips[] = {
        {},
        ClipOf({{517, 0, 23, 900}}),
        ClipOf({{700, 0, 4, 900}, {713, 0, 4, 900}}),
        ClipOf({{300, 113, 37, 291}, {351, 500, 90, 57}, {1003, 0, 1, 900}}),
    };
    for (const auto& view : views) {
        if (view.bars == 0) {
            window.SetView(0, songEnd, -0.5, 0.5);
        } else {
            const int start = kCrowdStart + 190 * kEighth;
            window.SetView(start, start + view.bars * kBarTicks, -0.3, 0.2);
        }
        PianoRollWindow::Pump(20);
        for (const bool enabled : {true, false}) {
            window.area->setEnabled(enabled);
            for (const int scale : {1, 2})
                for (const auto& clip : clips) {
                    window.area->SetPaintShortcuts(false);
                    const juce::Image plain = Picture(window, scale, clip);
                    window.area->SetPaintShortcuts(true);
                    const juce::Image cheaper = Picture(window, scale, clip);
                    EXPECT_EQ(ImageProbe::DifferingStoredPixels(plain, cheaper), 0)
                        << view.name << (enabled ? ", enabled" : ", disabled") << ", scale " << scale << ", "
                        << clip.getNumRectangles() << " clip rectangles";
                    if (scale == 1 && enabled && clip.isEmpty())
                        SaveScreenshot(cheaper, juce::String("piano_roll_crowded_") + juce::String(view.bars) +
                                                    "_bars_" + (GetParam() ? "dark" : "light"));
                }
        }
    }
}

// Notes at random places, lengths and pitches, overlapping one another, with random marks,
// slurs, lyrics and expressions (offered by the voice or not): the cheaper drawing paints
// what drawing every shape and text straight paints, zoomed out and in, on ordinary and
// double-density displays, whole and in a strip.
TEST_P(PianoRollCrowded, RandomNotesPaintAsDrawingEveryShapePaints) {
    PianoRollWindow window(GetParam());
    Score& score = window.own.GetScore();
    std::mt19937 random(GetParam() ? 98 : 99);
    std::uniform_int_distribution<int> clock(0, 600 * kEighth), length(1, 6 * kEighth), key(40, 80), oneIn(0, 5);
    for (int i = 0; i < 900; ++i) {
        juce::ValueTree note = NoteTrack::MakeEvent(
            kCrowdStart + clock(random), length(random),
            kCrowdLyrics[static_cast<size_t>(oneIn(random) * 2) % std::size(kCrowdLyrics)], key(random), 0, 3,
            oneIn(random) == 0, oneIn(random) == 0, oneIn(random) == 0, 1, false);
        if (oneIn(random) == 0) note.setProperty(ScoreIds::SlurStart, true, nullptr);
        if (oneIn(random) == 0) note.setProperty(ScoreIds::SlurStop, true, nullptr);
        for (const auto& expression : kCrowdExpressions)
            if (oneIn(random) < 2) note.setProperty(expression, true, nullptr);
        score.noteTrack.Add(note, nullptr);
    }
    PianoRollWindow::Pump(40);
    window.background->SetGridCached(false);
    const int views[][2] = {{0, kCrowdStart + 610 * kEighth},
                            {kCrowdStart + 100 * kEighth, kCrowdStart + 180 * kEighth}};
    for (const auto& view : views) {
        window.SetView(view[0], view[1], -0.3, 0.3);
        PianoRollWindow::Pump(20);
        for (const int scale : {1, 2})
            for (const auto& clip : {juce::RectangleList<int>{}, ClipOf({{400, 0, 61, 900}})}) {
                window.area->SetPaintShortcuts(false);
                const juce::Image plain = Picture(window, scale, clip);
                window.area->SetPaintShortcuts(true);
                EXPECT_EQ(ImageProbe::DifferingStoredPixels(plain, Picture(window, scale, clip)), 0)
                    << "from " << view[0] << ", scale " << scale << ", " << clip.getNumRectangles()
                    << " clip rectangles";
            }
    }
}

// Zoomed out to rows under five pixels, a note's lyric is set below the note, and its
// glyphs reach further: repaints of strips under the notes, missing the notes themselves,
// still show those glyphs as drawing every shape does.
TEST_P(PianoRollCrowded, LyricsSetPastTheirNotesShowInStripsThatMissTheNotes) {
    PianoRollWindow window(GetParam());
    Crowd(window);
    window.background->SetGridCached(false);
    const int start = kCrowdStart + 190 * kEighth;
    window.SetView(start, start + 8 * kBarTicks, -1.0, 1.0);
    PianoRollWindow::Pump(20);
    ASSERT_LT(window.area->View().RowHeight(), 5.0);
    juce::RectangleList<int> strips;
    for (const auto& entry : window.area->GetNoteEntries()) {
        const auto note = window.getLocalArea(window.area, entry.bounds.toFloat()).getSmallestIntegerContainer();
        if (window.getLocalBounds().contains(note))
            strips.addWithoutMerging(note.withY(note.getBottom()).withHeight(4));
    }
    ASSERT_GT(strips.getNumRectangles(), 20);
    for (const int scale : {1, 2}) {
        window.area->SetPaintShortcuts(false);
        const juce::Image plain = Picture(window, scale, strips);
        window.area->SetPaintShortcuts(true);
        EXPECT_EQ(ImageProbe::DifferingStoredPixels(plain, Picture(window, scale, strips)), 0) << scale;
    }
}

// While the view moves every paint shows a new grid, painted straight; painted a second
// time unchanged, the grid goes into an image that later paints copy. The image is painted
// at its own origin, where a line's edge can round to another 256th of a pixel than at the
// component's place on the screen: the two differ by at most one level of a channel.
TEST_P(PianoRollCrowded, AGridPaintedTwiceUnchangedIsCopiedFromAnImageAfterwards) {
    PianoRollWindow window(GetParam());
    Crowd(window);
    for (const int scale : {1, 2}) {
        window.SetView(0, kCrowdStart + kCrowdNotes * kEighth - scale * kEighth, -0.5, 0.5);
        const int imagePaints = window.background->GetGridImagePaints();
        const juce::Image straight = Picture(window, scale, {});
        EXPECT_EQ(window.background->GetGridImagePaints(), imagePaints) << scale;
        const juce::Image fromImage = Picture(window, scale, {});
        const juce::Image again = Picture(window, scale, {});
        EXPECT_EQ(window.background->GetGridImagePaints(), imagePaints + 1) << scale;
        EXPECT_EQ(ImageProbe::DifferingStoredPixels(fromImage, again), 0) << scale;
        EXPECT_LE(WorstChannelDifference(straight, fromImage), 1) << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(BothColourModes, PianoRollCrowded, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace

}  // namespace cantelo
