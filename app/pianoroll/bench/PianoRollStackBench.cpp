#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/common/ScoreIds.h"
#include "app/document/AllTrackNotesMap.h"
#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
#include "app/look/LayerImageCache.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/OtherTrackNotesPanel.h"
#include "app/pianoroll/PianoKeys.h"
#include "app/pianoroll/PianoRollBackground.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

using namespace cantelo;

namespace {

constexpr int kNotes = 2000;
constexpr int kNoteTicks = 480;
constexpr int kBarTicks = 4 * kNoteTicks;
constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kKeysWidth = 90;

const char* const kStackLyrics[] = {"さ", "く", "ら", "や", "よ", "い", "の", "そ"};
const char* const kExpressions[] = {"SpecialSymbolFalsetto", "SpecialSymbolBreathy"};

// The main panel that holds the stack: it paints the editor's background beneath the
// layers and keeps its pixels between frames.
class StackPanel : public juce::Component {
public:
    StackPanel() {
        setOpaque(true);
        LayerImageCache::Attach(*this);
    }
    void paint(juce::Graphics& g) override { g.fillAll(findColour(LookAndFeel_NW::Background)); }
};

juce::ValueTree PublishedNotes(const Score& score) {
    juce::ValueTree notes("OtherNotes");
    notes.appendChild(score.noteTrack.tree.createCopy(), nullptr);
    notes.appendChild(score.tempoTrack->tree.createCopy(), nullptr);
    return notes;
}

// The piano roll as the song editor stacks it, 1,600 x 900: the keys, and over the
// background the other track's notes and the note area of a 2,000-note song whose
// notes carry marks, slurs and expression badges.
struct RollStack {
    RollStack() : look(true), own(nullptr, true), other(nullptr, true) {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        for (int i = 0; i < kNotes; ++i) {
            juce::ValueTree note = NoteTrack::MakeEvent(i * kNoteTicks, kNoteTicks, kStackLyrics[i % 8],
                                                        55 + (i * 7) % 24, 0, 3, i % 5 == 0, i % 7 == 0, false, 1, false);
            if (i % 16 == 0) note.setProperty(ScoreIds::SlurStart, true, nullptr);
            if (i % 16 == 3) note.setProperty(ScoreIds::SlurStop, true, nullptr);
            if (i % 3 == 0) note.setProperty(kExpressions[0], true, nullptr);
            if (i % 4 == 0) note.setProperty(kExpressions[1], true, nullptr);
            own.wrapper.GetScore().noteTrack.Add(note, nullptr);
            if (i % 2 == 0)
                other.wrapper.GetScore().noteTrack.Add(
                    NoteTrack::MakeEvent(i * kNoteTicks, 2 * kNoteTicks, "ら", 52 + (i * 5) % 24, 0, 3, false, false,
                                         false, 1, false),
                    nullptr);
        }
        own.wrapper.SetVoice(SongTrackTesting::MakeVoice("Bench"));
        own.wrapper.SyncScoreToEngine();
        control.editTool = ControlPanelStatus::Selection;

        keys = std::make_unique<PianoKeys>(true, &view);
        background = std::make_unique<PianoRollBackground>(own.wrapper.GetScore(), &view, control.QuantizeTicks());
        background->PaintOwnBackdrop(LookAndFeel_NW::Background);  // as the main panel has it
        others = std::make_unique<OtherTrackNotesPanel>(&notesMap, &view, ownId);
        area = std::make_unique<NoteLabelSequence>(own.wrapper, own.wrapper.GetScore(), true, 0.0, control, view,
                                                   commands, keyboard, false);
        notesMap->AddListener(others.get());
        notesMap->SetNotes(ownId, PublishedNotes(own.wrapper.GetScore()));
        notesMap->SetNotes(otherId, PublishedNotes(other.wrapper.GetScore()));

        screen.setSize(kWidth, kHeight);
        screen.addAndMakeVisible(window);
        window.addAndMakeVisible(*keys);
        window.addAndMakeVisible(roll);
        roll.addAndMakeVisible(*background);
        roll.addAndMakeVisible(*others);
        roll.addAndMakeVisible(*area);
        window.setSize(kWidth, kHeight);
        keys->setBounds(0, 0, kKeysWidth, kHeight);
        roll.setBounds(kKeysWidth, 0, kWidth - kKeysWidth, kHeight);
        for (juce::Component* layer : roll.getChildren()) layer->setBounds(roll.getLocalBounds());
    }
    ~RollStack() {
        notesMap->RemoveListener(others.get());
        notesMap->RemoveNotes(ownId);
        notesMap->RemoveNotes(otherId);
        area.reset();
        others.reset();
        background.reset();
        keys.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // bars 0 shows the whole song and pitch range; otherwise that many 4/4 bars from
    // the middle of the song over two and a half octaves.
    void Show(int bars, bool supported, bool enabled) {
        if (bars == 0) {
            view.visibleStartClock = 0;
            view.visibleEndClock = kNotes * kNoteTicks;
            view.visibleTop = -0.5;
            view.visibleBottom = 0.5;
        } else {
            view.visibleStartClock = 480 * kBarTicks;
            view.visibleEndClock = view.visibleStartClock + bars * kBarTicks;
            view.visibleTop = -0.18;
            view.visibleBottom = 0.12;
        }
        std::vector<SpecialSymbolInformation> offered;
        if (supported)
            for (const char* name : kExpressions) {
                SpecialSymbolInformation symbol;
                symbol.displayName = name;
                symbol.symbols.add(name);
                offered.push_back(symbol);
            }
        area->SetSpecialSymbols(offered);
        area->setEnabled(enabled);
        area->UpdateLayout();
        window.repaint();  // as the main panel does when its view changes
    }

    // The whole window, or only what lies in the clip, as the screen reaches it.
    void Paint(juce::Image& image, int scale, const juce::RectangleList<int>& clip = {}) {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        if (!clip.isEmpty()) g.reduceClipRegion(clip);
        screen.paintEntireComponent(g, false);
    }

    LookAndFeel_NW look;
    SongTrackTesting::TestTrack own;
    SongTrackTesting::TestTrack other;
    const juce::Uuid ownId;
    const juce::Uuid otherId;
    std::shared_ptr<AllTrackNotesMap> notesMap = std::make_shared<AllTrackNotesMap>();
    ControlPanelStatus control;
    MainPanelStatus view;
    juce::ApplicationCommandManager commands;
    juce::MidiKeyboardState keyboard;
    juce::Component screen;
    StackPanel window;
    juce::Component roll;
    std::unique_ptr<PianoKeys> keys;
    std::unique_ptr<PianoRollBackground> background;
    std::unique_ptr<OtherTrackNotesPanel> others;
    std::unique_ptr<NoteLabelSequence> area;
};

std::unique_ptr<RollStack> stack;

// Arguments: bars (0 for the whole song), display scale, badges the voice offers (1) or
// not (0), note area enabled (1) or not (0), the background's grid kept in an image (1)
// or painted each time (0).
void PianoRollStackPaint(benchmark::State& state) {
    if (stack == nullptr) stack = std::make_unique<RollStack>();
    const int scale = static_cast<int>(state.range(1));
    stack->Show(static_cast<int>(state.range(0)), state.range(2) != 0, state.range(3) != 0);
    stack->background->SetGridCached(state.range(4) != 0);
    juce::Image image(juce::Image::ARGB, kWidth * scale, kHeight * scale, true);
    stack->Paint(image, scale);  // the first paint of a view is what the moving case measures
    const int gridPaints = stack->background->GetGridImagePaints();
    for (auto _ : state) stack->Paint(image, scale);
    state.counters["grid_images"] = stack->background->GetGridImagePaints() - gridPaints;
}
BENCHMARK(PianoRollStackPaint)
    ->ArgNames({"bars", "scale", "supported", "enabled", "grid_image"})
    ->ArgsProduct({{0, 8, 4}, {1, 2}, {1, 0}, {1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The view moves by a tick before each paint, as while zooming or scrolling: the grid
// is painted afresh every time. Arguments: bars, display scale, grid image or not.
void PianoRollStackPaintWhileMoving(benchmark::State& state) {
    if (stack == nullptr) stack = std::make_unique<RollStack>();
    const int scale = static_cast<int>(state.range(1));
    stack->Show(static_cast<int>(state.range(0)), true, true);
    stack->background->SetGridCached(state.range(2) != 0);
    juce::Image image(juce::Image::ARGB, kWidth * scale, kHeight * scale, true);
    const int gridPaints = stack->background->GetGridImagePaints();
    int step = 1;
    for (auto _ : state) {
        stack->view.visibleEndClock += step;
        step = -step;
        stack->window.repaint();
        stack->Paint(image, scale);
    }
    state.counters["grid_images"] = stack->background->GetGridImagePaints() - gridPaints;
}
BENCHMARK(PianoRollStackPaintWhileMoving)
    ->ArgNames({"bars", "scale", "grid_image"})
    ->ArgsProduct({{0, 8}, {1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// What a pointer move over the roll repaints: the 4-pixel strips of the old and new hover
// line in every layer, at full zoom-out. Arguments: display scale, the note area's cheaper
// drawing (1) or every shape drawn straight through juce::Graphics (0).
void PianoRollStackPaintHoverStrips(benchmark::State& state) {
    if (stack == nullptr) stack = std::make_unique<RollStack>();
    const int scale = static_cast<int>(state.range(0));
    stack->Show(0, true, true);
    stack->background->SetGridCached(true);
    stack->area->SetPaintShortcuts(state.range(1) != 0);
    juce::Image image(juce::Image::ARGB, kWidth * scale, kHeight * scale, true);
    stack->Paint(image, scale);
    stack->Paint(image, scale);  // the grid image, as a settled view has it
    juce::RectangleList<int> strips;
    strips.addWithoutMerging({kKeysWidth + 700, 0, 4, kHeight});
    strips.addWithoutMerging({kKeysWidth + 713, 0, 4, kHeight});
    for (auto _ : state) {
        for (const auto& strip : strips) stack->window.repaint(strip);
        stack->Paint(image, scale, strips);
    }
    stack->area->SetPaintShortcuts(true);
}
BENCHMARK(PianoRollStackPaintHoverStrips)
    ->ArgNames({"scale", "shortcuts"})
    ->ArgsProduct({{1, 2}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// JUCE must outlive the stack and shut down before static destruction begins.
int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stack.reset();
    return 0;
}
