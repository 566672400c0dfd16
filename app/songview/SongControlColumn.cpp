/*
 * Carries out the actions common to the tool columns, reaching each column's widgets through
 * virtual accessors. A typed tempo or a double click is first turned into a tick of the play
 * position, then into the mark in force there, and edits go through the singer. Change messages
 * come back from the score and the undo manager and refresh the labels. The control-panel status
 * is written to and read from one child of the editor's state tree, by static functions that need
 * no column.
 */
#include "app/songview/SongControlColumn.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

#include "app/document/MarkTexts.h"
#include "app/document/Score.h"
#include "app/editorbase/AbstractPanelController.h"
#include "app/editorbase/EditToolBar.h"
#include "app/editorstate/PluginStatus.h"
#include "app/editorstate/SongEditorCommandIDs.h"
#include "app/marks/PresetPopupComponent.h"
#include "app/preferences/LanguageSettingComponent.h"
#include "app/singer/Singer.h"

namespace cantelo {

namespace {

// These names are the keys of the stored state, so renaming one makes the matching value in
// existing states unreadable.
const juce::Identifier kStatusType("ControlPanelStatus");
const juce::Identifier kQuantization("Quantization");
const juce::Identifier kRecordNote("RecordNote");
const juce::Identifier kRecordTempo("RecordTempo");
const juce::Identifier kEditTool("EditTool");
const juce::Identifier kEnglishLyricAutoSplit("EnglishLyricAutoSplit");

constexpr double kTunedA = 440.0;

// A missing property gives a void var, which fails this test, as does a number held as text.
bool HoldsInt(const juce::var& value) {
    return value.isInt() || value.isInt64();
}

}  // namespace

// Only keeps the references. The accessors for the widgets are pure virtual and the derived
// column's members do not exist yet, so nothing here may touch a widget.
SongControlColumn::SongControlColumn(Singer& singer_, PluginStatus& pluginStatus_, ControlPanelStatus& controlStatus_,
                                     juce::ApplicationCommandManager& commandManager_, AbstractPanelController& owner_)
    : singer(singer_),
      pluginStatus(pluginStatus_),
      controlStatus(controlStatus_),
      commandManager(commandManager_),
      owner(owner_) {}

// Returns false and leaves tick untouched when the host gives no time, so callers have to check
// the result before using it.
bool SongControlColumn::GetPlayTick(int& tick) const {
    const auto seconds = pluginStatus.GetPosition().getTimeInSeconds();
    if (!seconds.hasValue()) return false;
    tick = singer.GetScore().tempoTrack->SecondsToClock(*seconds);
    return true;
}

void SongControlColumn::UpdateTuningPitch() {
    // The singer holds the tuning as the natural logarithm of its ratio to 440 Hz: 0 gives 440.0,
    // and about 0.00453 gives 442.0. Rounding is to a tenth of a hertz.
    const double hertz = std::round(std::exp(singer.GetTuningPitch()) * kTunedA * 10.0) / 10.0;
    ShownTuning().setText(juce::String(hertz, 1) + " Hz", juce::dontSendNotification);
}

void SongControlColumn::SetCurrentTool(int tool) {
    GetEditToolBar().SetCurrentTool(tool);
}

void SongControlColumn::CommitTempoText() {
    int tick = 0;
    if (!GetPlayTick(tick)) return;
    int index = -1;
    // The text is applied to a copy, so a rejected tempo leaves the score's own mark alone and an
    // accepted one reaches it through ChangeMarks.
    juce::ValueTree mark = singer.GetScore().tempoTrack->GetEventAt(tick, index).createCopy();
    // The order matters: an index still at -1 stops the chain before the text is parsed, and bad
    // text stops it before the score is changed. Each failure ends in a refresh that overwrites
    // what was typed.
    const bool changed =
        index >= 0 && SetTempoProperty(mark, ShownTempo().getText()) && singer.ChangeMarks({index}, {mark}, false);
    if (!changed) {
        RefreshTempoAndBeat();
        return;
    }
    if (onTempoChanged) onTempoChanged(mark);
}

void SongControlColumn::mouseDoubleClick(const juce::MouseEvent& e) {
    if (!OpensOnDoubleClick()) return;
    // The labels send their clicks here as well, so the component that was hit decides. A double
    // click on the column's bare area matches neither and does nothing.
    if (e.eventComponent == &ShownBeat())
        OpenTimeSignaturePopup();
    else if (e.eventComponent == &ShownTuning())
        commandManager.invoke(juce::ApplicationCommandTarget::InvocationInfo(SongEditorCommandIDs::ChangeTuningPitch),
                              true);
}

void SongControlColumn::OpenTimeSignaturePopup() {
    int tick = 0;
    // The popup edits the mark at the play position, which would move on during playback, so it
    // opens only while stopped.
    if (!GetPlayTick(tick) || pluginStatus.GetPlayState() != PluginStatus::kStopped) return;
    int index = -1;
    const juce::ValueTree mark = singer.GetScore().timeSignatureTrack->GetEventAt(tick, index);
    if (index < 0) return;
    juce::PopupMenu menu;
    menu.addCustomItem(-1, std::make_unique<TimeSignaturePopupComponent>(singer, mark, index, nullptr), nullptr,
                       juce::String());
    // Inside a plug-in editor the menu becomes a child of that editor. Elsewhere the parent is
    // null and JUCE gives the menu a window of its own.
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(&ShownBeat())
                           .withParentComponent(findParentComponentOfClass<juce::AudioProcessorEditor>()));
}

void SongControlColumn::OpenLanguagePopup(bool consumeDismissalClicks) {
    auto content = std::make_unique<LanguageSettingComponent>(singer, controlStatus);
    // The size must be set before launching, because the call-out box fits itself around its
    // content.
    content->setSize(LanguageSettingComponent::kWidth, LanguageSettingComponent::kHeight);
    auto* parent = getParentComponent();
    juce::DrawableButton& button = GetLanguageButton();
    // With a parent, the box needs the button's area in the parent's coordinates. Without one it
    // goes on the desktop and needs screen coordinates.
    const auto area = parent != nullptr ? parent->getLocalArea(this, button.getBounds()) : button.getScreenBounds();
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(content), area, parent);
    // The click that closes the box then goes no further, so a click on the language button does
    // not open the box again at once.
    if (consumeDismissalClicks) box.setDismissalMouseClicksAreAlwaysConsumed(true);
    // The box deletes itself once dismissed, and this safe pointer then turns null.
    languagePopup = &box;
}

void SongControlColumn::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source == &singer.GetScore())
        RefreshTempoAndBeat();
    else if (source == &singer.GetUndoManager())
        UpdateTuningPitch();
}

void SongControlColumn::QuantizationChanged(ControlPanelStatus&) {
    repaint();
    owner.PanelStatusChanged();
}

void SongControlColumn::StoreStatus(juce::ValueTree& parent) const {
    StoreStatusOf(controlStatus, parent);
}

void SongControlColumn::RestoreStatus(const juce::ValueTree& parent) {
    RestoreStatusOf(controlStatus, parent);
    // Repeats the check made in RestoreStatusOf, so the tool bar moves only if a tool was really
    // taken. A state without the child gives an invalid tree, whose properties are void and fail
    // the check.
    if (HoldsInt(parent.getChildWithName(kStatusType)[kEditTool])) SetCurrentTool(controlStatus.editTool);
}

void SongControlColumn::StoreStatusOf(const ControlPanelStatus& status, juce::ValueTree& parent) {
    // A stored tree may hold the type twice; after a store it holds the new child alone.
    for (auto old = parent.getChildWithName(kStatusType); old.isValid(); old = parent.getChildWithName(kStatusType))
        parent.removeChild(old, nullptr);
    juce::ValueTree tree(kStatusType);
    // The null undo manager keeps these writes out of the undo history.
    tree.setProperty(kQuantization, status.GetQuantize().id, nullptr);
    tree.setProperty(kRecordNote, status.recordNote, nullptr);
    tree.setProperty(kRecordTempo, status.recordTempo, nullptr);
    tree.setProperty(kEditTool, status.editTool, nullptr);
    tree.setProperty(kEnglishLyricAutoSplit, status.englishLyricAutoSplit, nullptr);
    parent.appendChild(tree, nullptr);
}

// Each value is checked for its type on its own, so a missing or mistyped one leaves that setting
// as it was while the others are still taken.
void SongControlColumn::RestoreStatusOf(ControlPanelStatus& status, const juce::ValueTree& parent) {
    const juce::ValueTree tree = parent.getChildWithName(kStatusType);
    if (!tree.isValid()) return;
    // The id is stored, but SetQuantize is given one less: a stored 5 becomes SetQuantize(4).
    if (HoldsInt(tree[kQuantization])) status.SetQuantize(static_cast<int>(tree[kQuantization]) - 1);
    if (tree[kRecordNote].isBool()) status.recordNote = tree[kRecordNote];
    if (tree[kRecordTempo].isBool()) status.recordTempo = tree[kRecordTempo];
    if (HoldsInt(tree[kEditTool])) status.editTool = tree[kEditTool];
    if (tree[kEnglishLyricAutoSplit].isBool()) status.englishLyricAutoSplit = tree[kEnglishLyricAutoSplit];
}

}  // namespace cantelo
