/*
 * Builds a track's header and keeps its controls in step with the engine in both directions. User
 * edits run from a control's callback to ITrackControl, while UpdateTrackInfo reads the track back
 * and sets the controls silently, so that a refresh is not taken for an edit. Volume and pan take
 * effect during a drag, and one undo entry is written at its end. A press selects the track, and
 * the context menu opened on release then works on that selection.
 */
#include "app/trackview/TrackInfoPanel.h"

#include "app/hostaudio/ITrackControl.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/trackview/TrackViewIcons.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/widgets/SetLabelTextIfChanged.h"

namespace cantelo {

namespace {

constexpr float kLabelFontHeight = 13.0f;
constexpr float kNumberFontHeight = 12.0f;
constexpr int kNumberSquare = 20;
constexpr int kHoverPopupMilliseconds = 2000;
constexpr double kMinimumVolume = -100.0, kMaximumVolume = 10.0, kVolumeStep = 0.1, kVolumeMiddle = -6.0;
constexpr double kMinimumPan = -1.0, kMaximumPan = 1.0, kPanStep = 0.01;

// The ids start at 1 because JUCE reports 0 for a menu closed without a choice.
enum TrackMenuItem { kAddSongTrack = 1, kAddAudioTrack, kDuplicateTrack, kRemoveTrack };

}  // namespace

// Presents the header to accessibility clients as a selectable list item whose press action
// selects the track. The selected state is read from the header on each query, so nothing has to
// be copied here when it changes.
class TrackInfoPanel::Accessibility : public juce::AccessibilityHandler {
public:
    explicit Accessibility(TrackInfoPanel& header)
        : juce::AccessibilityHandler(header, juce::AccessibilityRole::listItem,
                                     juce::AccessibilityActions().addAction(
                                         juce::AccessibilityActionType::press,
                                         [&header] { header.trackControl.SetSelected(header.index, true); })),
          owner(header) {}

    juce::AccessibleState getCurrentState() const override {
        juce::AccessibleState state = juce::AccessibilityHandler::getCurrentState().withSelectable();
        return owner.selected ? state.withSelected() : state;
    }

private:
    TrackInfoPanel& owner;
};

TrackInfoPanel::TrackInfoPanel(int trackIndex, ITrackControl& control, TrackVoiceSources sources)
    : index(trackIndex), trackControl(control), voiceSources(sources) {
    TrackInfo info;
    trackControl.GetTrackInfo(index, info);
    // Fixed for the header's lifetime: it decides below between the freeze button with the voice
    // box and the audio icon.
    audioTrack = info.type == ITrackControl::AudioTrack;

    MakeLabel(nameLabel, "name label", info.name);
    // A label keeps its mouse events to itself, so the header listens in to select the track and
    // open the menu from clicks on the name. The nested flag also brings in events of the open
    // name editor, which mouseDown has to sort out.
    nameLabel.addMouseListener(this, true);
    // A double click opens the editor, and losing the focus keeps the typed text.
    nameLabel.setEditable(false, true, false);
    nameLabel.addListener(this);
    setTitle(MakeTitleText(info.name));
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);

    MakeLabel(volumeLabel, "volume label", TRANS("VOL"));
    MakeLabel(panLabel, "pan label", TRANS("PAN"));
    for (juce::Label* label : {&volumeLabel, &panLabel}) {
        // Clicks on these captions fall through to the header and select the track.
        label->setInterceptsMouseClicks(false, false);
        label->setAccessible(false);
    }

    for (SoloMuteButton* button : {&soloButton, &muteButton}) {
        addAndMakeVisible(*button);
        button->addListener(this);
        // The button flips before its listeners are called, so buttonClicked reads the new state
        // from it.
        button->setClickingTogglesState(true);
    }
    soloButton.setToggleState(info.state == ITrackControl::Solo, juce::dontSendNotification);
    // MutedBySolo lights the button too, so it can be on without a mute set on this track itself.
    muteButton.setToggleState(info.state == ITrackControl::Muted || info.state == ITrackControl::MutedBySolo,
                              juce::dontSendNotification);
    soloButton.setConnectedEdges(juce::Button::ConnectedOnLeft);
    muteButton.setConnectedEdges(juce::Button::ConnectedOnRight);

    // IsSongTrack tests for this button, so it must exist for song tracks alone; other methods
    // check it for null.
    if (!audioTrack) {
        freezeButton = std::make_unique<FreezeButton>();
        addAndMakeVisible(*freezeButton);
        freezeButton->setClickingTogglesState(true);
        freezeButton->setToggleState(trackControl.IsFrozen(index), juce::dontSendNotification);
        // The toggle has already flipped here: on means a freeze was asked for, off an unlock.
        // Both can still fail or be cancelled, and then the code that handles the outcome puts the
        // toggle back.
        freezeButton->onClick = [this] {
            if (freezeButton->getToggleState())
                StartFreezing();
            else
                Unlock();
        };
    }

    volumeSlider.setName("volume slider");
    SetUpSlider(volumeSlider);
    volumeSlider.setRange(kMinimumVolume, kMaximumVolume, kVolumeStep);
    // Puts -6 dB at the middle of the bar, although it lies 94 of 110 dB up the range, so the
    // upper 16 dB get half of the travel.
    volumeSlider.setSkewFactorFromMidPoint(kVolumeMiddle);
    volumeSlider.setTextValueSuffix(" dB");
    volumeSlider.setDoubleClickReturnValue(true, 0.0);
    // The header already listens to the slider, so a notification would send the value just read
    // back to the engine.
    volumeSlider.setValue(info.volume, juce::dontSendNotification);
    // Takes the old value from the engine before the drag changes it. A drag from 0 to -6 dB then
    // calls SetVolume along the way but records a single undo entry from 0 to -6.
    volumeSlider.onDragStart = [this] {
        TrackInfo now;
        trackControl.GetTrackInfo(index, now);
        volumeAtDragStart = now.volume;
    };
    volumeSlider.onDragEnd = [this] {
        const double value = volumeSlider.getValue();
        // A drag that ends where it began leaves no undo entry.
        if (value != volumeAtDragStart) trackControl.SetVolumeToUndoManager(index, volumeAtDragStart, value);
    };

    panSlider.setName("pan slider");
    SetUpSlider(panSlider);
    panSlider.setRange(kMinimumPan, kMaximumPan, kPanStep);
    panSlider.setDoubleClickReturnValue(true, 0.0);
    panSlider.setValue(info.pan, juce::dontSendNotification);
    panSlider.onDragStart = [this] {
        TrackInfo now;
        trackControl.GetTrackInfo(index, now);
        panAtDragStart = now.pan;
    };
    panSlider.onDragEnd = [this] {
        const double value = panSlider.getValue();
        if (value != panAtDragStart) trackControl.SetPanToUndoManager(index, panAtDragStart, value);
    };

    selected = info.selected;
    if (!audioTrack) CreateVoiceBox();
    // Must come after the buttons and the voice box are made: it sets their titles and images and
    // ends by laying out the header.
    lookAndFeelChanged();
}

TrackInfoPanel::~TrackInfoPanel() {
    // The voice box works through this header, so it is taken down first, while the header's other
    // members still exist.
    if (voiceBox != nullptr) voiceBox->removeMouseListener(this);
    voiceBox.reset();
    nameLabel.removeListener(this);
    nameLabel.removeMouseListener(this);
    soloButton.removeListener(this);
    muteButton.removeListener(this);
    volumeSlider.removeListener(this);
    panSlider.removeListener(this);
    stopTimer();
    // The window's callback acts on result 0 alone, so -1 closes the window without running the
    // cancel steps.
    if (auto* window = freezeProgressWindow.getComponent()) window->exitModalState(-1);
}

// The wheel scrolls the track view, never a header's level: a level changed by the
// wheel would bypass the undo history.
void TrackInfoPanel::SetUpSlider(juce::Slider& slider) {
    slider.setSliderStyle(juce::Slider::LinearBar);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // With no text box, the value shows in a popup while dragging or hovering; the popup is a
    // child of the header.
    slider.setPopupDisplayEnabled(true, true, this, kHoverPopupMilliseconds);
    slider.setScrollWheelEnabled(false);
    slider.addListener(this);
    addAndMakeVisible(slider);
}

void TrackInfoPanel::MakeLabel(juce::Label& label, const juce::String& name, const juce::String& text) {
    label.setName(name);
    label.setText(text, juce::dontSendNotification);
    label.setFont(juce::Font(kLabelFontHeight, juce::Font::plain).withTypefaceStyle("Regular"));
    label.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(label);
}

// Track 3 named Lead gives "Track 3: Lead", and without a name just "Track 3".
juce::String TrackInfoPanel::MakeTitleText(const juce::String& name) const {
    juce::String title = TRANS("Track") + " " + juce::String(index);
    if (name.isNotEmpty()) title << ": " << name;
    return title;
}

void TrackInfoPanel::UpdateTrackInfo() {
    TrackInfo info;
    trackControl.GetTrackInfo(index, info);
    // Setting even the same text would close an open name editor.
    SetLabelTextIfChanged(nameLabel, info.name);
    setTitle(MakeTitleText(info.name));
    soloButton.setToggleState(info.state == ITrackControl::Solo, juce::dontSendNotification);
    muteButton.setToggleState(info.state == ITrackControl::Muted || info.state == ITrackControl::MutedBySolo,
                              juce::dontSendNotification);
    volumeSlider.setValue(info.volume, juce::dontSendNotification);
    panSlider.setValue(info.pan, juce::dontSendNotification);
    if (freezeButton != nullptr) freezeButton->setToggleState(trackControl.IsFrozen(index), juce::dontSendNotification);
    RefreshVoiceBox();
    // The event goes out on a real change only, and after `selected` is updated, since the
    // accessibility handler reads that field for its state.
    if (info.selected != selected) {
        selected = info.selected;
        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::rowSelectionChanged);
    }
    repaint();
}

// Also called by the constructor. Titles, tooltip and icon colours are set here so that they are
// taken anew from the translations and the palette at each change of look.
void TrackInfoPanel::lookAndFeelChanged() {
    soloButton.setTitle(TRANS("Solo"));
    muteButton.setTitle(TRANS("Mute"));
    volumeSlider.setTitle(TRANS("Volume"));
    panSlider.setTitle(TRANS("Pan"));
    if (freezeButton != nullptr) {
        freezeButton->setTitle(TRANS("Freeze"));
        freezeButton->setTooltip(TRANS("Freeze track") + "\n" +
                                 TRANS("By freezing a track, you can reduce CPU usage."));
        // FreezeButton::paint fills with this colour while the button is on.
        freezeButton->setColour(juce::DrawableButton::backgroundOnColourId,
                                getLookAndFeel().findColour(LookAndFeel_NW::Accent));
        const std::unique_ptr<juce::Drawable> snowflake = TrackViewIcons::Parse(TrackViewIcons::kSnowflake);
        // The button makes its own copy of the drawable, so the local one may go out of scope.
        freezeButton->setImages(snowflake.get());
    }
    if (audioTrack) {
        // Parsed afresh each time, because the recolouring below replaces black and would find
        // none left in an icon already coloured.
        audioIcon = TrackViewIcons::Parse(TrackViewIcons::kAudioNotes);
        if (audioIcon != nullptr) audioIcon->replaceColour(juce::Colours::black, findColour(LookAndFeel_NW::Accent));
    }
    resized();
}

void TrackInfoPanel::labelTextChanged(juce::Label* label) {
    if (label == &nameLabel) trackControl.SetTrackName(index, nameLabel.getText());
}

void TrackInfoPanel::buttonClicked(juce::Button* button) {
    if (button == &soloButton) trackControl.SetSolo(index, soloButton.getToggleState());
    if (button == &muteButton) trackControl.SetMute(index, muteButton.getToggleState());
}

// Runs for each step of a drag; the undo entry is left to the sliders' onDragEnd.
void TrackInfoPanel::sliderValueChanged(juce::Slider* slider) {
    if (slider == &volumeSlider) trackControl.SetVolume(index, volumeSlider.getValue());
    if (slider == &panSlider) trackControl.SetPan(index, panSlider.getValue());
}

void TrackInfoPanel::mouseDown(const juce::MouseEvent& e) {
    // Clicks inside the open name editor place the caret or select text and must not change the
    // track selection.
    if (const juce::TextEditor* editor = nameLabel.getCurrentTextEditor())
        if (e.eventComponent == editor || editor->isParentOf(e.eventComponent)) return;
    if (e.mods.isPopupMenu()) {
        TrackInfo info;
        // Asks the engine rather than the cached `selected`. Keeping the selection on a right
        // press lets the menu work on several tracks: with 1 and 3 selected, a right press on 1
        // leaves both for Remove Track.
        if (trackControl.GetTrackInfo(index, info) && info.selected) return;
    }
    trackControl.SetSelected(index, true);
}

void TrackInfoPanel::mouseUp(const juce::MouseEvent& e) {
    if (e.mods.isPopupMenu()) ShowTrackMenu();
}

void TrackInfoPanel::ShowTrackMenu() {
    juce::PopupMenu menu;
    menu.addItem(kAddSongTrack, TRANS("Add Song Track"));
    menu.addItem(kAddAudioTrack, TRANS("Add Audio Track"));
    menu.addSeparator();
    menu.addItem(kDuplicateTrack, TRANS("Duplicate Track"));
    menu.addItem(kRemoveTrack, TRANS("Remove Track"));
    const juce::Point<int> at = juce::Desktop::getMousePosition();
    // The header can be gone by the time an item is chosen. The callback uses its own copies of
    // the control pointer and the index, so after this check it no longer reads the header, even
    // if the action deletes it.
    const juce::WeakReference<TrackInfoPanel> self(this);
    ITrackControl* control = &trackControl;
    const int trackIndex = index;
    menu.showMenuAsync(
        juce::PopupMenu::Options().withTargetScreenArea({at.x, at.y, 1, 1}).withParentComponent(getTopLevelComponent()),
        [self, control, trackIndex](int item) {
            if (self == nullptr) return;
            switch (item) {
                case kAddSongTrack: control->AddTrack(ITrackControl::SongTrack, trackIndex, {}); break;
                case kAddAudioTrack: control->AddTrack(ITrackControl::AudioTrack, trackIndex, {}); break;
                case kDuplicateTrack: control->CopySelectedTracks(); break;
                case kRemoveTrack: control->DeleteSelectedTracks(); break;
                default: break;
            }
        });
}

// The width follows the height: 58 pixels high gives 100 wide, 29 gives 50. It is cut to what
// remains right of the number square, and a header narrower than that square gets an empty area.
juce::Rectangle<int> TrackInfoPanel::GetVoiceBoxArea() const {
    const int voiceWidth = getHeight() * 100 / kFullLayoutHeight;
    const int left = juce::jmin(getWidth(), kNumberSquare);
    return {left, 0, juce::jmax(0, juce::jmin(getWidth() - kNumberSquare, voiceWidth)), getHeight()};
}

void TrackInfoPanel::paint(juce::Graphics& g) {
    const int w = getWidth(), h = getHeight();
    g.setColour(findColour(LookAndFeel_NW::FrameBackground));
    FillRectDirect(g, juce::Rectangle<int>(0, 1, w, h - 2));
    // A selected header gets its frame in paintOverChildren instead, where the child controls
    // cannot cover it.
    if (!selected) {
        g.setColour(findColour(LookAndFeel_NW::Outline));
        DrawRectDirect(g, {0, 0, w, h}, 1);
    }
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(juce::Font(kNumberFontHeight, juce::Font::plain).withTypefaceStyle("Regular"));
    g.drawText(juce::String(index), 0, 0, kNumberSquare, kNumberSquare, juce::Justification::centred, true);

    // On song tracks this area belongs to the voice box.
    if (!audioTrack) return;
    const juce::Rectangle<int> box = GetVoiceBoxArea();
    g.setColour(findColour(juce::ComboBox::backgroundColourId));
    DrawRectDirect(g, box, 2);
    g.setColour(juce::Colours::white);
    FillRectDirect(g, juce::Rectangle<int>(box.getX() + 4, 4, box.getWidth() - 8, h - 8));
    // The icon keeps a 9 pixel margin on each side, so at 18 pixels or less nothing would be left
    // for it. A 100 by 58 area gives it 82 by 40.
    if (audioIcon != nullptr && box.getWidth() > 18 && h > 18)
        audioIcon->drawWithin(
            g,
            juce::Rectangle<float>(static_cast<float>(box.getX() + 9), 9.0f, static_cast<float>(box.getWidth() - 18),
                                   static_cast<float>(h - 18)),
            juce::RectanglePlacement::centred, 1.0f);
}

void TrackInfoPanel::paintOverChildren(juce::Graphics& g) {
    if (!selected) return;
    g.setColour(findColour(LookAndFeel_NW::Accent));
    DrawRectDirect(g, {0, 1, getWidth(), getHeight() - 2}, 2);
}

std::unique_ptr<juce::AccessibilityHandler> TrackInfoPanel::createAccessibilityHandler() {
    return std::make_unique<Accessibility>(*this);
}

}  // namespace cantelo
