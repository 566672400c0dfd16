#pragma once

#include "app/marks/MarkPropertyContent.h"

namespace cantelo {

// The key of one key-signature mark, chosen from the fifteen major keys in one
// column of the list and the fifteen minor keys in the next.
class KeySignaturePropertyContent : public MarkPropertyContent {
public:
    static constexpr int kNumKeysPerMode = 15;

    KeySignaturePropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index);

    juce::ComboBox& GetKeyBox() { return keyBox; }
    // The text of item id 1-30: the majors, then the minors, by Fifths -7..7.
    static juce::String MakeItemText(int itemId);

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void CommitKey();

    juce::ComboBox keyBox;
};

}  // namespace cantelo
