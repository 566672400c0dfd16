#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>

#include "app/common/ScoreIds.h"
#include "app/document/KeyTrack.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/document/TimeSignatureTrack.h"
#include "app/pianoroll/NoteContextMenu.h"
#include "app/pianoroll/PitchAxis.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/pianoroll/tests/PianoRollFixture.h"

namespace cantelo {

namespace {

using PixelTest = std::function<bool(juce::Colour)>;

bool Near(juce::Colour a, juce::Colour b, int tolerance) {
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

bool Painted(juce::Colour c) {
    return c.getAlpha() > 0;
}

// The inside of a note's bar: its orange to yellow gradient (the outline, the black
// lyric and the phoneme texts around it excluded).
bool BarInside(juce::Colour c) {
    return c.getRed() > 170 && c.getGreen() > 60 && c.getBlue() < 110 && c.getAlpha() == 255;
}

// The run of pixels through (x, y) down a column or along a row that pass the test:
// [first, last + 1); empty when (x, y) itself does not.
juce::Range<int> RunThrough(const juce::Image& image, int x, int y, bool vertical, const PixelTest& test) {
    const auto at = [&](int i) { return vertical ? image.getPixelAt(x, i) : image.getPixelAt(i, y); };
    const int along = vertical ? y : x;
    const int size = vertical ? image.getHeight() : image.getWidth();
    if (along < 0 || along >= size || !test(at(along))) return {};
    int first = along, last = along;
    while (first > 0 && test(at(first - 1))) --first;
    while (last + 1 < size && test(at(last + 1))) ++last;
    return {first, last + 1};
}

// The rows of a column where the colour changes from the pixel above.
std::vector<int> ColourChanges(const juce::Image& image, int x, int from, int to) {
    std::vector<int> changes;
    for (int y = std::max(from, 1); y < std::min(to, image.getHeight()); ++y)
        if (!Near(image.getPixelAt(x, y), image.getPixelAt(x, y - 1), 3)) changes.push_back(y);
    return changes;
}

bool HasNear(const std::vector<int>& values, double target, double tolerance) {
    for (const int v : values)
        if (std::abs(v - target) <= tolerance) return true;
    return false;
}

bool IsBlackKey(int midi) {
    const int pitchClass = midi % 12;
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

std::vector<int> MeasureStarts() {
    std::vector<int> starts;
    for (int clock = 0; clock < kThreeFourClock; clock += 4 * 960) starts.push_back(clock);
    for (int clock = kThreeFourClock; clock <= 68 * kEighth; clock += 3 * 960) starts.push_back(clock);
    return starts;
}

// Checks, on the pixels each layer paints, that the layers show the song at the same
// place for the view in force: every note's bar fills the row of its key on the
// keyboard and on the background (whose band has the colour of the note's degree in
// the key in force), notes on a measure start begin on the measure line, and the
// other track's bars lie in their keys' rows, starting where the notes they
// accompany start in real time (this track slows down, the other keeps its tempo).
struct Checked {
    int notes = 0, blackKeys = 0, measureStarts = 0, harmony = 0, harmonySlower = 0;
    Checked& operator+=(const Checked& o) {
        notes += o.notes, blackKeys += o.blackKeys, measureStarts += o.measureStarts, harmony += o.harmony;
        harmonySlower += o.harmonySlower;
        return *this;
    }
};

Checked ExpectLayersAligned(PianoRollWindow& window, const juce::String& where) {
    SCOPED_TRACE(where.toStdString());
    window.roll->repaint();
    window.keys->repaint();
    PianoRollWindow::Pump(40);
    const juce::Image whole = window.Snapshot();
    NoteLabelSequence& area = *window.area;
    const juce::Image notes = area.createComponentSnapshot(area.getLocalBounds(), true, 1.0f);
    const juce::Image grid =
        window.background->createComponentSnapshot(window.background->getLocalBounds(), true, 1.0f);
    const juce::Image others = window.others->createComponentSnapshot(window.others->getLocalBounds(), true, 1.0f);

    Checked checked;
    EXPECT_EQ(window.keys->getY(), window.roll->getY());
    EXPECT_EQ(window.keys->getHeight(), window.roll->getHeight());
    EXPECT_EQ(window.keys->getRight(), window.roll->getX());
    const PitchAxis axis(window.view.visibleTop, window.view.visibleBottom, window.keys->getHeight());
    const NoteAreaView view = area.View();
    const Score& score = window.own.GetScore();
    const BackgroundScheme& scheme = window.background->GetScheme();
    const std::vector<int> measures = MeasureStarts();
    const juce::Colour measureLine = window.findColour(LookAndFeel_NW::GridLine);

    const auto& entries = area.GetNoteEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const NoteEntry& entry = entries[i];
        const juce::Rectangle<double> r = entry.bounds;
        if (r.getX() < 2 || r.getRight() > area.getWidth() - 2 || r.getY() < 2 || r.getBottom() > area.getHeight() - 2)
            continue;
        SCOPED_TRACE("note " + std::to_string(i));
        ++checked.notes;
        const int clock = entry.note[ScoreIds::Clock];
        const int duration = entry.note[ScoreIds::Duration];
        const int midi = NoteAreaView::KeyOfNote(entry.note);

        // The bar as painted, and the key row it claims.
        const int barColumn = static_cast<int>(std::floor(r.getRight())) - 3;  // left of the outline
        const juce::Range<int> inside =
            RunThrough(notes, barColumn, juce::roundToInt(r.getCentreY()), true, BarInside);
        const juce::Range<int> bar(inside.getStart() - 1, inside.getEnd() + 1);  // with the outline
        EXPECT_NEAR(bar.getStart(), r.getY(), 1.0);
        EXPECT_NEAR(bar.getEnd(), r.getBottom(), 1.0);
        EXPECT_NEAR(axis.RowTop(midi), r.getY(), 0.01);
        EXPECT_NEAR(axis.RowBottom(midi), r.getBottom(), 0.01);

        // A black key fills exactly its row on the keyboard.
        if (IsBlackKey(midi)) {
            ++checked.blackKeys;
            const juce::Range<int> key = RunThrough(whole, 4, juce::roundToInt(r.getCentreY()), true,
                                                    [](juce::Colour c) { return Near(c, juce::Colours::black, 8); });
            EXPECT_NEAR(key.getStart(), bar.getStart(), 1.0) << "black key " << midi;
            EXPECT_NEAR(key.getEnd(), bar.getEnd(), 1.0) << "black key " << midi;
        }

        // The background's row lines frame the bar, and its band has the colour of the
        // note's degree in the key in force, faded outside the recommended range.
        const double bandClock = clock + std::min(duration, kEighth) / 4.0;
        const int bandX = juce::roundToInt(view.ClockToX(bandClock));
        const std::vector<int> changes = ColourChanges(grid, bandX, bar.getStart() - 4, bar.getEnd() + 4);
        EXPECT_TRUE(HasNear(changes, r.getY(), 1.5)) << "no row line at the bar's top";
        EXPECT_TRUE(HasNear(changes, r.getBottom(), 1.5)) << "no row line at the bar's bottom";
        const juce::ValueTree key = score.keyTrack->GetEvent(clock >= kDMajorClock ? 1 : 0);
        const int degree = PianoRollBackground::DegreeOf(
            midi, PianoRollBackground::TonicOffset(key[ScoreIds::Mode], key[ScoreIds::Fifths], true));
        const juce::Colour band = juce::Colour(scheme.majorRow[static_cast<size_t>(degree)])
                                      .interpolatedWith(juce::Colour(scheme.majorFade[static_cast<size_t>(degree)]),
                                                        PianoRollBackground::FadeShare(midi, window.kRecommendedRange));
        EXPECT_TRUE(Near(grid.getPixelAt(bandX, juce::roundToInt(r.getCentreY())), band, 2))
            << "band of degree " << degree << " of MIDI note " << midi;

        // A note on a measure start begins on the measure line.
        if (std::find(measures.begin(), measures.end(), clock) != measures.end()) {
            ++checked.measureStarts;
            const int y = juce::roundToInt(r.getCentreY());
            // Just below the top outline, above the lyric.
            const int barTop = static_cast<int>(std::ceil(r.getY())) + 1;
            const juce::Range<int> inside =
                RunThrough(notes, barColumn, barTop, false, BarInside);
            const juce::Range<int> painted(inside.getStart() - 1, inside.getEnd() + 1);
            juce::Range<int> line;
            for (int x = juce::roundToInt(r.getX()) - 3; x <= juce::roundToInt(r.getX()) + 3 && line.isEmpty(); ++x)
                line = RunThrough(grid, x, y, false, [&](juce::Colour c) { return Near(c, measureLine, 24); });
            EXPECT_FALSE(line.isEmpty()) << "no measure line at clock " << clock;
            EXPECT_NEAR(painted.getStart(), (line.getStart() + line.getEnd()) / 2.0, 1.5) << "clock " << clock;
        }
    }
    EXPECT_GE(checked.notes, 6);

    // The other track's bars: five pixels high in the middle of their keys' rows,
    // beginning where the notes they accompany begin.
    const std::vector<SongNote> harmony = PianoRollWindow::Harmony();
    for (size_t i = 0; i < harmony.size(); ++i) {
        const SongNote& n = harmony[i];
        const double left = view.ClockToX(n.startEighth * kEighth);
        const double right = view.ClockToX((n.startEighth + n.eighths) * kEighth);
        if (left < 2 || right > others.getWidth() - 2 || !axis.IsShownKey(n.midi) || axis.RowTop(n.midi) < 2 ||
            axis.RowBottom(n.midi) > others.getHeight() - 2)
            continue;
        SCOPED_TRACE("harmony note " + std::to_string(i));
        ++checked.harmony;
        if (n.startEighth * kEighth >= kSlowerClock) ++checked.harmonySlower;
        const double rowMiddle = (axis.RowTop(n.midi) + axis.RowBottom(n.midi)) / 2.0;
        const juce::Range<int> bar =
            RunThrough(others, juce::roundToInt((left + right) / 2.0), juce::roundToInt(rowMiddle), true, Painted);
        EXPECT_NEAR(bar.getLength(), 5, 1);
        EXPECT_NEAR((bar.getStart() + bar.getEnd()) / 2.0, rowMiddle, 1.0);
        const bool joinsPrevious = i > 0 && harmony[i - 1].midi == n.midi &&
                                   harmony[i - 1].startEighth + harmony[i - 1].eighths == n.startEighth;
        if (!joinsPrevious) {
            const juce::Range<int> along = RunThrough(others, juce::roundToInt(left) + 3, juce::roundToInt(rowMiddle),
                                                      false, Painted);
            EXPECT_NEAR(along.getStart(), left, 1.0);
        }
    }
    EXPECT_GE(checked.harmony, 3);
    return checked;
}

// The keyboard's hovered row, lit in light grey right of the black keys, is the row
// of the note at the same height.
void ExpectHoveredKeyOnNote(PianoRollWindow& window, int noteIndex) {
    const NoteEntry& entry = window.area->GetNoteEntries()[static_cast<size_t>(noteIndex)];
    const float y = static_cast<float>(entry.bounds.getCentreY());
    window.Move(*window.keys, {window.keys->getWidth() - 10.0f, y});
    PianoRollWindow::Pump(40);
    const juce::Image whole = window.Snapshot();
    const juce::Range<int> lit =
        RunThrough(whole, window.keys->getRight() - 2, juce::roundToInt(y), true,
                   [](juce::Colour c) { return Near(c, juce::Colour(0xffefefefu), 2); });
    EXPECT_NEAR(lit.getStart(), entry.bounds.getY(), 1.0) << "note " << noteIndex;
    EXPECT_NEAR(lit.getEnd(), entry.bounds.getBottom(), 1.0) << "note " << noteIndex;
}

// A see-through layer over a component that counts, for each watched rectangle, the
// paints whose region reached it.
class RepaintProbe : public juce::Component {
public:
    explicit RepaintProbe(juce::Component& over) {
        setInterceptsMouseClicks(false, false);
        setBounds(over.getLocalBounds());
        over.addAndMakeVisible(this);
    }
    ~RepaintProbe() override {
        if (auto* parent = getParentComponent()) parent->removeChildComponent(this);
    }
    void Watch(std::vector<juce::Rectangle<int>> rectangles) {
        watched = std::move(rectangles);
        counts.assign(watched.size(), 0);
    }
    void paint(juce::Graphics& g) override {
        for (size_t i = 0; i < watched.size(); ++i)
            if (g.clipRegionIntersects(watched[i])) ++counts[i];
    }
    std::vector<juce::Rectangle<int>> watched;
    std::vector<int> counts;
};

const char* ModeName(bool dark) {
    return dark ? "dark" : "light";
}

// Every open menu item, by its text.
juce::Component* FindMenuItem(const juce::String& text) {
    std::function<juce::Component*(juce::Component&)> find = [&](juce::Component& parent) -> juce::Component* {
        for (juce::Component* child : parent.getChildren()) {
            if (auto* handler = child->getAccessibilityHandler())
                if (handler->getTitle() == text) return child;
            if (juce::Component* found = find(*child)) return found;
        }
        return nullptr;
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (juce::Component* found = find(*desktop.getComponent(i))) return found;
    return nullptr;
}

// The pointer moved onto a shown menu item through its menu window's peer and left
// there a while, as a submenu needs to open.
void HoverMenuItem(juce::Component& item) {
    juce::ComponentPeer* peer = item.getPeer();
    ASSERT_NE(peer, nullptr);
    const juce::Point<float> centre =
        peer->getComponent().getLocalPoint(&item, item.getLocalBounds().getCentre()).toFloat();
    juce::Desktop::setMousePosition(item.localPointToGlobal(item.getLocalBounds().getCentre()));
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, centre, {}, 1.0f, 0.0f,
                           juce::Time::currentTimeMillis());
    PianoRollWindow::Pump(500);
}

// A click on a shown menu item through its menu window's peer, as the windowing
// system delivers it.
void ClickMenuItem(juce::Component& item) {
    juce::ComponentPeer* peer = item.getPeer();
    ASSERT_NE(peer, nullptr);
    const juce::Point<float> centre =
        peer->getComponent().getLocalPoint(&item, item.getLocalBounds().getCentre()).toFloat();
    juce::Desktop::setMousePosition(item.localPointToGlobal(item.getLocalBounds().getCentre()));
    const juce::int64 now = juce::Time::currentTimeMillis();
    // The menu may take the item at the press and close its window: the release then
    // goes nowhere.
    const juce::Component::SafePointer<juce::Component> window(&peer->getComponent());
    const auto send = [peer, window, centre](juce::ModifierKeys mods, juce::int64 time) {
        if (window == nullptr || window->getPeer() != peer) return;
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, centre, mods, 1.0f, 0.0f, time);
    };
    send(juce::ModifierKeys(), now);
    PianoRollWindow::Pump(400);  // a menu ignores clicks in its first moments
    send(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), now + 500);
    PianoRollWindow::Pump(100);
    send(juce::ModifierKeys(), now + 600);
    PianoRollWindow::Pump(100);
}

}  // namespace

class PianoRollWhole : public testing::TestWithParam<bool> {};

TEST_P(PianoRollWhole, TheSongShowsOnEveryLayerOfTheRoll) {
    PianoRollWindow window(GetParam());
    const auto& entries = window.area->GetNoteEntries();
    ASSERT_EQ(entries.size(), RollSong().size());

    // The track published its notes and tempo, and the other track's notes reach the
    // panel through the shared map: both entries are there.
    const auto snapshot = window.notesMap->GetSnapshot();
    ASSERT_EQ(snapshot.count(window.own.GetTrackId()), 1u);
    ASSERT_EQ(snapshot.count(window.other.GetTrackId()), 1u);
    EXPECT_TRUE(snapshot.at(window.own.GetTrackId()).getChildWithName(ScoreIds::Tempo).isValid());

    // The first notes as the user would see them: one selected, the pointer over a key.
    window.LeftClick(*window.area, entries[3].bounds.getCentre().toFloat());
    PianoRollWindow::Pump(60);
    ASSERT_EQ(window.area->GetSelection().GetSelectedIndices().size(), 1u);
    ExpectHoveredKeyOnNote(window, 3);
    window.Move(*window.keys, {window.keys->getWidth() - 10.0f, static_cast<float>(entries[8].bounds.getCentreY())});
    PianoRollWindow::Pump(40);
    SaveScreenshot(window.Snapshot(), juce::String("piano_roll_whole_") + ModeName(GetParam()));
    ExpectLayersAligned(window, "the first measures");
}

TEST_P(PianoRollWhole, TheHoveredKeyFollowsThePointerOverTheNoteAreaRepaintingOnlyWhatChanges) {
    PianoRollWindow window(GetParam());
    const auto& entries = window.area->GetNoteEntries();
    const NoteEntry& first = entries[3];
    const NoteEntry& second = entries[16];
    ASSERT_NE(RollSong()[3].midi, RollSong()[16].midi);
    const PitchAxis axis(window.view.visibleTop, window.view.visibleBottom, window.keys->getHeight());
    const auto keyStrip = [&](int note) {
        return juce::Rectangle<int>(window.keys->getWidth() - 4, juce::roundToInt(axis.RowTop(note)) + 2, 2,
                                    juce::roundToInt(axis.RowHeight()) - 4);
    };
    const auto column = [&](int x) { return juce::Rectangle<int>(x, 0, 1, window.area->getHeight()); };
    const juce::Point<float> firstAt = first.bounds.getCentre().toFloat();
    const juce::Point<float> secondAt = second.bounds.getCentre().toFloat();

    window.Move(*window.area, firstAt);
    PianoRollWindow::Pump(60);
    ASSERT_EQ(window.keys->GetHoveredKey(), std::optional<int>(RollSong()[3].midi));

    RepaintProbe keysProbe(*window.keys);
    RepaintProbe areaProbe(*window.area);
    PianoRollWindow::Pump(60);
    const int quietRow = axis.TopKey() - 1;
    keysProbe.Watch({keyStrip(RollSong()[3].midi), keyStrip(RollSong()[16].midi), keyStrip(quietRow)});
    // The hover lines at the two snapped clocks (the pointer sits mid-note, the line on
    // the nearest eighth) and a column between them that nothing changes in.
    const int firstLine = juce::roundToInt(window.area->View().ClockToX(
        window.area->PositionToClockPitch(firstAt.x, firstAt.y, true).x));
    const int secondLine = juce::roundToInt(window.area->View().ClockToX(
        window.area->PositionToClockPitch(secondAt.x, secondAt.y, true).x));
    ASSERT_GT(secondLine - firstLine, 40);
    areaProbe.Watch({column(firstLine), column(secondLine), column((firstLine + secondLine) / 2)});

    window.Move(*window.area, secondAt);
    PianoRollWindow::Pump(60);
    EXPECT_EQ(window.keys->GetHoveredKey(), std::optional<int>(RollSong()[16].midi));
    EXPECT_GE(keysProbe.counts[0], 1) << "the key left";
    EXPECT_GE(keysProbe.counts[1], 1) << "the key reached";
    EXPECT_EQ(keysProbe.counts[2], 0) << "a key far from both";
    EXPECT_GE(areaProbe.counts[0], 1) << "the old hover line";
    EXPECT_GE(areaProbe.counts[1], 1) << "the new hover line";
    EXPECT_EQ(areaProbe.counts[2], 0) << "the roll between them";

    // What the user sees: the key of the note under the pointer lit and named.
    const juce::Image whole = window.Snapshot();
    const juce::Range<int> lit =
        RunThrough(whole, window.keys->getRight() - 2, juce::roundToInt(window.getLocalPoint(window.area, secondAt).y),
                   true, [](juce::Colour c) { return Near(c, juce::Colour(0xffefefefu), 2); });
    EXPECT_NEAR(lit.getStart(), window.getLocalPoint(window.area, second.bounds.getTopLeft().toFloat()).y, 1.0);
    EXPECT_NEAR(lit.getEnd(), window.getLocalPoint(window.area, second.bounds.getBottomLeft().toFloat()).y, 1.0);
    SaveScreenshot(whole, juce::String("piano_roll_hover_") + ModeName(GetParam()));

    // Over the batch lyric panel, no key is lit.
    window.ShowLyricPanel();
    PianoRollWindow::Pump(60);
    window.Move(*window.lyrics, window.lyrics->getLocalBounds().getCentre().toFloat());
    PianoRollWindow::Pump(60);
    EXPECT_EQ(window.keys->GetHoveredKey(), std::nullopt);
}

TEST_P(PianoRollWhole, LyricsOfEveryLanguageAreSetInTheInterfaceFont) {
    PianoRollWindow window(GetParam());
    // Japanese, Korean, Mandarin and English lyrics on the first notes.
    const char* const lyrics[] = {u8"さ", u8"ガ", u8"아", u8"랑", u8"茉", u8"莉", u8"花", "twin", "kle", "star"};
    NoteTrack& notes = window.own.GetScore().noteTrack;
    std::vector<int> indices;
    std::vector<juce::ValueTree> changed;
    for (int i = 0; i < static_cast<int>(std::size(lyrics)); ++i) {
        indices.push_back(i);
        changed.push_back(notes.GetEvent(i).setProperty(ScoreIds::Lyric, juce::String::fromUTF8(lyrics[i]), nullptr));
    }
    ASSERT_TRUE(notes.ReplaceMany(indices, changed, nullptr));
    window.area->RebuildNotes();
    window.area->repaint();
    PianoRollWindow::Pump(60);
    EXPECT_EQ(juce::Font(12.0f).getTypefacePtr()->getName(), "Noto Sans CJK JP");
    SaveScreenshot(window.Snapshot(), juce::String("piano_roll_lyrics_") + ModeName(GetParam()));
}

TEST_P(PianoRollWhole, TheLayersStayAlignedWhileTheViewScrollsAndZooms) {
    PianoRollWindow window(GetParam());
    Checked checked = ExpectLayersAligned(window, "start");

    // Two measures on, across the time-signature change.
    window.ScrollBy(2 * 3840, 0.0);
    checked += ExpectLayersAligned(window, "scrolled right");
    // Four rows up, then down past the song's lowest notes.
    window.ScrollBy(0.0, -0.04);
    checked += ExpectLayersAligned(window, "scrolled up");
    window.ScrollBy(0.0, 0.09);
    checked += ExpectLayersAligned(window, "scrolled down");
    // Zoomed in on the key change: rows of 50 pixels, an eighth of 96 pixels.
    window.SetView(kDMajorClock - 4 * kEighth, kDMajorClock + 12 * kEighth, -0.12, 0.06);
    checked += ExpectLayersAligned(window, "zoomed in");
    ExpectHoveredKeyOnNote(window, 22);
    SaveScreenshot(window.Snapshot(), juce::String("piano_roll_zoomed_in_") + ModeName(GetParam()));
    // Zoomed out to the whole song and a wider pitch range.
    window.SetView(0, 68 * kEighth + 960, -0.25, 0.17);
    checked += ExpectLayersAligned(window, "zoomed out");
    SaveScreenshot(window.Snapshot(), juce::String("piano_roll_zoomed_out_") + ModeName(GetParam()));

    // The note area asks to scroll when stepping to a note out of view; the other
    // layers follow.
    window.SetView(0, 12000, -0.18, 0.12);
    window.area->GetSelection().ClearSelection();
    window.area->GetSelection().SelectNotes(16, true);
    window.area->SelectAdjacentNote(true);
    PianoRollWindow::Pump(40);
    EXPECT_GT(window.view.visibleStartClock, 0);
    checked += ExpectLayersAligned(window, "revealed by the note area");
    // Every kind of check met notes somewhere on the way.
    EXPECT_GE(checked.notes, 60);
    EXPECT_GE(checked.blackKeys, 6);
    EXPECT_GE(checked.measureStarts, 10);
    EXPECT_GE(checked.harmony, 40);
    EXPECT_GE(checked.harmonySlower, 4) << "the other track's notes after this track slows down";
}

TEST_P(PianoRollWhole, ZoomedFarOutTheGridImageShowsWhatPaintingTheGridShows) {
    PianoRollWindow window(GetParam());
    // 400 bars: beat lines about a pixel apart behind the song.
    window.SetView(0, 400 * 3840, -0.3, 0.3);
    const auto snapshotAt = [&](float scale) { return window.createComponentSnapshot(window.getLocalBounds(), true, scale); };
    for (const float scale : {1.0f, 2.0f}) {
        window.background->SetGridCached(false);
        const juce::Image painted = snapshotAt(scale);
        window.background->SetGridCached(true);
        const int imagePaints = window.background->GetGridImagePaints();
        // Painted straight the first time, into the image the second, copied from it after.
        const juce::Image first = snapshotAt(scale);
        const juce::Image second = snapshotAt(scale);
        const juce::Image again = snapshotAt(scale);
        EXPECT_EQ(window.background->GetGridImagePaints(), imagePaints + 1) << scale;
        int differing = 0;
        for (int y = 0; y < painted.getHeight(); ++y)
            for (int x = 0; x < painted.getWidth(); ++x)
                differing += (painted.getPixelAt(x, y) != first.getPixelAt(x, y)) +
                             (painted.getPixelAt(x, y) != second.getPixelAt(x, y)) +
                             (painted.getPixelAt(x, y) != again.getPixelAt(x, y));
        EXPECT_EQ(differing, 0) << scale;
        if (scale == 1.0f) SaveScreenshot(again, juce::String("piano_roll_400_bars_") + ModeName(GetParam()));
    }
}

TEST_P(PianoRollWhole, TheKeysAndTheQuantiseGridReachTheLayersTheyShareTheViewWith) {
    PianoRollWindow window(GetParam());
    PianoKeys& keys = *window.keys;
    const PitchAxis axis(window.view.visibleTop, window.view.visibleBottom, keys.getHeight());
    const auto rowMiddle = [&](int midi) {
        return juce::Point<float>(keys.getWidth() - 10.0f, static_cast<float>(axis.RowTop(midi) + axis.RowHeight() / 2));
    };

    // A double-click on a key selects the notes of its pitch in the note area.
    window.DoubleClick(keys, rowMiddle(69));
    PianoRollWindow::Pump(40);
    std::vector<int> a4;
    for (size_t i = 0; i < RollSong().size(); ++i)
        if (RollSong()[i].midi == 69) a4.push_back(static_cast<int>(i));
    std::vector<int> selected = window.area->GetSelection().GetSelectedIndices();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, a4);

    // Outside the voice's range the key says so; inside it does not.
    window.Move(keys, rowMiddle(PianoRollWindow::kRecommendedRange.getStart() - 1));
    EXPECT_EQ(keys.getTooltip(), "This note is outside the recommended range for the selected voice library.");
    window.Move(keys, rowMiddle(PianoRollWindow::kRecommendedRange.getStart()));
    EXPECT_EQ(keys.getTooltip(), "");
    window.Move(keys, rowMiddle(PianoRollWindow::kRecommendedRange.getEnd() + 1));
    EXPECT_FALSE(keys.getTooltip().isEmpty());

    // The quantise grid chosen in the control panel: lines at every sixteenth appear in
    // the background where there were none, and the note area snaps to them.
    const NoteAreaView view = window.area->View();
    const int y = juce::roundToInt(axis.RowTop(80) + axis.RowHeight() / 2);
    const auto lineNear = [&](double clock) {
        const juce::Image grid =
            window.background->createComponentSnapshot(window.background->getLocalBounds(), true, 1.0f);
        const int x = juce::roundToInt(view.ClockToX(clock));
        for (int dx = -1; dx <= 1; ++dx)
            if (!Near(grid.getPixelAt(x + dx, y), grid.getPixelAt(x + 6, y), 3)) return true;
        return false;
    };
    EXPECT_FALSE(lineNear(3 * 240));
    EXPECT_TRUE(lineNear(2 * 240));
    window.control.SetQuantize(7);
    EXPECT_EQ(window.background->GetQuantisationTicks(), 240);
    EXPECT_TRUE(lineNear(3 * 240));
    EXPECT_EQ(window.area->View().quantize, 240);
}

TEST_P(PianoRollWhole, ARightClickOpensTheNoteMenuWhoseCommandOpensTheBatchLyricPanel) {
    PianoRollWindow window(GetParam());
    NoteLabelSequence& area = *window.area;
    const auto centre = [&](int i) { return area.GetNoteEntries()[static_cast<size_t>(i)].bounds.getCentre().toFloat(); };

    // The slurred pair selected by clicks, then a right click on it.
    window.LeftClick(area, centre(10));
    window.Move(area, centre(11));
    window.Press(area, centre(11), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                                      juce::ModifierKeys::commandModifier));
    window.Release(area, centre(11));
    PianoRollWindow::Pump(60);
    ASSERT_EQ(area.GetSelection().GetSelectedIndices().size(), 2u);
    window.RightClick(area, centre(10));
    PianoRollWindow::Pump(200);
    EXPECT_NE(FindMenuItem("Unset Slur"), nullptr) << "the selection starts and ends a slur";
    EXPECT_NE(FindMenuItem("Articulation"), nullptr);
    juce::Component* expressions = FindMenuItem("Singing Expression");
    ASSERT_NE(expressions, nullptr);
    bool menuShown = false;
    SaveScreenshot(window.SnapshotWithMenus(&menuShown), juce::String("piano_roll_note_menu_") + ModeName(GetParam()));
    EXPECT_TRUE(menuShown);

    // The expressions the voice offers, in a submenu that opens under the pointer.
    HoverMenuItem(*expressions);
    EXPECT_NE(FindMenuItem("Soft"), nullptr);
    EXPECT_NE(FindMenuItem("Falsetto"), nullptr);
    EXPECT_EQ(FindMenuItem("Whisper"), nullptr) << "neither offered nor on a selected note";
    SaveScreenshot(window.SnapshotWithMenus(),
                   juce::String("piano_roll_note_menu_expressions_") + ModeName(GetParam()));
    juce::Component* batch = FindMenuItem("Batch lyric entry");
    ASSERT_NE(batch, nullptr);

    // Choosing "Batch lyric entry" runs the command, which opens the panel beside the
    // roll; the roll narrows and its layers still line up.
    ClickMenuItem(*batch);
    PianoRollWindow::Pump(100);
    EXPECT_TRUE(window.performed.contains(SongEditorCommandIDs::BatchLyricEntry));
    ASSERT_TRUE(window.IsLyricPanelShown());
    EXPECT_EQ(window.lyrics->getRight(), PianoRollWindow::kWidth);
    EXPECT_EQ(window.roll->getRight(), window.lyrics->getX());
    EXPECT_EQ(window.lyrics->GetStartTextLabel().getText(),
              "Set lyrics to start from the selected note.\n(Up to 23 notes)");
    ExpectLayersAligned(window, "beside the batch lyric panel");

    // Lyrics typed into the panel and sent with "Update" land on the selected notes on.
    window.lyrics->GetLyricField().setText(juce::String::fromUTF8("ゆ め に"), false);
    window.LeftClick(window.lyrics->GetUpdateButton(), window.lyrics->GetUpdateButton().getLocalBounds().getCentre().toFloat());
    PianoRollWindow::Pump(60);
    const NoteTrack& notes = window.own.GetScore().noteTrack;
    EXPECT_EQ(notes.GetEvent(10)[ScoreIds::Lyric].toString(), juce::String::fromUTF8("ゆ"));
    EXPECT_EQ(notes.GetEvent(11)[ScoreIds::Lyric].toString(), juce::String::fromUTF8("め"));
    EXPECT_EQ(notes.GetEvent(12)[ScoreIds::Lyric].toString(), juce::String::fromUTF8("に"));
    SaveScreenshot(window.Snapshot(), juce::String("piano_roll_batch_lyrics_") + ModeName(GetParam()));

    // A right click on empty roll space opens the general menu.
    window.RightClick(area, {area.getWidth() - 20.0f, 20.0f});
    PianoRollWindow::Pump(200);
    EXPECT_NE(FindMenuItem("Selection Tool"), nullptr);
    SaveScreenshot(window.SnapshotWithMenus(), juce::String("piano_roll_general_menu_") + ModeName(GetParam()));
    juce::PopupMenu::dismissAllActiveMenus();
    PianoRollWindow::Pump(60);
}

INSTANTIATE_TEST_SUITE_P(BothColourModes, PianoRollWhole, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace cantelo
