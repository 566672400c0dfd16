/*
 * Offers thirty keys in a combo box and sends the chosen one as a change to the mark. Item ids 1
 * to 15 are the majors and 16 to 30 the minors, each running from -7 to 7 fifths. MakeItemText,
 * the constructor and CommitKey each compute this mapping, so they must change together.
 */
#include "app/marks/KeySignaturePropertyContent.h"

#include "app/common/Config.h"
#include "app/common/ScoreIds.h"
#include "app/document/MusicalNames.h"
#include "app/songtrack/IMusicalMark.h"

namespace cantelo {

namespace {
constexpr int kMaxFifths = 7;
constexpr int kRowHeight = 25;
}  // namespace

// Id 1 gives k = 0 and -7 fifths, with \"(b x 7)\" appended. Id 23 gives k = 22 and 22 - 15 - 7 =
// 0 fifths in minor, with no suffix.
juce::String KeySignaturePropertyContent::MakeItemText(int itemId) {
    const int k = itemId - 1;
    const bool minor = k >= kNumKeysPerMode;
    const int fifths = (minor ? k - kNumKeysPerMode : k) - kMaxFifths;
    juce::String text = minor ? MinorKeyNames[fifths + kMaxFifths].dropLastCharacters(1) + " minor"
                              : MajorKeyNames[fifths + kMaxFifths] + " Major";
    if (fifths < 0) text << " (b x " << -fifths << ")";
    if (fifths > 0) text << " (# x " << fifths << ")";
    return text;
}

KeySignaturePropertyContent::KeySignaturePropertyContent(IMusicalMark& marks_, const juce::ValueTree& mark_, int index_)
    : MarkPropertyContent(marks_, mark_, index_, NEEDS_TRANS("Key signature"),
                          NEEDS_TRANS("Failed to change key mark.")) {
    // A negative index starts the mark off as C major, before the selection below reads it.
    if (index < 0) {
        mark.setProperty(ScoreIds::Mode, 0, nullptr);
        mark.setProperty(ScoreIds::Fifths, 0, nullptr);
    }
    keyBox.setEditableText(false);
    keyBox.setJustificationType(juce::Justification::centred);
    for (int id = 1; id <= 2 * kNumKeysPerMode; ++id) {
        keyBox.addItem(MakeItemText(id), id);
        if (id == kNumKeysPerMode) keyBox.getRootMenu()->addColumnBreak();
    }
    const int fifths = static_cast<int>(mark[ScoreIds::Fifths]);
    const int mode = static_cast<int>(mark[ScoreIds::Mode]);
    // The inverse of the mapping in MakeItemText: 0 fifths selects id 8 in major and id 23 in
    // minor.
    keyBox.setSelectedId(fifths + (mode == 1 ? kNumKeysPerMode + kMaxFifths + 1 : kMaxFifths + 1),
                         juce::dontSendNotification);
    keyBox.onChange = [this] { CommitKey(); };
    addAndMakeVisible(keyBox);
    CopyLabelTextToComponent(keyBox, heading);
    setSize(kWidth, kHeight);
}

void KeySignaturePropertyContent::CommitKey() {
    const int k = keyBox.getSelectedId() - 1;
    // With nothing selected the id is 0 and k becomes -1.
    if (k < 0 || !mark.isValid()) return;
    const bool minor = k >= kNumKeysPerMode;
    const int mode = minor ? 1 : 0;
    const int fifths = (minor ? k - kNumKeysPerMode : k) - kMaxFifths;
    // Choosing the key the mark already has sends nothing.
    if (static_cast<int>(mark[ScoreIds::Mode]) == mode && static_cast<int>(mark[ScoreIds::Fifths]) == fifths) return;
    // Both properties are set before Send, so a single change carries the whole key.
    mark.setProperty(ScoreIds::Mode, mode, nullptr);
    mark.setProperty(ScoreIds::Fifths, fifths, nullptr);
    Send(Config::GetInstance().GetAdjustLyrics());
}

void KeySignaturePropertyContent::resized() {
    auto area = LayOutHeading();
    keyBox.setBounds(TakeControlRow(area, kRowHeight));
}

void KeySignaturePropertyContent::lookAndFeelChanged() {
    MarkPropertyContent::lookAndFeelChanged();
    CopyLabelTextToComponent(keyBox, heading);
}

}  // namespace cantelo
