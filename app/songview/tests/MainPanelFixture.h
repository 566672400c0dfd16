#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

#include "app/songview/MainPanel.h"
#include "app/editorbase/AbstractPanelController.h"
#include "app/editorbase/tests/SongEditorCommandTarget.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/songtrack/tests/FakeSingerEngine.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

// A song track on the stand-in engine that counts the analysed-curve fetches.
class CountingSinger : public Singer {
public:
    CountingSinger();
    void GetFrameParameters(int kind, std::vector<double>& out, bool fromEngine, int first, int count,
                            bool option) override;
    FakeSingerEngine& Engine() { return *engine; }
    int analysedFetches = 0;
    std::vector<std::pair<int, int>> fetchedFrames;  // (kind, first) of each fetch

private:
    FakeSingerEngine* engine;
};

class RecordingController : public AbstractPanelController {
public:
    RecordingController(juce::ApplicationCommandManager& commands, Singer& singer, PluginStatus& status)
        : AbstractPanelController(commands, singer, status) {}
    void PanelStatusChanged() override { ++statusChanges; }
    void PlayPositionRequested(double seconds) override { requested = seconds; }
    int statusChanges = 0;
    double requested = -1.0;
};

// The main panel of a song track in a window of the test display, inside its panel
// controller, with the song editor's commands registered in a real command manager.
struct MainPanelFixture {
    explicit MainPanelFixture(int width = 1600, int height = 900, bool dark = true);
    ~MainPanelFixture();

    // Notes of 480 ticks, one per beat from tick 480, lyric "sa", with a voice and
    // analysed curves (volume and pitch as the stand-in engine reports them).
    void LoadSong(int notes, double tempo = 120.0);
    ControlPanelStatus& Control() { return controller.GetControlPanelStatus(); }
    Score& GetScore() { return singer.GetScore(); }
    juce::Range<double> HorizontalView() { return panel->GetHorizontalScrollBar().getCurrentRange(); }
    juce::Range<double> HorizontalTotal() { return panel->GetHorizontalScrollBar().getRangeLimit(); }
    // A wheel or magnify event at a point of a component, with modifier keys.
    void Wheel(juce::Component& target, juce::Point<int> at, float dx, float dy, juce::ModifierKeys mods = {});
    void Magnify(juce::Component& target, juce::Point<int> at, float factor);
    void Invoke(int command);
    static void Settle() { TestWindow::Pump(60); }

    CountingSinger singer;
    PluginStatus pluginStatus{true};  // can record, as the instrument's
    SongEditorCommandTarget commands;
    TestWindow window;
    RecordingController controller{commands.manager, singer, pluginStatus};
    juce::MidiKeyboardState keyboard;
    std::unique_ptr<MainPanel> panel;
    juce::int64 time = juce::Time::currentTimeMillis();
};

}  // namespace cantelo
