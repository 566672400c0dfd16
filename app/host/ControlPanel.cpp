/*
 * Connects the bar's buttons to playControl and commandManager, and handles their layout, colours
 * and tooltips. A click on a toggling button changes its toggle state first; the handler then
 * reads the new state to decide what to ask of the transport, and puts the button back when the
 * request is refused. State coming from outside is set without notification, so it never runs
 * those handlers. Undo and redo have no handler here and go through the command manager instead.
 */
#include "app/host/ControlPanel.h"

#include <cmath>

#include "app/editorbase/StatusBar.h"
#include "app/host/HostCommandIDs.h"
#include "app/host/TransportIcons.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/webservice/NewsList.h"

namespace cantelo {

namespace {

// The lit colours of play, stop and loop are fixed, while the metronome's is taken from the theme
// in UpdateButtonImages.
constexpr juce::uint32 kPlayOnColour = 0xff9acd32;
constexpr juce::uint32 kStopAndLoopOnColour = 0xff305ba6;

void SetUpLabel(juce::Label& label, float height, juce::Justification justification) {
    label.setEditable(false);
    label.setWantsKeyboardFocus(false);
    // A zero alpha keeps the label transparent, so the background filled in paint shows through.
    label.setColour(juce::Label::backgroundColourId, juce::Colour(0x00000000));
    label.setFont(juce::Font("Arial", height, juce::Font::plain));
    label.setJustificationType(justification);
}

}  // namespace

ControlPanel::ControlPanel(IPlayControl& control, juce::ApplicationCommandManager& commands)
    : playControl(control), commandManager(commands) {
    for (juce::DrawableButton* button : {&undo, &redo, &play, &stop, &toStart, &loop, &metronome})
        addAndMakeVisible(*button);
    addAndMakeVisible(newsButton);
    newsButton.onClick = [this] { ShowNews(); };
    // The fetch delivers its result by a later message, so the news cannot change while the
    // constructor is still running.
    FetchNews();
    SetUpLabel(timeCaption, 10.0f, juce::Justification::centredTop);
    SetUpLabel(timeText, 18.0f, juce::Justification::centred);
    addAndMakeVisible(timeCaption);
    addAndMakeVisible(timeText);

    undo.setWantsKeyboardFocus(false);
    redo.setWantsKeyboardFocus(false);
    undo.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    redo.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    const int allEdges = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                         juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom;
    for (juce::DrawableButton* button : {&play, &stop, &toStart, &loop, &metronome})
        button->setConnectedEdges(allEdges);
    // Passing true lets the button make its own tooltip from the command, which is why
    // UpdateButtonImages gives undo and redo command 0 and leaves their tooltips alone.
    undo.setCommandToTrigger(&commandManager, juce::StandardApplicationCommandIDs::undo, true);
    redo.setCommandToTrigger(&commandManager, juce::StandardApplicationCommandIDs::redo, true);

    play.setClickingTogglesState(true);
    stop.setClickingTogglesState(true);
    // Sharing a radio group makes play and stop exclusive, and a click on the one already lit
    // leaves it lit but still calls its handler. StopClicked depends on that.
    play.setRadioGroupId(1, juce::dontSendNotification);
    stop.setRadioGroupId(1, juce::dontSendNotification);
    stop.setToggleState(true, juce::dontSendNotification);
    loop.setClickingTogglesState(true);
    metronome.setClickingTogglesState(true);
    metronome.setToggleState(playControl.IsMetronomeOn(), juce::dontSendNotification);
    play.setColour(juce::TextButton::buttonOnColourId, juce::Colour(kPlayOnColour));
    stop.setColour(juce::TextButton::buttonOnColourId, juce::Colour(kStopAndLoopOnColour));
    loop.setColour(juce::TextButton::buttonOnColourId, juce::Colour(kStopAndLoopOnColour));
    UpdateButtonImages();

    play.onClick = [this] { PlayClicked(); };
    stop.onClick = [this] { StopClicked(); };
    toStart.onClick = [this] { playControl.MoveToStartPosition(); };
    loop.onClick = [this] { LoopClicked(); };
    // The button has already toggled when this runs, so its state is the one wanted, not the one
    // before the click.
    metronome.onClick = [this] { playControl.SetMetronome(metronome.getToggleState(), false); };
    SetTimeText(0.0);
}

ControlPanel::~ControlPanel() {
    if (auto* box = newsBox.getComponent()) delete box;
    // A button with a command listens to the command manager, which belongs to the caller; a null
    // manager ends that link.
    undo.setCommandToTrigger(nullptr, 0, false);
    redo.setCommandToTrigger(nullptr, 0, false);
}

// Milliseconds are cut off, not rounded: 59.9996 gives minute 0, second 59 and 999, so
// "00:59.999". Rounding would give 1000 there and need a carry into the seconds.
juce::String ControlPanel::FormatTime(double seconds) {
    const int minutes = static_cast<int>(std::floor(seconds / 60.0));
    const double rest = seconds - 60.0 * minutes;
    const int whole = static_cast<int>(std::floor(rest));
    const int millis = static_cast<int>((rest - whole) * 1000.0);
    return juce::String::formatted("%02d:%02d.%03d", minutes, whole, millis);
}

void ControlPanel::SetTimeText(double seconds) { timeText.setText(FormatTime(seconds), juce::dontSendNotification); }

// Both buttons are set because turning one off does not light its radio partner; with the first
// line alone, stopping would leave neither lit.
void ControlPanel::SetPlayState(bool playing) {
    play.setToggleState(playing, juce::dontSendNotification);
    stop.setToggleState(!playing, juce::dontSendNotification);
}

void ControlPanel::SetLoopState(bool on) { loop.setToggleState(on, juce::dontSendNotification); }

void ControlPanel::SetMetronomeState(bool on) { metronome.setToggleState(on, juce::dontSendNotification); }

// A radio partner switched off hears of it too: only the button now on acts.
void ControlPanel::PlayClicked() {
    if (!play.getToggleState()) return;
    // An empty mayPlay means there is nobody to ask, and playing goes ahead.
    if (mayPlay && !mayPlay()) {
        // The click has already lit play and put stop out, so the pair is set again from what the
        // transport is really doing.
        SetPlayState(playControl.IsPlaying());
        return;
    }
    playControl.TransportPlay(true, false);
}

void ControlPanel::StopClicked() {
    if (!stop.getToggleState()) return;
    // The first click while playing stops the transport. Another click, with stop already lit,
    // finds nothing playing and moves to the start position.
    if (playControl.IsPlaying())
        playControl.TransportPlay(false, false);
    else
        playControl.MoveToStartPosition();
}

void ControlPanel::LoopClicked() {
    const juce::Range<double> range = playControl.GetLoopRange();
    // A range of no length cannot be looped, so the button goes out again and the advice appears.
    // The code then runs on, and the transport is told that looping is off.
    if (range.getStart() == range.getEnd()) {
        loop.setToggleState(false, juce::dontSendNotification);
        StatusBarContainer::Show(this, StatusBar::Kind::Advice, TRANS(kNoLoopRangeAdvice));
    }
    playControl.TransportLoop(loop.getToggleState(), false);
}

// Gives two results: the tooltip is returned, and the bare name goes into shortName for use as the
// button's title. A command the manager does not know takes its name from HostCommandIDs. Assigned
// keys follow in brackets, so a command with two keys reads as name [first] [second].
juce::String ControlPanel::TooltipOf(juce::CommandID command, juce::String& shortName) const {
    const juce::ApplicationCommandInfo* info = commandManager.getCommandForID(command);
    shortName = info != nullptr ? info->shortName : HostCommandIDs::ShortNameOf(command);
    juce::String tooltip = shortName;
    if (auto* mappings = commandManager.getKeyMappings())
        for (const juce::KeyPress& key : mappings->getKeyPressesAssignedToCommand(command))
            if (const juce::String name = key.getTextDescription(); name.trim().isNotEmpty()) tooltip << " [" << name << "]";
    return tooltip;
}

// The icons are drawn in a colour fixed when they are made, so a theme change needs new images and
// not just a repaint.
void ControlPanel::UpdateButtonImages() {
    const juce::Colour iconColour = findColour(LookAndFeel_NW::Text);
    const juce::Colour background = findColour(LookAndFeel_NW::Background);
    const struct {
        juce::DrawableButton* button;
        TransportIcons::Icon icon;
        juce::CommandID command;
    } buttons[] = {{&play, TransportIcons::Play, HostCommandIDs::Play},
                   {&stop, TransportIcons::Stop, HostCommandIDs::Stop},
                   {&toStart, TransportIcons::ToStart, HostCommandIDs::ReturnToZero},
                   {&loop, TransportIcons::Loop, HostCommandIDs::Loop},
                   {&metronome, TransportIcons::Metronome, HostCommandIDs::Metronome},
                   {&undo, TransportIcons::Undo, 0},
                   {&redo, TransportIcons::Redo, 0}};
    for (const auto& entry : buttons) {
        if (entry.command != 0) {
            juce::String shortName;
            entry.button->setTooltip(TooltipOf(entry.command, shortName));
            entry.button->setTitle(shortName);
        }
        entry.button->setColour(juce::TextButton::buttonColourId, background);
        const std::unique_ptr<juce::Drawable> image = TransportIcons::Make(entry.icon, iconColour);
        // The button copies the drawable, so the image may be freed at the end of this pass.
        entry.button->setImages(image.get());
    }
    undo.setTitle("Undo");
    redo.setTitle("Redo");
    metronome.setColour(juce::TextButton::buttonOnColourId, findColour(LookAndFeel_NW::Accent));
    timeText.setDescription("Playback Position");
}

void ControlPanel::paint(juce::Graphics& g) { g.fillAll(findColour(LookAndFeel_NW::Background)); }

void ControlPanel::resized() {
    const int w = getWidth(), h = getHeight();
    const int square = juce::jmin(w, h);
    undo.setBounds(0, 0, square, h);
    // When the bar is narrower than two squares, redo gets what is left beside undo, down to
    // nothing.
    redo.setBounds(square, 0, juce::jmin(w - square, h), h);
    // Centres five squares and the read-out. For a bar of 800 by 40, x0 is (800 - 200 - 100) / 2 =
    // 250: the first four buttons fill 250 to 410, the read-out 410 to 510 and the metronome 510
    // to 550, leaving 250 on both sides.
    const int x0 = (w - 5 * h - kReadOutWidth) / 2;
    toStart.setBounds(x0, 0, h, h);
    stop.setBounds(x0 + h, 0, h, h);
    play.setBounds(x0 + 2 * h, 0, h, h);
    loop.setBounds(x0 + 3 * h, 0, h, h);
    timeCaption.setBounds(x0 + 4 * h, 0, kReadOutWidth, h / 4);
    timeText.setBounds(x0 + 4 * h, h / 4, kReadOutWidth, 3 * h / 4);
    metronome.setBounds(x0 + 4 * h + kReadOutWidth, 0, h, h);
    newsButton.setBounds(w - square, 0, square, h);
}

void ControlPanel::lookAndFeelChanged() { UpdateButtonImages(); }

}  // namespace cantelo
