#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/document/VoiceCatalogueRecords.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/pianoroll/NoteLanguageComboBox.h"
#include "app/widgets/TriStateToggleButton.h"

namespace cantelo {

class NWSingerWrapper;

// The property content of the selected notes: what they share of pitch, language,
// lyric, phonemes, attributes and singing expressions, a value they differ on shown
// empty or mixed. Every edit sets the same value on all of them in one "Change Note".
class MultipleNotePropertyContent : public AbstractPropertyContent {
public:
    static constexpr int kWidth = 270;
    static constexpr int kNumAttributes = 5;
    static constexpr int kHighestPitch = 103;
    static constexpr int kLowestPitch = 4;

    // Empty notes or indices leave the content empty and unsized.
    MultipleNotePropertyContent(NWSingerWrapper& track, const std::vector<juce::ValueTree>& notes,
                                const std::vector<int>& indices,
                                const std::vector<SpecialSymbolInformation>& expressions);
    ~MultipleNotePropertyContent() override;

    // Whether every note carries the property (On), none does (Off), or some do (Mixed).
    static TriStateToggleButton::State GetFlagState(const std::vector<juce::ValueTree>& notes,
                                                    const juce::Identifier& property);
    // The pitch box's text of a note number, octaves counted from the setting.
    static juce::String MakePitchName(int noteNumber, int middleC);

    juce::ComboBox& GetPitchBox() { return pitchBox; }
    NoteLanguageComboBox* GetLanguageBox() { return languageBox.get(); }
    juce::Label& GetWritingSystemLabel() { return writingSystem; }
    juce::TextEditor& GetLyricEditor() { return lyricEditor; }
    juce::TextEditor& GetPhonemeEditor() { return phonemeEditor; }
    TriStateToggleButton& GetAttributeButton(int i) { return attributeButtons[static_cast<size_t>(i)]; }
    int GetNumExpressionButtons() const { return static_cast<int>(expressionButtons.size()); }
    TriStateToggleButton& GetExpressionButton(int i) { return *expressionButtons[static_cast<size_t>(i)]; }
    juce::Label& GetExpressionHeading() { return expressionHeading; }

    void ChangePitch();
    void ChangeLanguage(std::uint64_t code, int state);
    void CommitLyric();
    void CommitPhonemes();
    void ApplyAttributes();
    void ApplySingingExpressions();

    void resized() override;
    void lookAndFeelChanged() override;

private:
    bool AllCopiesValid() const;
    bool CommitNotes();
    void ApplyFlags(const std::vector<TriStateToggleButton*>& buttons, const std::vector<juce::Identifier>& properties);
    void BuildPitchBox();
    bool IsSupported(const juce::Identifier& expression) const;
    int DefaultLanguageID() const;
    void SetTexts();

    NWSingerWrapper& track;
    std::vector<juce::ValueTree> notes;
    std::vector<int> indices;
    std::vector<SpecialSymbolInformation> expressions;

    juce::Label soundHeading, pitchLabel, languageLabel, writingSystem, lyricLabel, phonemeLabel, attributeHeading,
        expressionHeading;
    juce::ComboBox pitchBox;
    std::unique_ptr<NoteLanguageComboBox> languageBox;
    juce::TextEditor lyricEditor, phonemeEditor;
    juce::String rememberedLyric, rememberedPhonemes;
    std::array<TriStateToggleButton, kNumAttributes> attributeButtons;
    std::vector<juce::Identifier> attributeProperties;
    std::vector<std::unique_ptr<TriStateToggleButton>> expressionButtons;
    std::vector<juce::Identifier> expressionProperties;
};

}  // namespace cantelo
