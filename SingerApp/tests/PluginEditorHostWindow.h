#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/VirtualDisplay.h"

namespace cantelo {

// A test host's window with a loaded instance's editor in it, at the editor's own size:
// the bundle's own window, seen and clicked through the display.
struct PluginEditorHostWindow : TestWindow {
    explicit PluginEditorHostWindow(juce::AudioPluginInstance& instance, bool dark = true)
        : TestWindow(1300, 800, dark) {
        editor.reset(instance.createEditor());
        if (editor == nullptr) return;
        addAndMakeVisible(*editor);
        editor->setTopLeftPosition(0, 0);
        Pump(300);
    }
    ~PluginEditorHostWindow() override {
        editor.reset();
        Pump(50);
    }
    // What the display shows of the editor.
    juce::Image Grab() {
        Pump(300);
        const auto origin = editor->getScreenPosition();
        std::vector<std::uint32_t> argb;
        juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        if (!VirtualDisplay::Get().GrabScreen(origin.x, origin.y, editor->getWidth(), editor->getHeight(), argb))
            return {};
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                image.setPixelAt(x, y, juce::Colour(argb[static_cast<size_t>(y * image.getWidth() + x)]));
        return image;
    }
    // A click of the pointer at a point of the editor, through the display.
    void ClickAt(juce::Point<int> local) {
        const auto screen = editor->localPointToGlobal(local);
        VirtualDisplay::Get().FakePointer(screen.x, screen.y);
        Pump(50);
        VirtualDisplay::Get().FakeLeftButton(true);
        Pump(50);
        VirtualDisplay::Get().FakeLeftButton(false);
        Pump(200);
    }
    // The pointer off the editor, so no tooltip shows.
    void PointerAway() {
        const auto corner = localPointToGlobal(juce::Point<int>(getWidth() - 2, getHeight() - 2));
        VirtualDisplay::Get().FakePointer(corner.x, corner.y);
        Pump(100);
    }
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

}  // namespace cantelo
