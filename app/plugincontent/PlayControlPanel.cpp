/*
 * Routes three transport buttons either to a host's transport or to the application's commands,
 * and dresses them with icons and tooltips. A null hostPlayback selects the command route for play
 * and stop, while return to start uses the command in both cases. ApplyLookAndFeel sets colours,
 * icons and tooltips together and runs at construction and again at a look-and-feel change. The
 * host pointer and the command manager are not owned and must outlive the panel.
 */
#include "app/plugincontent/PlayControlPanel.h"

#include "app/look/LookAndFeel_NW.h"
#include "app/plugincontent/IHostPlaybackRequests.h"
#include "app/plugincontent/PluginIcons.h"

namespace cantelo {

namespace {

// Marking all four edges as connected tells the look and feel to draw the buttons as parts of one
// joined block.
constexpr int kAllEdges = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                          juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom;

std::unique_ptr<juce::DrawableButton> MakeTransportButton(const char* name) {
    auto button = std::make_unique<juce::DrawableButton>(name, juce::DrawableButton::ImageOnButtonBackground);
    button->setConnectedEdges(kAllEdges);
    return button;
}

}  // namespace

PlayControlPanel::PlayControlPanel(IHostPlaybackRequests* host, PluginStatus& pluginStatus,
                                   juce::ApplicationCommandManager& commands)
    : hostPlayback(host), status(pluginStatus), commandManager(commands) {
    toStartButton = MakeTransportButton("to start button");
    stopButton = MakeTransportButton("stop button");
    playButton = MakeTransportButton("play button");
    for (auto* button : {toStartButton.get(), stopButton.get(), playButton.get()}) addAndMakeVisible(*button);
    playButton->onClick = [this] { Play(); };
    stopButton->onClick = [this] { Stop(); };
    toStartButton->onClick = [this] { ReturnToStart(); };
    ApplyLookAndFeel();
}

PlayControlPanel::~PlayControlPanel() {
    toStartButton.reset();
    stopButton.reset();
    playButton.reset();
}

// Exactly one route is taken, so a bound host gets the request and the editor's play command is
// not invoked. The true argument makes the command run later from the message loop, not inside the
// click.
void PlayControlPanel::Play() {
    if (hostPlayback != nullptr)
        hostPlayback->RequestStartPlayback();
    else
        commandManager.invoke(juce::ApplicationCommandTarget::InvocationInfo(PlayCommand), true);
}

void PlayControlPanel::Stop() {
    if (hostPlayback != nullptr)
        hostPlayback->RequestStopPlayback();
    else
        commandManager.invoke(juce::ApplicationCommandTarget::InvocationInfo(StopCommand), true);
}

void PlayControlPanel::ReturnToStart() {
    // The command is only queued here, so with a host the request for position 0 goes out before
    // the command runs.
    commandManager.invoke(juce::ApplicationCommandTarget::InvocationInfo(ReturnToZeroCommand), true);
    if (hostPlayback != nullptr) hostPlayback->RequestSetPlaybackPosition(0.0);
}

// The colours are looked up on the panel, not on the buttons, so a colour set on the panel or
// inherited from its parents applies.
void PlayControlPanel::ApplyLookAndFeel() {
    const juce::Colour icon = findColour(LookAndFeel_NW::Text);
    const juce::Colour background = findColour(LookAndFeel_NW::Background);
    PluginIcons::Apply(*playButton, PluginIcons::Play, icon, background);
    PluginIcons::Apply(*stopButton, PluginIcons::Stop, icon, background);
    PluginIcons::Apply(*toStartButton, PluginIcons::ToStart, icon, background);
    SetButtonTooltip(*playButton, PlayCommand);
    SetButtonTooltip(*stopButton, StopCommand);
    SetButtonTooltip(*toStartButton, ReturnToZeroCommand);
}

void PlayControlPanel::SetButtonTooltip(juce::Button& button, juce::CommandID command) {
    // The result is null for a command that is not registered, which leaves the name empty. The
    // text is a snapshot: commands registered or keys reassigned later show up only after another
    // call.
    const juce::ApplicationCommandInfo* info = commandManager.getCommandForID(command);
    const juce::String name = juce::translate(info != nullptr ? info->shortName : juce::String());
    juce::String tooltip = name;
    // A command named Play with the space key gives "Play [spacebar]"; a second key adds another
    // pair of brackets. With a host the tooltip is the name alone.
    if (hostPlayback == nullptr)
        if (auto* mappings = commandManager.getKeyMappings())
            for (const juce::KeyPress& key : mappings->getKeyPressesAssignedToCommand(command))
                tooltip << " [" << key.getTextDescription() << "]";
    button.setTooltip(tooltip);
    // The title is what a screen reader announces, so it leaves out the keys.
    button.setTitle(name);
}

void PlayControlPanel::lookAndFeelChanged() {
    ApplyLookAndFeel();
}

void PlayControlPanel::resized() {
    // The buttons are squares whose side comes from the width alone: a width of 100 gives three of
    // 33 and leaves one pixel free at the right. The panel's height is not consulted.
    const int s = getWidth() / 3;
    toStartButton->setBounds(0, 0, s, s);
    stopButton->setBounds(s, 0, s, s);
    playButton->setBounds(2 * s, 0, s, s);
}

MenuButton::MenuButton(const juce::String& name)
    : juce::DrawableButton(name, juce::DrawableButton::ImageOnButtonBackground) {
    setConnectedEdges(kAllEdges);
    ApplyLookAndFeel();
}

void MenuButton::ApplyLookAndFeel() {
    // The tooltip is translated again at each call, so it is renewed together with the icon's
    // colours.
    setTooltip(TRANS("Menu"));
    PluginIcons::Apply(*this, PluginIcons::Menu, findColour(juce::Label::textColourId),
                       findColour(LookAndFeel_NW::Background));
}

void MenuButton::lookAndFeelChanged() {
    ApplyLookAndFeel();
}

}  // namespace cantelo
