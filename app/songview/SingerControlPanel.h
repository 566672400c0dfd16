#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "app/editorbase/EditToolBar.h"
#include "app/editorbase/QuantizeComboBox.h"
#include "app/songview/SongControlColumn.h"

namespace cantelo {

// The narrow column at the side of the host's song editor: the tempo, time signature
// and tuning pitch at the play position, the quantize grid, the edit tools and the
// button of the lyric-language pop-up. The tempo can be typed in place while stopped;
// a double click on the beat opens its time-signature popup, one on the tuning the
// tuning-pitch command. The owner registers the panel with the score and with the
// quantize status, and keeps its part of the editor state through Store/RestoreStatus.
class SingerControlPanel : public SongControlColumn {
public:
    static constexpr int kRoomyBoxHeight = 138;
    static constexpr int kCompactBoxHeight = 99;

    SingerControlPanel(Singer& singer, PluginStatus& pluginStatus, ControlPanelStatus& status,
                       juce::ApplicationCommandManager& commandManager, AbstractPanelController& owner);
    ~SingerControlPanel() override;

    void UpdateTempoAndBeat();
    // The tempo can be typed only while the track is stopped.
    void UpdateTempoEditable();

    bool IsTall() const;
    bool IsRoomy() const;
    juce::Label& GetTempoText() { return tempoText; }
    juce::Label& GetBeatText() { return beatText; }
    juce::Label& GetTuningText() { return tuningText; }
    juce::Label& GetHeading(int section);
    QuantizeComboBox& GetQuantizeBox() override { return quantizeBox; }
    EditToolBar& GetEditToolBar() override { return editToolBar; }
    juce::DrawableButton& GetLanguageButton() override { return languageButton; }
    juce::CallOutBox* GetLanguageCallOut() const { return languagePopup.getComponent(); }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void lookAndFeelChanged() override;

private:
    juce::Label& ShownTempo() override { return tempoText; }
    juce::Label& ShownBeat() override { return beatText; }
    juce::Label& ShownTuning() override { return tuningText; }
    void RefreshTempoAndBeat() override { UpdateTempoAndBeat(); }

    QuantizeComboBox quantizeBox;
    juce::Label tempoLabel, beatLabel, tuningLabel, quantizationLabel;
    juce::Label tempoText, beatText, tuningText;
    EditToolBar editToolBar;
    juce::DrawableButton languageButton;
};

}  // namespace cantelo
