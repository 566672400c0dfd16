// Where a header's controls go: the number square and the voice box's place on the
// left, then the name row and up to two rows of level sliders. A header of the full
// height puts mute, solo and freeze at the start of the slider rows so that the label
// columns line up; a lower one puts them in the name row.
#include "app/hostaudio/ITrackControl.h"
#include "app/trackview/TrackInfoPanel.h"
#include "app/voiceviews/SpeakerSelectionBox.h"

namespace cantelo {

namespace {

constexpr int kNumberWidth = 20;
constexpr int kInset = 2;
constexpr int kSpareRight = 20;
constexpr int kRowHeight = 20;
constexpr int kSliderRowHeight = 17;
constexpr int kButtonWidth = 20;
constexpr int kLongLabelWidth = 30;
constexpr int kShortLabelWidth = 15;

}  // namespace

// Everything is cut off one rectangle from the left and top, so the order of the cuts is the
// layout. The controls begin after the number square plus whatever width GetVoiceBoxArea returns,
// so an empty voice area lets them move up to the number.
void TrackInfoPanel::resized() {
    const int w = getWidth(), h = getHeight();
    // The nominal width follows from the height alone: half of kFullLayoutHeight gives 50. It
    // decides the spare margin here and the label length in LayOutSliderRows, even when there is
    // no voice box.
    const int voiceWidth = h * 100 / kFullLayoutHeight;
    const juce::Rectangle<int> voiceArea = GetVoiceBoxArea();
    if (voiceBox != nullptr) voiceBox->setBounds(voiceArea);
    const int left = juce::jmin(w, kNumberWidth) + voiceArea.getWidth();
    juce::Rectangle<int> rest = juce::Rectangle<int>(left, 0, juce::jmax(0, w - left), h).reduced(kInset);
    if (w > 3 * voiceWidth) rest.removeFromRight(juce::jmin(kSpareRight, rest.getWidth()));

    const bool fullLayout = h >= kFullLayoutHeight;
    juce::Rectangle<int> firstRow = rest.removeFromTop(juce::jmin(rest.getHeight(), kRowHeight));
    if (!fullLayout) {
        for (juce::Component* button : {static_cast<juce::Component*>(&muteButton),
                                        static_cast<juce::Component*>(&soloButton),
                                        static_cast<juce::Component*>(freezeButton.get())}) {
            // The cell is cut off even when there is no freeze button, so the names of all low
            // headers of one width start at the same x.
            const juce::Rectangle<int> cell = firstRow.removeFromLeft(juce::jmin(kButtonWidth, firstRow.getWidth()));
            if (button != nullptr) button->setBounds(cell.reduced(0, 1));
        }
    }
    nameLabel.setBounds(firstRow);
    LayOutSliderRows(rest, voiceWidth, fullLayout);
}

// Gets what is left under the name row. With an inset of 2 on each side and a name row of 20, a
// header of 41 pixels leaves 17, enough for one row, and one of 58 leaves 34, enough for two.
void TrackInfoPanel::LayOutSliderRows(juce::Rectangle<int> rows, int voiceWidth, bool fullLayout) {
    const bool showSliders = rows.getHeight() >= kSliderRowHeight;
    for (juce::Component* c : {static_cast<juce::Component*>(&volumeSlider), static_cast<juce::Component*>(&panSlider),
                               static_cast<juce::Component*>(&volumeLabel), static_cast<juce::Component*>(&panLabel)})
        c->setVisible(showSliders);

    // Long labels need a voice width of at most two fifths of the header: at a width of 250, a
    // voiceWidth of 100 still gets "VOL" and "PAN", 101 gets "V" and "P".
    const bool longLabels = voiceWidth * 5 <= getWidth() * 2;
    const int labelWidth = longLabels ? kLongLabelWidth : kShortLabelWidth;
    volumeLabel.setText(longLabels ? TRANS("VOL") : TRANS("V"), juce::dontSendNotification);
    panLabel.setText(longLabels ? TRANS("PAN") : TRANS("P"), juce::dontSendNotification);

    const bool twoRows = rows.getHeight() >= 2 * kSliderRowHeight;
    juce::Rectangle<int> second = rows.removeFromTop(juce::jmin(rows.getHeight(), kSliderRowHeight));
    juce::Rectangle<int> third = rows.removeFromTop(juce::jmin(rows.getHeight(), kSliderRowHeight));
    if (fullLayout) {
        muteButton.setBounds(second.removeFromLeft(juce::jmin(kButtonWidth, second.getWidth())));
        soloButton.setBounds(second.removeFromLeft(juce::jmin(kButtonWidth, second.getWidth())));
        // Leaves the cell under mute empty so that freeze sits under solo. Both rows thus lose two
        // button widths, which keeps the volume and pan labels in one column.
        third.removeFromLeft(juce::jmin(kButtonWidth, third.getWidth()));
        const juce::Rectangle<int> freezeCell = third.removeFromLeft(juce::jmin(kButtonWidth, third.getWidth()));
        if (freezeButton != nullptr) freezeButton->setBounds(freezeCell);
    }
    const auto placePair = [labelWidth](juce::Label& label, juce::Slider& slider, juce::Rectangle<int> area) {
        label.setBounds(area.removeFromLeft(juce::jmin(labelWidth, area.getWidth())));
        slider.setBounds(area);
    };
    if (twoRows) {
        placePair(volumeLabel, volumeSlider, second);
        placePair(panLabel, panSlider, third);
    } else {
        // One row is shared: volume takes the left half and pan what remains, so of 101 pixels
        // volume gets 50 and pan 51.
        placePair(volumeLabel, volumeSlider, second.removeFromLeft(second.getWidth() / 2));
        placePair(panLabel, panSlider, second);
    }
}

}  // namespace cantelo
