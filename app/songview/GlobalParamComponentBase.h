/*
 * Keeps a slider and a text field showing the same number in one row. The slider holds the value
 * and the field's text is written from it. A slider change goes to the field and onChange, the end
 * of a drag to onCommit as well. A typed number goes through the slider too, so it is bounded
 * before it is reported.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

// One row of the global-parameter panel: its name at the top left, an editable number
// at the top right and a slider below. onCommit runs when a slider gesture ends or a
// typed number was taken; onChange on every value change.
template <typename SliderType>
class GlobalParamComponentBase : public juce::Component {
public:
    using Callback = std::function<void(double)>;
    static constexpr int kFieldWidth = 50;
    static constexpr float kNameHeight = 15.0f;

    GlobalParamComponentBase() {
        valueField.setEditable(true, false, false);
        valueField.setJustificationType(juce::Justification::centred);
        addAndMakeVisible(valueField);
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        slider.setNumDecimalPlacesToDisplay(2);
        addAndMakeVisible(slider);
        slider.onValueChange = [this] {
            ShowSliderValue();
            if (onChange) onChange(slider.getValue());
        };
        slider.onDragEnd = [this] {
            ShowSliderValue();
            if (onCommit) onCommit(slider.getValue());
        };
        valueField.onTextChange = [this] { TakeTypedValue(); };
    }

    // Shows the value without telling anyone.
    void SetValue(double value) {
        slider.setValue(value, juce::dontSendNotification);
        // Reads the value back, since the slider may have moved it to its range or step.
        valueField.setText(Format(slider.getValue()), juce::dontSendNotification);
    }
    void SetName(const juce::String& newName) {
        if (newName == rowName) return;
        rowName = newName;
        slider.setTitle(rowName);
        repaint();
    }
    const juce::String& GetName() const { return rowName; }
    SliderType& GetSlider() { return slider; }
    juce::Label& GetValueField() { return valueField; }

    void paint(juce::Graphics& g) override {
        g.setColour(findColour(juce::Label::textColourId));
        g.setFont(juce::Font(kNameHeight));
        // In a row 200 wide the name spans 10 to 140, where the field begins.
        g.drawText(rowName, 10, 0, juce::jmax(getWidth() - 70, 0), getHeight() / 2, juce::Justification::centredLeft,
                   true);
    }
    void resized() override {
        const int w = getWidth();
        const int h = getHeight();
        slider.setBounds(0, h - h / 2, w, h / 2);
        // A row 200 wide gives a = 180 and a field from 140 to 190; at 40 wide the field shrinks
        // to 20 pixels, and below 21 to nothing.
        const int a = w < 21 ? 0 : w - 20;
        const int fieldWidth = juce::jmin(a, kFieldWidth);
        valueField.setBounds(a - fieldWidth + 10, 0, fieldWidth, h - h / 2);
    }

    Callback onCommit;
    Callback onChange;

protected:
    static juce::String Format(double value) { return juce::String(value, 2); }

    SliderType slider;
    juce::String rowName;
    juce::Label valueField;

private:
    void ShowSliderValue() {
        // Leaves the text alone while the user is typing in it.
        if (!valueField.isBeingEdited()) valueField.setText(Format(slider.getValue()), juce::dontSendNotification);
    }
    void TakeTypedValue() {
        const auto range = slider.getRange();
        slider.setValue(range.clipValue(slider.getValueFromText(valueField.getText())), juce::sendNotificationSync);
        // Needed even when the value stays the same, as then no change callback rewrites the
        // field: a 7 typed at the top of a 0 to 1 range would stay on show.
        valueField.setText(slider.getTextFromValue(slider.getValue()), juce::dontSendNotification);
        if (onCommit) onCommit(slider.getValue());
    }
};

}  // namespace cantelo
