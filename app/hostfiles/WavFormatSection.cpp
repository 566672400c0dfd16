/*
 * Holds the range and format controls and turns their state into WavExportRender::Settings. The
 * constructor fills the boxes with items whose IDs are the actual values, which lets the getters
 * read a choice straight from the selected ID. MakeSettings combines those getters with the stored
 * loop range or the given project length.
 */
#include "app/hostfiles/WavFormatSection.h"

#include "app/hostfiles/ExportPathRow.h"

namespace cantelo {

using namespace ExportDialogLayout;

namespace {

constexpr int kBoxHeight = kToggleHeight;
constexpr int kDefaultBits = 16;
constexpr double kDefaultRate = 48000.0;

// A box's accessible title: its label without the trailing colon (plain or full-width).
juce::String TitleOf(juce::String text) {
    text = text.trimEnd();
    // Repeats so that several colons, or spaces between them, are all removed: "Bit Depth: :"
    // becomes "Bit Depth".
    while (text.endsWith(":") || text.endsWith(juce::String::fromUTF8("\xef\xbc\x9a")))
        text = text.dropLastCharacters(1).trimEnd();
    return text;
}

}  // namespace

WavFormatSection::WavFormatSection(juce::Range<double> loop) : loopRange(loop) {
    SetUpExportHeading(*this, rangeHeading, TRANS("Export Range"));
    SetUpExportHeading(*this, formatHeading, TRANS("Format"));
    betweenLoop.setButtonText(TRANS("Between Loop"));
    entireProject.setButtonText(TRANS("Entire Project"));
    for (auto* toggle : {&betweenLoop, &entireProject}) {
        // The shared group makes the two toggles exclude each other, so switching one on switches
        // the other off.
        toggle->setRadioGroupId(kRadioGroup);
        toggle->setClickingTogglesState(true);
        addAndMakeVisible(*toggle);
    }
    // Equal ends mean there is no loop; the loop toggle is then disabled and the entire project
    // chosen. Otherwise the loop is the default.
    const bool hasLoop = loopRange.getStart() != loopRange.getEnd();
    betweenLoop.setEnabled(hasLoop);
    (hasLoop ? betweenLoop : entireProject).setToggleState(true, juce::dontSendNotification);

    // The items' texts are shown as written, in every language.
    SetUpBox(bitDepth, bitDepthLabel, TRANS("Bit Depth:"), {{"16 bit", 16}, {"24 bit", 24}, {"32 bit float", 32}},
             kDefaultBits);
    SetUpBox(sampleRate, sampleRateLabel, TRANS("Sample rate:"),
             {{"44.1 kHz", 44100}, {"48 kHz", 48000}, {"88.2 kHz", 88200}, {"96 kHz", 96000}},
             static_cast<int>(kDefaultRate));
    SetUpBox(channel, channelLabel, TRANS("Channel:"), {{TRANS("Mono"), 1}, {TRANS("Stereo"), 2}}, 2);
    setSize(400, kHeight);
}

WavFormatSection::~WavFormatSection() = default;

// Item IDs must not be 0, which a ComboBox uses for no selection. The selected ID has to be among
// the items for the box to start with a choice.
void WavFormatSection::SetUpBox(juce::ComboBox& box, juce::Label& label, const juce::String& text,
                                const std::vector<std::pair<juce::String, int>>& items, int selected) {
    for (const auto& [item, id] : items) box.addItem(item, id);
    box.setSelectedId(selected, juce::dontSendNotification);
    box.setTitle(TitleOf(text));
    label.setText(text, juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centredRight);
    // Attaching puts the label to the left of its box, adds it to the box's parent and makes it
    // follow the box, so resized() places just the boxes.
    label.attachToComponent(&box, true);
    addAndMakeVisible(box);
}

int WavFormatSection::GetBitsPerSample() const {
    const int id = bitDepth.getSelectedId();
    // With nothing selected the ID is 0, and the default is used in its place.
    return id > 0 ? id : kDefaultBits;
}

double WavFormatSection::GetSampleRate() const {
    const int id = sampleRate.getSelectedId();
    return id > 0 ? static_cast<double>(id) : kDefaultRate;
}

// An empty selection counts as stereo.
bool WavFormatSection::IsMono() const { return channel.getSelectedId() == 1; }

// The total length must be in seconds like the loop range, and is ignored when the loop is chosen.
WavExportRender::Settings WavFormatSection::MakeSettings(std::vector<WavExportRender::Job> jobs,
                                                         double totalLength) const {
    WavExportRender::Settings settings;
    settings.bitsPerSample = GetBitsPerSample();
    if (IsBetweenLoop()) {
        settings.start = loopRange.getStart();
        settings.end = loopRange.getEnd();
    } else {
        settings.start = 0.0;
        settings.end = totalLength;
    }
    settings.jobs = std::move(jobs);
    settings.sampleRate = GetSampleRate();
    settings.mono = IsMono();
    return settings;
}

void WavFormatSection::resized() {
    const int width = getWidth();
    rangeHeading.setBounds(0, 0, width, kRow);
    betweenLoop.setBounds(kMargin, kRow, width - kMargin, kRow);
    entireProject.setBounds(kMargin, 2 * kRow, width - kMargin, kRow);
    const int formatTop = 3 * kRow + kMargin;
    formatHeading.setBounds(0, formatTop, width, kRow);
    // The space left of the boxes is for their attached labels. If kMargin were 10, a width of 360
    // would give 10 + 0.3 * 370 = 121.
    const int boxLeft = kMargin + static_cast<int>(0.3 * (width + kMargin));
    int y = formatTop + kRow + 2;
    for (auto* box : {&bitDepth, &sampleRate, &channel}) {
        box->setBounds(boxLeft, y, width - boxLeft, kBoxHeight);
        y += kRow;
    }
}

}  // namespace cantelo
