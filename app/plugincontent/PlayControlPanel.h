#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

class IHostPlaybackRequests;
class PluginStatus;

// The plug-in song editor's three transport buttons, side by side as one group: return
// to start, stop and play. Bound to a host's document it asks the host's transport to
// move; otherwise it invokes the editor's play commands.
class PlayControlPanel : public juce::Component {
public:
    enum CommandId { PlayCommand = 48, StopCommand = 49, ReturnToZeroCommand = 50 };

    PlayControlPanel(IHostPlaybackRequests* hostPlayback, PluginStatus& status,
                     juce::ApplicationCommandManager& commandManager);
    ~PlayControlPanel() override;

    void ApplyLookAndFeel();
    // The command's translated short name, followed (without a host binding) by each of
    // its keys in square brackets.
    void SetButtonTooltip(juce::Button& button, juce::CommandID command);

    juce::DrawableButton& GetPlayButton() { return *playButton; }
    juce::DrawableButton& GetStopButton() { return *stopButton; }
    juce::DrawableButton& GetToStartButton() { return *toStartButton; }

    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override {}
    void resized() override;

private:
    void Play();
    void Stop();
    void ReturnToStart();

    IHostPlaybackRequests* hostPlayback;
    [[maybe_unused]] PluginStatus& status;
    juce::ApplicationCommandManager& commandManager;
    std::unique_ptr<juce::DrawableButton> toStartButton;
    std::unique_ptr<juce::DrawableButton> stopButton;
    std::unique_ptr<juce::DrawableButton> playButton;
};

// The menu button at the right end of the plug-in song editor's top bar; its owner sets
// what a click does.
class MenuButton : public juce::DrawableButton {
public:
    explicit MenuButton(const juce::String& name);

    void ApplyLookAndFeel();
    void lookAndFeelChanged() override;
};

}  // namespace cantelo
