#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/instrument/SingerPluginEditor.h"
#include "app/instrument/tests/InstrumentTestRig.h"
#include "app/plugincontent/PluginContent.h"
#include "app/editorstate/SongEditorCommandIDs.h"

// The host asks for the state on a thread of its own while the message thread changes
// the editor's panels and size: each state it gets holds one whole window part.

namespace cantelo {

using namespace InstrumentTesting;

namespace {

// Every width the test gives the editor goes with its own height.
int HeightFor(int width) {
    return width / 2 + 100;
}

// Counted in changes, not in time, so that a loaded machine makes the run longer
// rather than thinner; the changes go on, up to a bound, until the host has taken
// enough states between them.
constexpr int kChanges = 400;
constexpr int kMostChanges = 40 * kChanges;
constexpr int kStates = 10;

}  // namespace

TEST(InstrumentEditorThreads, TheHostsStateRequestsMeetPanelChangesAndResizes) {
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    InstrumentRig rig;
    std::unique_ptr<SingerPluginEditor> editor(static_cast<SingerPluginEditor*>(rig.processor->createEditor()));
    ASSERT_NE(editor->GetContent(), nullptr);
    editor->setSize(1024, HeightFor(1024));

    std::atomic<bool> done{false};
    std::atomic<int> states{0};
    std::atomic<int> torn{0};
    std::thread host([&] {
        while (!done.load()) {
            juce::MemoryBlock state;
            rig.processor->getStateInformation(state);
            const juce::ValueTree tree = juce::ValueTree::readFromData(state.getData(), state.getSize());
            const juce::ValueTree window = tree.getChildWithName("SongEditor");
            const int width = window["EditorWidth"];
            if (!window.isValid() || static_cast<int>(window["EditorHeight"]) != HeightFor(width)) ++torn;
            ++states;
        }
    });

    namespace Id = SongEditorCommandIDs;
    const juce::CommandID panelCommands[] = {Id::ShowHideTempoPanel, Id::EditTiming, Id::EditScore, Id::EraserTool,
                                             Id::DrawTool, Id::ShowHideDynamicsPanel};
    juce::Random random(11);
    int changes = 0;
    while (changes < kChanges || (states.load() < kStates && changes < kMostChanges)) {
        if (random.nextBool()) {
            const int width = 720 + random.nextInt(600);
            editor->setSize(width, HeightFor(width));
        } else {
            editor->GetCommandManager().invokeDirectly(panelCommands[random.nextInt(6)], false);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        ++changes;
    }
    done.store(true);
    host.join();
    editor.reset();

    EXPECT_GE(states.load(), kStates);
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace cantelo
