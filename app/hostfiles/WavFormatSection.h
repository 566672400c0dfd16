#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/hostfiles/WavExportRender.h"

namespace cantelo {

// The range and format choices both WAV export dialogs share: "Export Range" with
// "Between Loop" (only when there is a loop range) and "Entire Project", and "Format"
// with the bit depth, sample rate and channel boxes. Nothing is remembered between
// openings: every dialog starts at 16 bit, 48 kHz, stereo.
class WavFormatSection : public juce::Component {
public:
    static constexpr int kRadioGroup = 12345;
    // From the top of "Export Range" to the bottom of the last box.
    static constexpr int kHeight = 225;

    explicit WavFormatSection(juce::Range<double> loopRange);
    ~WavFormatSection() override;

    // The selected IDs: 16, 24 or 32 bits (32 is float); 44100 to 96000 Hz; 1 or 2 channels.
    int GetBitsPerSample() const;
    double GetSampleRate() const;
    bool IsMono() const;
    bool IsBetweenLoop() const { return betweenLoop.getToggleState(); }

    // The render settings for these choices over the jobs: the loop range when "Between
    // Loop" is on, else the whole project.
    WavExportRender::Settings MakeSettings(std::vector<WavExportRender::Job> jobs, double totalLength) const;

    juce::ToggleButton& GetBetweenLoop() { return betweenLoop; }
    juce::ToggleButton& GetEntireProject() { return entireProject; }
    juce::ComboBox& GetBitDepthBox() { return bitDepth; }
    juce::ComboBox& GetSampleRateBox() { return sampleRate; }
    juce::ComboBox& GetChannelBox() { return channel; }

    // Headings at the left edge, the toggles and boxes indented by the given amount and
    // the boxes further by 30 % of the width.
    void resized() override;

private:
    void SetUpBox(juce::ComboBox& box, juce::Label& label, const juce::String& text,
                  const std::vector<std::pair<juce::String, int>>& items, int selected);

    const juce::Range<double> loopRange;
    juce::Label rangeHeading, formatHeading;
    juce::ToggleButton betweenLoop, entireProject;
    juce::ComboBox bitDepth, sampleRate, channel;
    juce::Label bitDepthLabel, sampleRateLabel, channelLabel;
};

}  // namespace cantelo
