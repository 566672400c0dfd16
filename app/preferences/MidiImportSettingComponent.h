#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

#include "app/preferences/ImportSettingContent.h"

namespace cantelo {

// Asks which tracks of a MIDI file to load (each listed with its note count and range),
// whether and how finely to quantise, the lyrics' encoding and whether to take the
// file's tempo and time signatures. The dialog ends with 1 for "Import", else 0.
class MidiImportSettingComponent : public ImportSettingContent {
public:
    static constexpr int kTrackRadioGroup = 0x3000;
    static constexpr int kDefaultQuantizeTicks = 240;
    static constexpr int kUtf8Item = 1;
    static constexpr int kShiftJisItem = 2;

    // With several tracks allowed the tracks are check boxes, else one radio group; the
    // tempo option is shown only when asked for.
    MidiImportSettingComponent(const juce::MidiFile& file, bool allowSeveralTracks, bool showLoadTempoOption);
    ~MidiImportSettingComponent() override;

    // The ticked MIDI tracks, ascending.
    std::vector<int> GetSelectedTrackIndices() const;
    // The quantisation grid in ticks of 960 per quarter note.
    int GetQuantizeTicks() const;
    // 0 for UTF-8, 1 for Shift_JIS.
    int GetLyricsEncoding() const;
    // The ticked option, or true when it is not shown.
    bool ShouldLoadTempoAndTimeSignature() const;

    int GetNumTrackButtons() const { return static_cast<int>(trackButtons.size()); }
    juce::ToggleButton& GetTrackButton(int i) { return *trackButtons[static_cast<size_t>(i)]; }
    juce::ToggleButton& GetAutoQuantizeButton() { return autoQuantizeButton; }
    juce::ComboBox& GetQuantizeBox() { return quantizeBox; }
    juce::ToggleButton& GetLoadTempoButton() { return loadTempoButton; }
    juce::ComboBox& GetEncodingBox() { return encodingBox; }
    juce::Label& GetTrackLabel() { return trackLabel; }
    juce::Label& GetOptionLabel() { return optionLabel; }
    // Where the "Lyrics Encoding" caption is painted.
    juce::Rectangle<int> GetEncodingCaptionArea() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    int ImportResult() override { return 1; }
    void UpdateImportEnabled();
    int TempoRows() const;

    juce::MidiFile file;
    const bool severalTracks;
    const bool showLoadTempo;
    juce::Label trackLabel;
    juce::Label optionLabel;
    std::vector<std::unique_ptr<juce::ToggleButton>> trackButtons;
    juce::ToggleButton autoQuantizeButton;
    juce::ComboBox quantizeBox;
    juce::ToggleButton loadTempoButton;
    juce::ComboBox encodingBox;
};

}  // namespace cantelo
