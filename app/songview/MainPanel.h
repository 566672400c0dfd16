#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "app/document/Clipboard.h"
#include "app/songview/MainPanelNavigation.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/widgets/ScaleBar.h"

namespace cantelo {

class AbstractPanelController;
class AcousticFeaturePanel;
class BasePanel;
class CollectiveSelectionPanel;
class DurationPanel;
class InitialLanguageSelector;
class LogF0WithVibratoPanel;
class MusicalSymbolPanel;
class NoteLabelSequence;
class OtherTrackNotesPanel;
class PianoKeys;
class PianoRollBackground;
class PlayPositionPanel;
class PluginStatus;
class Singer;
class VibratoPanel;

// The middle of the song editor for one song track: the mark lanes on top, the piano
// keys at the left and, on one time axis, a stack of equal panels (background, other
// tracks' notes, note area, the six adjustment panels and the pitch-with-vibrato view)
// with the current edit mode's panel in front and the shown ones half transparent
// behind it; scroll bars and zoom controls at the right and bottom edges. It owns the
// view every panel reads, moves and scales it, follows the play position and routes
// the editing commands to the panel the edit mode or the selection names.
class MainPanel : public juce::Component,
                  public juce::ComponentListener,
                  public juce::ChangeListener,
                  public juce::ScrollBar::Listener,
                  public ControlPanelStatus::DisplayPanelListener,
                  public juce::ApplicationCommandManagerListener,
                  public juce::Timer {
public:
    static constexpr int kMarkTitleWidth = 78;

    // Everything given must outlive the panel. The two flags are the mark lanes' tempo
    // sync offer and state.
    MainPanel(Singer& track, const PluginStatus& pluginStatus, ControlPanelStatus& controlStatus,
              juce::ApplicationCommandManager& commands, AbstractPanelController& controller,
              juce::MidiKeyboardState& keyboard, bool tempoSyncOffered, bool tempoSyncOn);
    ~MainPanel() override;

    void RelayoutPanels();
    void UpdatePanelStates();
    void UpdateLanguageSelectorVisibility();
    void SetEditable(bool editable);
    void ClearSelections(bool all);
    void RememberSelection();
    void StoreStatus(juce::ValueTree& editorStatus) const;
    void RestoreStatus(const juce::ValueTree& editorStatus);

    // Navigation.
    double GetPlayPositionTick() const;
    void SetScrollLimits();
    void UpdateVisibleRange(bool horizontal, std::optional<double> anchor = std::nullopt);
    void ScrollBy(double ticks, double pitch);
    void UpdateScrollPosition(bool force);
    void StoreZoomAnchor(int x);
    void ClearZoomAnchorIfUnchanged(double oldZoom);
    // Re-reads the scroll and wheel settings.
    void ReadSettings();

    MainPanelStatus& GetStatus() { return status; }
    MusicalSymbolPanel& GetMarkPanel() { return *markPanel; }
    PianoKeys& GetKeys() { return *keys; }
    PianoRollBackground& GetBackground() { return *background; }
    NoteLabelSequence& GetNoteArea() { return *noteArea; }
    OtherTrackNotesPanel& GetOtherTracks() { return *otherTracks; }
    DurationPanel& GetTimingPanel() { return *timingPanel; }
    AcousticFeaturePanel& GetVolumePanel() { return *volumePanel; }
    AcousticFeaturePanel& GetPitchPanel() { return *pitchPanel; }
    VibratoPanel& GetVibratoPanel() { return *vibratoPanel; }
    AcousticFeaturePanel& GetAgePanel() { return *agePanel; }
    AcousticFeaturePanel& GetHuskyPanel() { return *huskyPanel; }
    LogF0WithVibratoPanel& GetPitchWithVibratoPanel() { return *pitchWithVibrato; }
    CollectiveSelectionPanel& GetCollectiveSelectionPanel() { return *collectiveSelection; }
    PlayPositionPanel& GetPlayPositionPanel() { return *playPositionLine; }
    InitialLanguageSelector& GetLanguageSelector() { return *languageSelector; }
    juce::ScrollBar& GetHorizontalScrollBar() { return horizontalScrollBar; }
    juce::ScrollBar& GetVerticalScrollBar() { return verticalScrollBar; }
    ScaleBar& GetHorizontalZoom() { return horizontalZoom; }
    ScaleBar& GetVerticalZoom() { return verticalZoom; }
    ScaleBarButton& GetZoomButton(int command);
    // The panel of an edit mode, or null when the mode has none.
    juce::Component* GetModePanel(int editMode) const;
    juce::Rectangle<int> GetEditingArea() const { return editingArea; }
    // A panel's alpha as drawn: behind the current panel they share a half-transparent layer.
    float GetEffectiveAlpha(const juce::Component& panel) const;
    // The automatic-scroll speeds of the current drag (ticks, pitch units per step).
    juce::Point<double> GetAutoScrollSpeed() const { return {autoScrollX, autoScrollY}; }
    // How many times a view change asked for a repaint.
    int GetViewRepaintCount() const { return viewRepaints; }
    // How many context menus the panel opened.
    int GetContextMenuCount() const { return contextMenus; }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void lookAndFeelChanged() override;
    void componentMovedOrResized(juce::Component& component, bool moved, bool resized) override;
    void DisplayPanelChanged(ControlPanelStatus& status) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
    void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) override;
    void applicationCommandListChanged() override {}
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify(const juce::MouseEvent& e, float scaleFactor) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void timerCallback() override;
    // The clipboard commands act only while the song editor holds the keyboard focus
    // or took the last mouse press, so one key press edits one place of the window.
    bool IsEditorActive() const;

private:
    struct PressWatcher : juce::MouseListener {
        explicit PressWatcher(MainPanel& owner) : panel(owner) {}
        void mouseDown(const juce::MouseEvent& e) override;
        MainPanel& panel;
    };

    void SetUpScrollingAndZoom();
    void AddChildren();
    void ConnectListeners();
    void DisconnectListeners();
    void SetTitles();
    void ShowContextMenu(const juce::MouseEvent& e);
    void CacheLayers();
    void PlacePanel(juce::Component& panel);
    void HorizontalZoomChanged();
    void VerticalZoomChanged();
    void MoveStart(juce::ScrollBar& bar, double start, juce::NotificationType notification);
    void ViewChanged();
    void DragMarkLanes(const juce::MouseEvent& e);
    void UpdateAutoScroll(const juce::MouseEvent& e);
    bool IsOverTop(juce::Point<int> position) const;
    bool IsInside(const juce::Component& component, const juce::MouseEvent& e) const;
    // A wheel or pinch reaches the panel once from its children's listeners and again
    // as the children hand it up; only the first delivery counts.
    bool IsRepeatedGesture(const juce::MouseEvent& e);
    BasePanel* TargetPanel() const;
    bool MarksSelected() const;
    void RouteClipboardCommand(int command);
    void RouteMoveCommand(int command);
    void ClearMarkSelections();
    void ResetCaches();
    void SendPositions();

    Singer& track;
    juce::ApplicationCommandManager& commands;
    AbstractPanelController& controller;
    const PluginStatus& pluginStatus;
    ControlPanelStatus& controlStatus;
    MainPanelStatus status;

    std::unique_ptr<MusicalSymbolPanel> markPanel;
    std::unique_ptr<PianoKeys> keys;
    std::unique_ptr<PianoRollBackground> background;
    std::unique_ptr<NoteLabelSequence> noteArea;
    std::unique_ptr<OtherTrackNotesPanel> otherTracks;
    std::unique_ptr<DurationPanel> timingPanel;
    std::unique_ptr<AcousticFeaturePanel> volumePanel;
    std::unique_ptr<AcousticFeaturePanel> pitchPanel;
    std::unique_ptr<VibratoPanel> vibratoPanel;
    std::unique_ptr<AcousticFeaturePanel> agePanel;
    std::unique_ptr<AcousticFeaturePanel> huskyPanel;
    std::unique_ptr<LogF0WithVibratoPanel> pitchWithVibrato;
    juce::Component behindLayer;
    std::unique_ptr<CollectiveSelectionPanel> collectiveSelection;
    std::unique_ptr<PlayPositionPanel> playPositionLine;
    std::unique_ptr<InitialLanguageSelector> languageSelector;
    juce::ScrollBar horizontalScrollBar{false};
    juce::ScrollBar verticalScrollBar{true};
    ScaleBar horizontalZoom{juce::Slider::LinearHorizontal};
    ScaleBar verticalZoom{juce::Slider::LinearVertical};
    std::array<std::unique_ptr<ScaleBarButton>, 4> zoomButtons;  // commands 42-45

    bool needAutoScroll = true;
    int autoScrollMode = 0;
    bool reverseScroll = false;
    bool reverseHorizontalZoom = false;
    bool reverseVerticalZoom = false;
    int horizontalZoomCenter = 0;

    double zoomAnchor = 0.0;
    bool zoomAnchorSet = false;
    juce::SharedResourcePointer<Clipboard> clipboard;
    double autoScrollX = 0.0;
    double autoScrollY = 0.0;
    juce::Point<float> lastDragPosition;
    bool dragStarted = false;
    bool dragVertical = false;
    bool dragAxisChosen = false;

    juce::Rectangle<int> editingArea;
    double lastLinePosition = -1.0;
    int viewRepaints = 0;
    juce::Time lastGestureTime;
    juce::Point<float> lastGesturePosition;
    int contextMenus = 0;
    bool lastPressInEditor = false;
    PressWatcher pressWatcher{*this};

    JUCE_DECLARE_NON_COPYABLE(MainPanel)
};

}  // namespace cantelo
