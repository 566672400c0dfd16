/*
 * Turns a MIDI file's tracks and the import options into controls, and the controls' states back
 * into plain values for the caller. The number of track buttons drives the layout: the total
 * height, the rows in resized and the painted encoding caption all use the same row arithmetic and
 * must change together. When several tracks are allowed, ticking also switches the Import button
 * through UpdateImportEnabled.
 */
#include "app/preferences/MidiImportSettingComponent.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/singer/MidiTrackSummary.h"

namespace cantelo {

namespace {

constexpr int kMidiRowsBesideTracks = 7;
constexpr int kMidiExtraHeight = 75;
constexpr int kTempoOptionHeight = 45;
constexpr int kMidiTrackIndent = 30;
constexpr int kComboIndent = 60;

struct GridRow {
    int denominator;
    bool triplet;
    int ticks;
};

// Ticks are 3840 divided by the denominator, and two thirds of that for a triplet: 1/4 gives 960,
// its triplet 640. They serve as combo box item ids too, so each must be unique and not zero.
constexpr GridRow kGridRows[] = {{1, false, 3840}, {2, false, 1920}, {2, true, 1280}, {4, false, 960},
                                 {4, true, 640},   {8, false, 480},  {8, true, 320},  {16, false, 240},
                                 {16, true, 160},  {32, false, 120}};

}  // namespace

// The MIDI file is copied into the component, so the caller's own may go away afterwards.
MidiImportSettingComponent::MidiImportSettingComponent(const juce::MidiFile& midiFile, bool allowSeveralTracks,
                                                       bool showLoadTempoOption)
    : file(midiFile), severalTracks(allowSeveralTracks), showLoadTempo(showLoadTempoOption) {
    AddCaption(trackLabel, TRANS("Track to load"));
    AddCaption(optionLabel, TRANS("Option"));

    const int middleC = Config::GetInstance().GetDisplayMiddleC();
    for (int i = 0; i < file.getNumTracks(); ++i) {
        auto button = std::make_unique<juce::ToggleButton>(DescribeMidiTrack(*file.getTrack(i), i, middleC));
        // Check boxes can all be unticked, so each change rechecks the Import button. The callback
        // also runs when the mouse merely enters or presses the button, so it has to stay cheap
        // and repeatable. A radio group cannot be clicked empty and needs no such check.
        if (severalTracks)
            button->onStateChange = [this] { UpdateImportEnabled(); };
        else
            button->setRadioGroupId(kTrackRadioGroup);
        addAndMakeVisible(*button);
        trackButtons.push_back(std::move(button));
    }
    // The last track starts ticked; a file without tracks has no button to tick.
    if (!trackButtons.empty()) trackButtons.back()->setToggleState(true, juce::dontSendNotification);

    autoQuantizeButton.setButtonText(TRANS("Auto Quantize"));
    autoQuantizeButton.setToggleState(Config::GetInstance().GetNeedToQuantize(), juce::dontSendNotification);
    // The grid can be chosen only while quantising is on.
    autoQuantizeButton.onStateChange = [this] { quantizeBox.setEnabled(autoQuantizeButton.getToggleState()); };
    addAndMakeVisible(autoQuantizeButton);

    quantizeBox.setName("Quantize");
    for (const auto& row : kGridRows) {
        const juce::String key =
            "1/" + juce::String(row.denominator) + (row.triplet ? juce::String("(Triplet)") : juce::String());
        // The whole key, such as "1/4(Triplet)", is looked up, and a grid whose translation is
        // empty is left out of the list.
        const juce::String text = juce::translate(key);
        if (text.isNotEmpty()) quantizeBox.addItem(text, row.ticks);
    }
    quantizeBox.setSelectedId(kDefaultQuantizeTicks, juce::dontSendNotification);
    quantizeBox.setTitle(TRANS("Quantize"));
    quantizeBox.setEnabled(autoQuantizeButton.getToggleState());
    addAndMakeVisible(quantizeBox);

    loadTempoButton.setButtonText(TRANS("Load tempo and time signature"));
    loadTempoButton.setToggleState(true, juce::dontSendNotification);
    addChildComponent(loadTempoButton);
    loadTempoButton.setVisible(showLoadTempo);

    encodingBox.addItem("UTF-8", kUtf8Item);
    encodingBox.addItem("Shift_JIS", kShiftJisItem);
    encodingBox.setSelectedId(kUtf8Item, juce::dontSendNotification);
    encodingBox.setTitle(TRANS("Lyrics Encoding"));
    addAndMakeVisible(encodingBox);

    // Comes last because setSize calls resized, which places the controls made above. Three tracks
    // with the tempo option give 30 * 10 + 75 + 45 = 420.
    setSize(kWidth, kRowHeight * (GetNumTrackButtons() + kMidiRowsBesideTracks) + kMidiExtraHeight + TempoRows());
}

MidiImportSettingComponent::~MidiImportSettingComponent() = default;

std::vector<int> MidiImportSettingComponent::GetSelectedTrackIndices() const {
    std::vector<int> indices;
    // There is one button per track, made in file order, so a button's position is its track
    // number.
    for (size_t i = 0; i < trackButtons.size(); ++i)
        if (trackButtons[i]->getToggleState()) indices.push_back(static_cast<int>(i));
    return indices;
}

int MidiImportSettingComponent::GetQuantizeTicks() const {
    // The item id is the tick count itself. It says nothing about whether Auto Quantize is ticked.
    return quantizeBox.getSelectedId();
}

int MidiImportSettingComponent::GetLyricsEncoding() const {
    // Item ids start at 1 because a combo box keeps 0 for no selection. Without a selection this
    // gives -1, which falls back to UTF-8.
    const int encoding = encodingBox.getSelectedId() - 1;
    return encoding == 0 || encoding == 1 ? encoding : 0;
}

bool MidiImportSettingComponent::ShouldLoadTempoAndTimeSignature() const {
    return !showLoadTempo || loadTempoButton.getToggleState();
}

void MidiImportSettingComponent::UpdateImportEnabled() {
    // With no buttons at all this is false, which disables Import.
    const bool anyTicked = std::any_of(trackButtons.begin(), trackButtons.end(),
                                       [](const auto& button) { return button->getToggleState(); });
    GetImportButton().setEnabled(anyTicked);
}

int MidiImportSettingComponent::TempoRows() const {
    // A height in pixels, not a number of rows.
    return showLoadTempo ? kTempoOptionHeight : 0;
}

juce::Rectangle<int> MidiImportSettingComponent::GetEncodingCaptionArea() const {
    // The row above the encoding box.
    const int boxY = kRowHeight * (GetNumTrackButtons() + 4) + kMidiExtraHeight + TempoRows();
    return WithinMargin({kMidiTrackIndent, boxY - kRowHeight, getWidth() - 2 * kMidiTrackIndent, kRowHeight});
}

void MidiImportSettingComponent::paint(juce::Graphics& g) {
    g.setFont(CaptionFont());
    g.setColour(findColour(juce::Label::textColourId));
    g.drawText(TRANS("Lyrics Encoding"), GetEncodingCaptionArea(), juce::Justification::topLeft, true);
}

void MidiImportSettingComponent::resized() {
    const int w = getWidth();
    const int n = GetNumTrackButtons();
    // Never negative, even in a window narrower than the indents: a width of 50 gives 0 instead of
    // -10.
    const int wide = juce::jmax(0, w - 2 * kMidiTrackIndent);
    const int narrow = juce::jmax(0, w - 2 * kComboIndent);
    trackLabel.setBounds(WithinMargin({kMargin, kMargin, w - 2 * kMargin, kRowHeight}));
    // The track rows start below the caption, offset by the margin. With three tracks the last one
    // ends at 135 and the option caption starts at 150.
    for (int i = 0; i < n; ++i)
        trackButtons[static_cast<size_t>(i)]->setBounds(kMidiTrackIndent, kMargin + kRowHeight * (i + 1), wide,
                                                        kRowHeight);
    optionLabel.setBounds(WithinMargin({kMargin, kRowHeight * (n + 2), w - 2 * kMargin, kRowHeight}));
    autoQuantizeButton.setBounds(kMidiTrackIndent, kRowHeight * (n + 3), wide, kRowHeight);
    quantizeBox.setBounds(kComboIndent, kRowHeight * (n + 4), narrow, kRowHeight);
    // Placed even when hidden. The encoding caption then takes this same row; with the option
    // shown, TempoRows moves the caption and its box down by 45.
    loadTempoButton.setBounds(kMidiTrackIndent, kRowHeight * (n + 4) + kTempoOptionHeight, wide, kRowHeight);
    encodingBox.setBounds(kComboIndent, kRowHeight * (n + 4) + kMidiExtraHeight + TempoRows(), narrow, kRowHeight);
    PlaceButtons();
}

}  // namespace cantelo
