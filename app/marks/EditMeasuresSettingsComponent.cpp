/*
 * Asks for a measure count in a modal dialog and turns the answer into one edit on the track.
 * ShowMeasuresDialog builds the content component, lets ShowDialog fill in the launch options and
 * passes a completion callback to LaunchModalDialog. The buttons end the dialog through
 * EndEnclosingDialog, and the number given there decides in the callback whether the track is
 * changed. The insert and delete commands share this path and differ only in a flag that picks the
 * texts and the track call.
 */
#include "app/marks/EditMeasuresSettingsComponent.h"

#include "app/editorbase/StatusBar.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/widgets/ModalDialogLaunch.h"

namespace cantelo {

namespace {

// The slider starts this far in to leave room for the label at its left. In the default 300 by 120
// size the slider is 300 - 105 - 15 = 180 wide and the buttons start at x 110, y 75. Two buttons
// of minimum width then end at 110 + 80 + 15 + 80 = 285.
constexpr int kMeasuresSliderX = 105;
constexpr int kMeasuresSliderY = 15;
constexpr int kMeasuresSliderRightMargin = 15;
constexpr int kMeasuresRowHeight = 30;
constexpr int kMeasuresValueBoxWidth = 100;
constexpr int kMeasuresMinimumButtonWidth = 80;
constexpr int kMeasuresButtonsFromRight = 190;
constexpr int kMeasuresButtonsFromBottom = 45;
constexpr int kMeasuresButtonGap = 15;

juce::DialogWindow* ShowMeasuresDialog(juce::Component& editor, NWSingerWrapper& track, int clock, bool insert) {
    auto* component = new EditMeasuresSettingsComponent(insert ? TRANS("Insert") : TRANS("Delete"));
    juce::DialogWindow::LaunchOptions options;
    EditMeasuresSettingsComponent::ShowDialog(options, insert ? TRANS("Insert Measures") : TRANS("Delete Measures"),
                                              component, editor.getTopLevelComponent());
    // The answer comes after this function has returned, so the editor is held by a pointer that
    // becomes null when it is deleted. The track is held by plain reference and must still exist
    // by then.
    juce::Component::SafePointer<juce::Component> editorAlive(&editor);
    return LaunchModalDialog(options, editor, [editorAlive, &track, clock, insert](int count) {
        // Cancel ends the dialog with 0. The check also keeps a negative result from becoming a
        // huge unsigned count in the cast below.
        if (count <= 0) return;
        const auto measures = static_cast<unsigned>(count);
        if (insert ? track.InsertMeasure(clock, measures) : track.DeleteMeasure(clock, measures)) return;
        StatusBarContainer::Show(editorAlive.getComponent(), StatusBar::Kind::Failure,
                                 insert ? TRANS("Failed to insert measures.") : TRANS("Failed to delete measures."));
    });
}

}  // namespace

EditMeasuresSettingsComponent::EditMeasuresSettingsComponent(const juce::String& okButtonText) {
    slider.setSliderStyle(juce::Slider::IncDecButtons);
    slider.setTextBoxStyle(juce::Slider::TextBoxLeft, false, kMeasuresValueBoxWidth, kMeasuresRowHeight);
    slider.setIncDecButtonsMode(juce::Slider::incDecButtonsDraggable_Vertical);
    // The step of 1 keeps the value whole, so the cast in GetNumber drops no fraction.
    slider.setRange(1.0, kMaximumCount, 1.0);
    slider.setNumDecimalPlacesToDisplay(0);
    slider.setValue(1.0, juce::dontSendNotification);
    addAndMakeVisible(slider);

    label.setName("MeasureLabel");
    label.setText(TRANS("Number of Measures: "), juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centredLeft);
    // Attaching makes the label follow the slider and join its parent, which is why resized()
    // never places the label.
    label.attachToComponent(&slider, true);
    CopyLabelTextToComponent(slider, label);

    okButton.setButtonText(okButtonText);
    // The number is read once before onOk runs, so the hook and the dialog's result get the same
    // count.
    okButton.onClick = [this] {
        const int count = GetNumber();
        if (onOk) onOk(count);
        EndEnclosingDialog(*this, count);
    };
    addAndMakeVisible(okButton);
    cancelButton.setButtonText(TRANS("Cancel"));
    cancelButton.onClick = [this] {
        if (onCancel) onCancel();
        EndEnclosingDialog(*this, 0);
    };
    addAndMakeVisible(cancelButton);
    // Comes last because it triggers resized(), which measures the button texts set above.
    setSize(kWidth, kHeight);
}

EditMeasuresSettingsComponent::~EditMeasuresSettingsComponent() = default;

void EditMeasuresSettingsComponent::resized() {
    slider.setBounds(kMeasuresSliderX, kMeasuresSliderY,
                     juce::jmax(0, getWidth() - kMeasuresSliderX - kMeasuresSliderRightMargin), kMeasuresRowHeight);
    const int okWidth = juce::jmax(kMeasuresMinimumButtonWidth, okButton.getBestWidthForHeight(kMeasuresRowHeight));
    const int cancelWidth =
        juce::jmax(kMeasuresMinimumButtonWidth, cancelButton.getBestWidthForHeight(kMeasuresRowHeight));
    const int x = getWidth() - kMeasuresButtonsFromRight;
    const int y = getHeight() - kMeasuresButtonsFromBottom;
    okButton.setBounds(x, y, okWidth, kMeasuresRowHeight);
    cancelButton.setBounds(x + okWidth + kMeasuresButtonGap, y, cancelWidth, kMeasuresRowHeight);
}

void EditMeasuresSettingsComponent::ShowDialog(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                                               EditMeasuresSettingsComponent* component,
                                               juce::Component* centreAround) {
    // The launched dialog takes ownership of the component and deletes it, so callers must not.
    options.content.setOwned(component);
    options.dialogTitle = title;
    // The component has no parent yet and could not inherit a look-and-feel, so the colour comes
    // from the component to centre around when there is one.
    if (auto* lookSource = centreAround != nullptr ? centreAround : component)
        options.dialogBackgroundColour = lookSource->findColour(LookAndFeel_NW::Background);
    options.escapeKeyTriggersCloseButton = false;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.componentToCentreAround = centreAround;
}

juce::DialogWindow* ShowInsertMeasuresDialog(juce::Component& editor, NWSingerWrapper& track, int clock) {
    return ShowMeasuresDialog(editor, track, clock, true);
}

juce::DialogWindow* ShowDeleteMeasuresDialog(juce::Component& editor, NWSingerWrapper& track, int clock) {
    return ShowMeasuresDialog(editor, track, clock, false);
}

}  // namespace cantelo
