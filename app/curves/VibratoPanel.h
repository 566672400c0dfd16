#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/editorbase/BasePanel.h"

namespace cantelo {

class DetailedVibratoPanel;
class IFrameParameter;
class IGlobalParameter;
class SimplifiedVibratoPanel;

// One of the two joined buttons that switch the vibrato row's view.
class VibratoEditModeButton : public juce::TextButton {
public:
    VibratoEditModeButton(const juce::String& text, const juce::String& tooltip, int connectedEdges);
    void lookAndFeelChanged() override;

private:
    void ReadLook();
    juce::String captionText;
    juce::String tooltipText;
};

// The vibrato row of the song editor: the simplified and the detailed view, one shown
// at a time as the setting "vibrato_edit_mode" says, switched by two buttons in the
// top right corner. Selection, editing state and clipboard commands go to the views
// (clipboard commands to the visible one only); the views' press messages reach the
// row's own change listeners.
class VibratoPanel : public BasePanel, private juce::ChangeListener {
public:
    enum Mode { Simplified = 0, Detailed = 1 };

    VibratoPanel(IFrameParameter& frameParameter, IGlobalParameter& globals, const Score& score, bool editable,
                 double playPosition, ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus,
                 double minimum, double maximum);
    ~VibratoPanel() override;

    int GetMode() const { return mode; }
    SimplifiedVibratoPanel& GetSimplifiedView() { return *simplified; }
    DetailedVibratoPanel& GetDetailedView() { return *detailed; }
    VibratoEditModeButton& GetButton(int buttonMode) { return *buttons[buttonMode == Detailed ? 1 : 0]; }

    void ResetCaches();
    void SetCollectiveSelectionPanel(CollectiveSelectionPanel* panel);
    // Whether the press of the event lies on a block of the simplified view while it is shown.
    bool IsOverSimplifiedBlock(const juce::MouseEvent& e) const;
    void LayoutSimplifiedBlocks();

    void SetEditable(bool isEditable) override;
    void ClearSelection() override;
    void CancelEdit() override;

    void Delete() override;
    void Cut(Clipboard& clipboard) override;
    void Copy(Clipboard& clipboard) override;
    void Paste(Clipboard& clipboard, double seconds) override;
    void SelectAll() override;
    void SetPosition(double seconds) override;

    void visibilityChanged() override;
    void enablementChanged() override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { sendChangeMessage(); }
    void Show(int newMode);
    BasePanel* CurrentView() const;

    std::vector<std::unique_ptr<VibratoEditModeButton>> buttons;
    std::unique_ptr<SimplifiedVibratoPanel> simplified;
    std::unique_ptr<DetailedVibratoPanel> detailed;
    int mode = Simplified;
};

}  // namespace cantelo
