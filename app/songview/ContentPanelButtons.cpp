/*
 * Runs seven toggle buttons from one table, whose row i describes button i. The constructor
 * creates the buttons and Build gives them icons, click actions and starting states. A click, a
 * command or a restored flag changes a toggle state and runs the callback passed to Build;
 * FollowClick then brings the mark lane and the tooltip in line with that state. Toggle states are
 * the only record of what is shown, and Store and Restore carry them to and from the editor's
 * state tree. Reset deletes the buttons, so Get must not be called after it.
 */
#include "app/songview/ContentPanelButtons.h"

#include "app/common/DefaultSettings.h"
#include "app/songview/EditorStatusTrees.h"
#include "app/songview/MainPanel.h"
#include "app/songview/PanelButtonIcons.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

namespace Id = SongEditorCommandIDs;
using Ids = ContentPanelButtonIds;

// The command serves two ends: its mapped keys appear in the tooltip, and FollowCommand finds the
// button by it.
struct PanelButtonRow {
    const char* name;
    const char* title;
    int command;
    int inset;
    // Index into the stored flags. Store and Restore go through it, so the order of the buttons
    // and the order of the flags can differ.
    int storedFlag;
};

// In the order of ContentPanelButtonIds::PanelButton.
const PanelButtonRow kPanelButtonRows[] = {
    {"lyric button", "Batch lyric entry", Id::BatchLyricEntry, 4, EditorStatusTrees::LyricPanel},
    {"global parameter button", "Global Parameter", Id::ShowHideGlobalParameterPanel, 4,
     EditorStatusTrees::GlobalParamPanel},
    {"property button", "Property", Id::ShowHidePropertyPanel, 4, EditorStatusTrees::PropertyPanel},
    {"tempo button", "Tempo", Id::ShowHideTempoPanel, 4, EditorStatusTrees::TempoPanel},
    {"beat button", "Time Signature", Id::ShowHideTimeSignaturePanel, 3, EditorStatusTrees::BeatPanel},
    {"key button", "Key Signature", Id::ShowHideKeySignaturePanel, 3, EditorStatusTrees::KeyPanel},
    {"dynamics button", "Dynamics", Id::ShowHideDynamicsPanel, 3, EditorStatusTrees::DynamicsPanel},
};

// Indexed by LaneOf, so the entries must keep the order of the lane buttons: tempo, beat, key,
// dynamics.
constexpr int kLaneDefaults[] = {DefaultSettings::TempoPanel, DefaultSettings::BeatPanel, DefaultSettings::KeyPanel,
                                 DefaultSettings::DynamicsPanel};

// The lane of the mark panel a lane button shows, -1 for the side-panel buttons.
int LaneOf(int button) {
    // Relies on the lane buttons being the last ones and adjacent: BeatButton is 4 and TempoButton
    // is 3, which gives lane 1.
    return button >= Ids::TempoButton ? button - Ids::TempoButton : -1;
}

// An SVG that can't be parsed leaves the button without images, but it still toggles.
void SetPanelButtonIcon(juce::DrawableButton& button, const char* svg) {
    const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(juce::String::fromUTF8(svg));
    if (xml != nullptr) {
        const std::unique_ptr<juce::Drawable> normal = juce::Drawable::createFromSVG(*xml);
        // Parsed a second time because replaceColour changes a drawable in place; sharing one
        // would also turn the normal image black.
        const std::unique_ptr<juce::Drawable> on = juce::Drawable::createFromSVG(*xml);
        if (normal != nullptr && on != nullptr) {
            on->replaceColour(juce::Colour(0xFFFFFFFF), juce::Colour(0xFF000000));
            // The button keeps its own copies of the drawables, so these may be deleted at the end
            // of the block.
            button.setImages(normal.get(), nullptr, nullptr, nullptr, on.get());
        }
    }
    // A click flips the state before onClick runs, so ShowLane and UpdateTooltip read the new
    // state.
    button.setClickingTogglesState(true);
}

}  // namespace

ContentPanelButtons::ContentPanelButtons() {
    for (int i = 0; i < kNumPanelButtons; ++i)
        buttons[static_cast<size_t>(i)] =
            std::make_unique<AbstractPanelController::IconButton>(kPanelButtonRows[i].name, kPanelButtonRows[i].inset);
}

// The callback is copied into each button together with the button's number, so whatever it
// captures must live as long as the buttons can be clicked.
void ContentPanelButtons::Build(juce::Component& parent, MainPanel& mainPanel, std::function<void(int)> clicked) {
    for (int i = 0; i < kNumPanelButtons; ++i) {
        auto& button = Get(i);
        SetPanelButtonIcon(button, PanelButtonIconSvg(i));
        parent.addAndMakeVisible(button);
        button.onClick = [clicked, i] { clicked(i); };
    }
    for (int i = TempoButton; i <= DynamicsButton; ++i) {
        // Without a notification the click callback doesn't run here, so ShowLane has to be called
        // directly to apply the default.
        Get(i).setToggleState(DefaultSettings::GetInstance().GetBool(kLaneDefaults[LaneOf(i)]),
                              juce::dontSendNotification);
        ShowLane(i, mainPanel);
    }
    Get(TempoButton).setConnectedEdges(juce::Button::ConnectedOnRight);
    Get(BeatButton).setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    Get(KeyButton).setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    Get(DynamicsButton).setConnectedEdges(juce::Button::ConnectedOnLeft);
}

bool ContentPanelButtons::FollowClick(int button, MainPanel& mainPanel, juce::ApplicationCommandManager& commands) {
    const bool lane = LaneOf(button) >= 0;
    if (lane) ShowLane(button, mainPanel);
    UpdateTooltip(button, commands);
    return lane;
}

// Only for lane buttons: a side-panel button would pass lane -1. The visibility is set first,
// since both layout steps come after it.
void ContentPanelButtons::ShowLane(int button, MainPanel& mainPanel) {
    MusicalSymbolPanel& marks = mainPanel.GetMarkPanel();
    marks.SetLaneVisible(LaneOf(button), Get(button).getToggleState());
    marks.LayoutLanes();
    mainPanel.RelayoutPanels();
}

// The whole phrase, such as "Hide Tempo", is looked up for translation, so translations need an
// entry for both the "Show" and the "Hide" form of each title. The keys are added afterwards and
// stay out of the lookup.
void ContentPanelButtons::UpdateTooltip(int button, juce::ApplicationCommandManager& commands) {
    const PanelButtonRow& row = kPanelButtonRows[button];
    juce::String keys;
    if (auto* mappings = commands.getKeyMappings())
        for (const auto& key : mappings->getKeyPressesAssignedToCommand(row.command))
            keys << " [" << key.getTextDescription() << "]";
    auto& target = Get(button);
    const juce::String phrase = (target.getToggleState() ? "Hide " : "Show ") + juce::String(row.title);
    target.setTooltip(juce::translate(phrase) + keys);
    const juce::String accessibleTitle = "Show/Hide " + juce::String(row.title) + " Panel";
    target.setTitle(juce::translate(accessibleTitle));
}

void ContentPanelButtons::UpdateTooltips(juce::ApplicationCommandManager& commands) {
    for (int i = 0; i < kNumPanelButtons; ++i) UpdateTooltip(i, commands);
}

bool ContentPanelButtons::FollowCommand(int command) {
    // Property only opens the panel. If the button is already on, setToggleState does nothing, yet
    // the command still counts as handled.
    if (command == Id::Property) {
        Get(PropertyButton).setToggleState(true, juce::sendNotificationSync);
        return true;
    }
    for (int i = 0; i < kNumPanelButtons; ++i) {
        if (kPanelButtonRows[i].command != command) continue;
        auto& target = Get(i);
        // The synchronous notification runs the button's onClick before this returns, so a command
        // takes the same path as a mouse click.
        target.setToggleState(!target.getToggleState(), juce::sendNotificationSync);
        return true;
    }
    return false;
}

void ContentPanelButtons::Store(juce::ValueTree& state) {
    std::array<bool, EditorStatusTrees::kNumPanelFlags> flags{};
    for (int i = 0; i < kNumPanelButtons; ++i)
        flags[static_cast<size_t>(kPanelButtonRows[i].storedFlag)] = Get(i).getToggleState();
    EditorStatusTrees::WritePanelController(state, flags);
}

// A missing flag leaves its button alone, and a flag equal to the current state causes no click.
// The order matters because each change runs the click callback before the next button is set.
void ContentPanelButtons::Restore(const juce::ValueTree& state, std::initializer_list<int> order) {
    const EditorStatusTrees::PanelFlags flags = EditorStatusTrees::ReadPanelController(state);
    for (const int button : order) {
        const auto& flag = flags[static_cast<size_t>(kPanelButtonRows[button].storedFlag)];
        if (flag) Get(button).setToggleState(*flag, juce::sendNotificationSync);
    }
}

void ContentPanelButtons::Reset() {
    for (auto& button : buttons) button.reset();
}

}  // namespace cantelo
