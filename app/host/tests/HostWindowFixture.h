#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/common/Config.h"
#include "app/common/DefaultSettings.h"
#include "app/songview/MainPanel.h"
#include "app/hosteditor/SingerEditor.h"
#include "app/hosteditor/SingerPluginContent.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/host/MainComponent.h"
#include "app/host/MainWindow.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/widgets/tests/VirtualDisplay.h"

namespace cantelo {

// The host's main window as the program builds it, over an install folder laid out as
// the program's (demo files, the interface font, ONNX Runtime, the lyric data the program
// ships), with the audio device left closed: tests drive the graph by hand.
namespace HostTesting {

inline void Pump(int milliseconds = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

template <typename Condition>
bool PumpUntil(Condition condition, int timeoutMilliseconds = 20000) {
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
    while (!condition()) {
        if (juce::Time::getMillisecondCounter() > end) return false;
        Pump(10);
    }
    return true;
}

// A folder of the test process's own, made if missing and removed when the process ends,
// so that runs side by side never write into, or delete, each other's files.
inline juce::File ScratchFolder(const juce::String& name) {
    const juce::File folder = SongTrackTesting::InstallFolder().getSiblingFile(name);
    folder.createDirectory();
    return folder;
}

// Gives the window the display's input focus, as a click on it would, and waits until
// the program has taken the focus-in event: the server reports the focus at once, but a
// popup menu opened before the event arrives finds the program in the background and
// closes again.
inline bool TakeDisplayFocus(juce::Component& window) {
    return VirtualDisplay::Get().Focus(window.getWindowHandle(), [] { Pump(10); }) &&
           PumpUntil([&] { return window.getPeer() != nullptr && window.getPeer()->isFocused() &&
                                  juce::Process::isForegroundProcess(); });
}

inline void PrepareInstallFolder() {
    const juce::File install = SongTrackTesting::InstallFolder();
    const juce::File demo = install.getChildFile("demo");
    if (demo.isDirectory()) return;
    juce::File(CANTELO_DEMO_FOLDER).copyDirectoryTo(demo);
    const juce::File font = juce::File(CANTELO_DEMO_FOLDER).getSiblingFile("font");
    if (font.isDirectory()) font.copyDirectoryTo(install.getChildFile("font"));
    juce::File(CANTELO_DEMO_FOLDER).getSiblingFile("dic").copyDirectoryTo(install.getChildFile("dic"));
    juce::File(CANTELO_ONNXRUNTIME_DIR)
        .getChildFile("libonnxruntime.so.1.18.0")
        .copyFileTo(install.getChildFile("libonnxruntime.so.1.18.0"));
}

// As if the program had never run: no settings (the editor defaults back at their
// built-in values too) and no voices.
inline void FreshHome() {
    Config::GetInstance().GetSettingsFile().deleteFile();
    DefaultSettings::GetInstance() = DefaultSettings();
    SongTrackTesting::VoicesFolder().deleteRecursively();
    Config::GetInstance().GetHostDataDirectory().getChildFile(MainComponent::kDeviceSettingsFileName).deleteFile();
}

struct HostWindow {
    explicit HostWindow(bool openAudioDevice = false) {
        PrepareInstallFolder();
        MainComponent::Options options;
        options.openAudioDevice = openAudioDevice;
        window = std::make_unique<MainWindow>(
            "Cantelo", "", commands, std::make_unique<MainComponent>(commands, MainWindow::StartsWithNewProject(""), options));
        Pump(60);
    }
    ~HostWindow() { Close(); }

    void Close() {
        window.reset();
        Pump(20);
    }

    MainComponent& Main() { return *window->GetMainComponent(); }
    // The note area of the song editor below the track view; null while none is shown.
    NoteLabelSequence* SongEditorNotes() {
        SingerEditor* editor = Main().GetSongEditor();
        return editor != nullptr ? &editor->GetContent().GetMainPanel().GetNoteArea() : nullptr;
    }
    AudioController& Controller() { return Main().GetAudioController(); }
    ControlPanel& Transport() { return *Main().GetControlPanel(); }

    // A left click through the window's peer at the centre of the component.
    void Click(juce::Component& target) {
        const juce::Point<float> at = window->getLocalPoint(&target, target.getLocalBounds().getCentre().toFloat());
        juce::Desktop::setMousePosition(window->localPointToGlobal(at).roundToInt());
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        for (const juce::ModifierKeys mods : {juce::ModifierKeys(), left, juce::ModifierKeys()}) {
            time += 30;
            juce::ModifierKeys::currentModifiers = mods;
            window->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                                juce::MouseInputSource::defaultPressure,
                                                juce::MouseInputSource::defaultOrientation, time);
        }
        time += 400;
        Pump(20);
    }

    juce::Image Snapshot() { return Main().createComponentSnapshot(Main().getLocalBounds(), true, 1.0f); }

    juce::ApplicationCommandManager commands;
    std::unique_ptr<MainWindow> window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

}  // namespace HostTesting

}  // namespace cantelo
