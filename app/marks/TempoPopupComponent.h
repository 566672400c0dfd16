#pragma once

#include "app/marks/MarkPopupComponent.h"

namespace cantelo {

// A text field for a tempo mark's BPM. Return closes the menu (or, for a tempo
// outside 20 to 400, puts the mark's tempo back and stays); Escape closes it without
// a change. The typed tempo is applied when the menu goes, and only when the text
// differs from what the field showed, so a tempo the field rounds stays as it is.
class TempoPopupComponent : public MarkPopupComponent {
public:
    TempoPopupComponent(IMusicalMark& marks, juce::ValueTree mark, int index, Callback onMarksChanged);
    ~TempoPopupComponent() override;

    void getIdealSize(int& width, int& height) override;
    void resized() override;
    juce::TextEditor& GetField() { return field; }

    // The text read as a tempo, kept to three decimals.
    static double ReadTempo(const juce::String& text);

private:
    void ResetText();
    void ApplyTempo();

    juce::TextEditor field;
    juce::String shownText;
    bool cancelled = false;
};

}  // namespace cantelo
