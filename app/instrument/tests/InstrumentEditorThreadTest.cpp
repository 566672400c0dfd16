#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/instrument/SingerPluginEditor.h"
#include "app/instrument/tests/InstrumentTestRig.h"
#include "app/plugincontent/PluginContent.h"
#include "app/songeditor/SongEditorCommandIDs.h"

// The host asks for the state on a thread of its own while the message thread changes
// the editor's panels and size: each state it gets holds one whole window part.

using namespace InstrumentTesting;

namespace {

// Every width the test gives the editor goes with its own height.
int HeightFor(int width) {
    return width / 2 + 100;
}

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
    const auto until = juce::Time::getMillisecondCounter() + 2000;
    while (juce::Time::getMillisecondCounter() < until) {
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

    EXPECT_GT(changes, 50);
    EXPECT_GT(states.load(), 10);
    EXPECT_EQ(torn.load(), 0);
}
