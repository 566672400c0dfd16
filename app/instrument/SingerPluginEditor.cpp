/*
 * Runs the instrument's window: it builds the song editor over the processor's track and passes
 * playback, recording and state calls on to the processor. The window's size and panels travel
 * through the processor's state tree. Each store first compares the processor's load count with
 * the one last restored, so a newly loaded state is read before the window writes over it. Notices
 * of change store at once and then tell the host in one deferred update.
 */
#include "app/instrument/SingerPluginEditor.h"

#include <climits>
#include <cmath>
#include <utility>

#include "app/instrument/SingerPluginProcessor.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/PluginCommandTable.h"
#include "app/plugincontent/PluginContent.h"

namespace cantelo {

namespace {

const juce::Identifier kSongEditor{"SongEditor"};
const juce::Identifier kEditorWidth{"EditorWidth"};
const juce::Identifier kEditorHeight{"EditorHeight"};
constexpr const char* kQuestionTitle = "Cantelo Song Editor";

// A stored size as a window size: clamped while still a double, since a stored value may
// lie beyond any int (not a number: the smallest size).
int StoredSize(const juce::var& stored, int smallest, int largest) {
    const double size = static_cast<double>(stored);
    if (std::isnan(size)) return smallest;
    return static_cast<int>(juce::jlimit(static_cast<double>(smallest), static_cast<double>(largest), size));
}

}  // namespace

SingerPluginEditor::SingerPluginEditor(SingerPluginProcessor& processor) : SingerPluginEditor(processor, nullptr) {}

SingerPluginEditor::SingerPluginEditor(SingerPluginProcessor& processor, IHostPlaybackRequests* hostPlaybackRequests)
    : PluginContentEditor(processor),
      instrument(processor),
      hostPlayback(hostPlaybackRequests),
      services(*this, *this, [self = juce::Component::SafePointer<SingerPluginEditor>(this)] {
          // The content is looked up at the time of the call, since it does not exist yet when the
          // services are built and may be gone later.
          return self != nullptr ? self->content.get() : nullptr;
      }) {
    // The content comes before the sizing, because setSize leads to resized, which lays the
    // content out, and the restore below reads the panels' part of the state into it.
    InitializeContent();
    setResizeLimits(kMinimumWidth, kMinimumHeight, kMaximumSize, kMaximumSize);
    setResizable(true, true);
    // Storing is still switched off, so the default size cannot overwrite the size saved in the
    // state.
    setSize(kDefaultWidth, kDefaultHeight);
    RestoreGUIStatus();
    storesItsStatus = true;
    // The stores inside the restore above did nothing because of the flag, so this is the first
    // one that writes.
    StoreGUIStatus();
    instrument.AddCommandListener(this);
    ApplyColorAdjustment();
}

SingerPluginEditor::~SingerPluginEditor() {
    // The host still learns of a change made just before closing.
    handleUpdateNowIfNeeded();
    setComponentEffect(nullptr);
    instrument.RemoveCommandListener(this);
    // Set before the last store: should a state have been loaded since the last restore, that
    // store then leaves it alone instead of restoring panels that are about to go.
    closing = true;
    // Has to precede RemoveContent, as the panels write their own part of the state.
    StoreGUIStatus();
    RemoveContent();
}

int SingerPluginEditor::NextPluginStateValue(int current) {
    // Adding one to INT_MAX would overflow, so it wraps to 0, as does a negative value; 5 becomes
    // 6.
    return current >= INT_MAX || current < 0 ? 0 : current + 1;
}

void SingerPluginEditor::InitializeContent() {
    // A later call keeps the existing content with its panels and refreshes the speaker list only.
    if (content != nullptr) {
        content->SetSpeakerList(instrument.GetVoiceCatalogue().speakers);
        return;
    }
    Singer* singer = instrument.GetSinger();
    if (singer == nullptr) return;
    auto made = std::make_unique<PluginContent>(hostPlayback, *this, instrument.GetDownloadManager(), *singer,
                                                instrument.GetPluginStatus(), services.GetCommandManager(),
                                                instrument.HasMusicalContext(), instrument.GetTempoSync(),
                                                instrument.GetVoiceCatalogue().speakers,
                                                juce::SharedResourcePointer<Clipboard>(), instrument.GetKeyboardState());
    made->SetMidiRecorder(this);
    made->GetControlPanel().unlockTitle = kQuestionTitle;
    ShowContent(std::move(made), instrument.ShareApiClient());
}

void SingerPluginEditor::NotifyGUIStatusChanged() {
    // The tree is brought up to date before the host is told, so a host that asks for the state in
    // response gets the new one.
    StoreGUIStatus();
    triggerAsyncUpdate();
}

void SingerPluginEditor::handleAsyncUpdate() {
    // Index 0 is the parameter the processor's constructor adds. Assigning to it below notifies
    // the host.
    if (auto* parameter = dynamic_cast<juce::AudioParameterInt*>(instrument.getParameters()[0])) {
        // The largest value does not survive the parameter's float, so it is told by its normalised value.
        const int current = static_cast<juce::AudioProcessorParameter*>(parameter)->getValue() >= 1.0f ? INT_MAX : parameter->get();
        *parameter = NextPluginStateValue(current);
    }
    instrument.updateHostDisplay();
}

void SingerPluginEditor::StoreGUIStatus() {
    if (!storesItsStatus) return;
    const juce::ScopedLock scopedLock(instrument.GetStateLock());
    // The restore takes over the new load count, so the store at its own end passes this test and
    // the two do not call each other endlessly.
    if (instrument.GetStateLoads() != restoredLoads) {
        // A closing window leaves the loaded state as it is.
        if (!closing) RestoreGUIStatus();
        return;
    }
    // A ValueTree is a handle to shared data, so the edits below reach the processor's tree and
    // need the lock held above.
    juce::ValueTree state = instrument.GetStateTree();
    const juce::ValueTree old = state.getChildWithName(kSongEditor);
    if (old.isValid()) state.removeChild(old, nullptr);
    juce::ValueTree songEditor(kSongEditor);
    songEditor.setProperty(kEditorWidth, getWidth(), nullptr);
    songEditor.setProperty(kEditorHeight, getHeight(), nullptr);
    state.appendChild(songEditor, nullptr);
    if (content != nullptr) content->StoreGUIStatus(state);
}

// From a copy, so the host may replace the state meanwhile.
void SingerPluginEditor::RestoreGUIStatus() {
    juce::ValueTree state;
    {
        const juce::ScopedLock scopedLock(instrument.GetStateLock());
        state = instrument.GetStateTree().createCopy();
        // Read under the same lock as the copy, so that the count belongs to exactly this state.
        restoredLoads = instrument.GetStateLoads();
    }
    const juce::ValueTree songEditor = state.getChildWithName(kSongEditor);
    // The state holds nothing about the window, so the window keeps its present size and panels
    // and writes them in.
    if (!songEditor.isValid()) {
        StoreGUIStatus();
        return;
    }
    if (songEditor.hasProperty(kEditorWidth) && songEditor.hasProperty(kEditorHeight)) {
        // The resize would store the panels not restored yet.
        const bool stores = std::exchange(storesItsStatus, false);
        // The stored numbers come from a file or a host and may be far out of range; a width of
        // 1e12 becomes kMaximumSize.
        setSize(StoredSize(songEditor[kEditorWidth], kMinimumWidth, kMaximumSize),
                StoredSize(songEditor[kEditorHeight], kMinimumHeight, kMaximumSize));
        storesItsStatus = stores;
    }
    if (content != nullptr) RestoreContentQuietly(state);
    // Writes back what was really taken, such as a clamped size.
    StoreGUIStatus();
}

void SingerPluginEditor::resized() {
    UpdateContentBounds();
    StoreGUIStatus();
}

void SingerPluginEditor::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::Background));
}

void SingerPluginEditor::paintOverChildren(juce::Graphics& g) {
    if (instrument.GetPluginStatus().GetPlayState() != PluginStatus::kStopped) return;
    services.PaintUnfocusedShade(g);
}

void SingerPluginEditor::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) {
    PluginCommandTable::Context context;
    context.araView = hostPlayback != nullptr;
    // The content's answer replaces the whole context, so the fields set below have to follow it.
    // Without content, the defaults and the araView flag set above remain.
    if (content != nullptr) context = content->GetCommandContext(context.araView);
    context.locksEditsWhileRecording = true;
    context.playState = static_cast<int>(instrument.GetPluginStatus().GetPlayState());
    context.hasMusicalContext = instrument.HasMusicalContext();
    PluginCommandTable::FillInfo(id, info, context);
}

bool SingerPluginEditor::TrackHasMusicalContext() const {
    return instrument.HasMusicalContext();
}

bool SingerPluginEditor::TrackFollowsTempo() const {
    return instrument.GetTempoSync();
}

void SingerPluginEditor::GetState(juce::MemoryBlock& destination) {
    // Stores first, so that the block handed out includes the window's present size and panels.
    StoreGUIStatus();
    instrument.getStateInformation(destination);
}

bool SingerPluginEditor::SaveStateToFile(const juce::File& file) {
    StoreGUIStatus();
    return instrument.SaveStateToFile(file);
}

bool SingerPluginEditor::SetState(juce::InputStream& input) {
    return instrument.SetStateInformation(input);
}

bool SingerPluginEditor::LoadStateFromFile(const juce::String& path) {
    // An empty path or a directory is refused here and never reaches the processor.
    if (path.isEmpty() || juce::File(path).isDirectory()) return false;
    return instrument.LoadStateFromFile(juce::File(path));
}

void SingerPluginEditor::SetTempoSync(bool on) {
    instrument.SetTempoSync(on);
}

void SingerPluginEditor::StartPlayback() {
    instrument.StartEditorPlayback();
}

void SingerPluginEditor::StopPlayback() {
    instrument.StopEditorPlayback();
}

void SingerPluginEditor::StartMidiRecording(const Options& options) {
    instrument.StartMidiRecording(options.grid, options.transferTempo, options.transferNotes,
                                  options.keyRelativeLyrics, options.lyric);
}

void SingerPluginEditor::TransferRecordedMidi() {
    instrument.TransferRecordedMidi();
}

}  // namespace cantelo
