/*
 * Shows and drives the song editor of one region sequence at a time, the one designated by the
 * host's selection. The pointer bound is the shared state: InitializeContent sets it and registers
 * the window as listener, Unbind clears it, and the state-file, tempo-sync and transport methods
 * forward to it and do nothing while it is null. A changed selection passes through
 * ShownRegionSequenceChanged, which saves the view state to the old sequence, unbinds, builds new
 * content and restores the state from the new sequence. Without an ARA editor view, only the logo
 * and a message are painted.
 */
#include "app/araplugin/VocalBridgeARAAudioProcessorEditor.h"

#include "app/araplugin/VocalBridgeARAAudioProcessor.h"
#include "app/araplugin/VocalBridgeAraDocumentController.h"
#include "app/araplugin/VocalBridgeAraRegionSequence.h"
#include "app/common/Config.h"
#include "app/plugincontent/PluginCommandTable.h"
#include "app/plugincontent/PluginContent.h"
#include "app/translations/Translations.h"

namespace cantelo {

namespace {

constexpr const char* kNoAraHostText = NEEDS_TRANS("ARA host cannot detected. This plugin only supports ARA mode.");
constexpr const char* kSongEditorType = "SongEditor";
constexpr float kMessageFontHeight = 17.0f;
// Centred, only ever made smaller.
constexpr int kLogoPlacement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;

// Each coordinate is a fraction of the side length, so the drawing keeps its proportions if
// kLogoSize changes.
juce::Image DrawLogo() {
    constexpr int size = VocalBridgeARAAudioProcessorEditor::kLogoSize;
    juce::Image logo(juce::Image::ARGB, size, size, true);
    juce::Graphics g(logo);
    // The inset applies to each side: 584 * 0.06 is about 35 pixels, which leaves a disc about 514
    // pixels wide on the transparent image.
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, size, size).reduced(size * 0.06f);
    g.setColour(juce::Colour(0xFF2E8B9A));
    g.fillEllipse(area);
    g.setColour(juce::Colour(0xFFFFFFFF));
    // A sung note: head and stem, with a breath arc beside it.
    g.fillEllipse(size * 0.30f, size * 0.56f, size * 0.22f, size * 0.16f);
    // The stem ends at 0.48 + 0.04 = 0.52 across, the right edge of the head (0.30 + 0.22), and at
    // 0.64 down, the middle of the head, so the two shapes join.
    g.fillRect(size * 0.48f, size * 0.24f, size * 0.04f, size * 0.40f);
    juce::Path arc;
    // Angles are in radians clockwise from the top, so 0.4 to 2.6 runs from about 23 to 149
    // degrees, which bulges to the right.
    arc.addCentredArc(size * 0.56f, size * 0.44f, size * 0.18f, size * 0.18f, 0.0f, 0.4f, 2.6f, true);
    g.strokePath(arc, juce::PathStrokeType(size * 0.03f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return logo;
}

}  // namespace

VocalBridgeARAAudioProcessorEditor::VocalBridgeARAAudioProcessorEditor(VocalBridgeARAAudioProcessor& owner)
    : PluginContentEditor(owner),
      AraEditorViewPlayback(&owner),
      araProcessor(owner),
      services(*this, *this, [self = juce::Component::SafePointer<VocalBridgeARAAudioProcessorEditor>(this)] {
          // Content is looked up on each call because rebinding replaces it. The SafePointer turns
          // to null once the window is deleted, so a late call gets null and not a dangling
          // pointer.
          return self != nullptr ? self->content.get() : nullptr;
      }) {
    InitializeContent();
    setResizeLimits(kMinimumWidth, kMinimumHeight, kMaximumSize, kMaximumSize);
    setResizable(true, true);
    // Must follow InitializeContent, since it returns at once when there is no bound sequence or
    // no content.
    RestoreGUIStatus();
    // A window opened while nothing is selected has no content yet; this registration is what lets
    // a later selection create it.
    if (auto* view = getARAEditorView()) {
        view->addListener(this);
        if (auto* controller = GetDocumentController()) controller->AddCommandListener(this);
    }
    ApplyColorAdjustment();
}

VocalBridgeARAAudioProcessorEditor::~VocalBridgeARAAudioProcessorEditor() {
    // A JUCE component keeps only a raw pointer to its effect, so the effect is detached before
    // the members are destroyed.
    setComponentEffect(nullptr);
    if (auto* sequence = bound.load()) {
        sequence->RemoveCommandListener(this);
        sequence->removeListener(this);
    }
    // Saving reads both bound and content, so it has to come before RemoveContent and before bound
    // is cleared. The listeners on the sequence are already gone, so it sends no commands here
    // during teardown.
    StoreGUIStatus();
    if (auto* view = getARAEditorView()) {
        if (auto* controller = GetDocumentController()) controller->RemoveCommandListener(this);
        view->removeListener(this);
    }
    RemoveContent();
    bound.store(nullptr);
}

const juce::Image& VocalBridgeARAAudioProcessorEditor::GetLogo() {
    static const juce::Image logo = DrawLogo();
    return logo;
}

// Maps the view's ARA controller back to the plug-in's own specialisation. The result is null
// without an editor view, so callers test it.
VocalBridgeAraDocumentController* VocalBridgeARAAudioProcessorEditor::GetDocumentController() const {
    auto* view = getARAEditorView();
    if (view == nullptr) return nullptr;
    return juce::ARADocumentControllerSpecialisation::getSpecialisedDocumentController<VocalBridgeAraDocumentController>(
        view->getDocumentController());
}

void VocalBridgeARAAudioProcessorEditor::SetUpTranslations(const juce::String& languageCode) {
    Translations::InstallTranslations(languageCode);
}

// Selected playback regions take precedence over selected region sequences. If the selection lists
// sequences A and B but its only region lies on B, the result is B; with no region selected it is
// A, the first in the list.
VocalBridgeAraRegionSequence* VocalBridgeARAAudioProcessorEditor::FindShownRegionSequence() {
    auto* view = getARAEditorView();
    if (view == nullptr) return nullptr;
    const juce::ARAViewSelection& selection = view->getViewSelection();
    for (auto* region : selection.getPlaybackRegions<juce::ARAPlaybackRegion>())
        if (auto* sequence = region->getRegionSequence<VocalBridgeAraRegionSequence>()) return sequence;
    const auto& sequences = selection.getRegionSequences<VocalBridgeAraRegionSequence>();
    return sequences.empty() ? nullptr : sequences.front();
}

// Has two uses: with content present it only refreshes the speaker list, otherwise it binds the
// shown sequence and builds the content. To switch tracks, Unbind must therefore run first, or the
// early return keeps the old content.
void VocalBridgeARAAudioProcessorEditor::InitializeContent() {
    auto* controller = GetDocumentController();
    if (controller == nullptr) return;
    if (content != nullptr) {
        content->SetSpeakerList(controller->GetVoiceCatalogue().speakers);
        return;
    }
    auto* sequence = FindShownRegionSequence();
    if (sequence == nullptr) return;
    // A different sequence that is still bound loses this window as listener, so its commands
    // cannot reach the content of the new track.
    if (auto* previous = bound.exchange(sequence); previous != nullptr && previous != sequence) {
        previous->RemoveCommandListener(this);
        previous->removeListener(this);
    }
    sequence->AddCommandListener(this);
    sequence->addListener(this);
    // The content is built around this sequence's singer, status and keyboard state, which is why
    // another track needs new content and not just a new pointer.
    auto made = std::make_unique<PluginContent>(
        this, *this, controller->GetDownloadManager(), sequence->GetSinger(), sequence->GetPluginStatus(),
        services.GetCommandManager(), sequence->HasMusicalContext(), sequence->IsTempoSync(),
        controller->GetVoiceCatalogue().speakers, juce::SharedResourcePointer<Clipboard>(), sequence->GetKeyboardState());
    ++contentCreations;
    made->araPlugin = true;
    ShowContent(std::move(made), controller->ShareApiClient());
}

// Reports an edit to the host in two ways, as a display update and as changed samples of each
// region and its audio modification, then saves the view state. The final true passes the change
// on to the ARA host as well as to the plug-in's own listeners.
void VocalBridgeARAAudioProcessorEditor::NotifyGUIStatusChanged() {
    araProcessor.updateHostDisplay();
    if (auto* sequence = bound.load()) {
        const auto scopes = juce::ARAContentUpdateScopes::samplesAreAffected();
        for (auto* region : sequence->getPlaybackRegions<juce::ARAPlaybackRegion>()) {
            region->notifyContentChanged(scopes, true);
            region->getAudioModification()->notifyContentChanged(scopes, true);
        }
    }
    StoreGUIStatus();
}

// Content goes first, while its sequence is still bound. The exchange leaves null behind, so a
// repeated call finds no sequence to detach from.
void VocalBridgeARAAudioProcessorEditor::Unbind() {
    RemoveContent();
    if (auto* sequence = bound.exchange(nullptr)) {
        sequence->RemoveCommandListener(this);
        sequence->removeListener(this);
    }
}

void VocalBridgeARAAudioProcessorEditor::ShownRegionSequenceChanged() {
    // Selecting another region of the same track ends here and keeps the content with its current
    // view.
    if (FindShownRegionSequence() == bound.load()) return;
    // Has to precede Unbind, which drops both the content to read from and the sequence to write
    // to.
    StoreGUIStatus();
    Unbind();
    InitializeContent();
    // New content has not been laid out by resized(), so it gets its bounds here before its view
    // state is restored.
    UpdateContentBounds();
    RestoreGUIStatus();
    repaint();
}

void VocalBridgeARAAudioProcessorEditor::onNewSelection(const juce::ARAViewSelection&) {
    ShownRegionSequenceChanged();
}

// Goes by the selection and not by the hidden sequences: the bound track stays shown as long as
// the view selection still yields it.
void VocalBridgeARAAudioProcessorEditor::onHideRegionSequences(const std::vector<juce::ARARegionSequence*>&) {
    ShownRegionSequenceChanged();
}

// Skips StoreGUIStatus, since the tree it would write to belongs to the sequence that is going.
// The window then stays empty until the next selection news.
void VocalBridgeARAAudioProcessorEditor::willDestroyRegionSequence(juce::ARARegionSequence* sequence) {
    if (sequence != bound.load()) return;
    Unbind();
    repaint();
}

void VocalBridgeARAAudioProcessorEditor::StoreGUIStatus() {
    auto* sequence = bound.load();
    if (sequence == nullptr) return;
    // Copies of a ValueTree share their data, so what is written to this local also changes the
    // tree it was copied from.
    juce::ValueTree state = sequence->GetStateTree();
    const juce::ValueTree old = state.getChildWithName(kSongEditorType);
    // The previous entry is dropped so that repeated saves do not pile up; the null undo manager
    // keeps the removal out of any undo history.
    if (old.isValid()) state.removeChild(old, nullptr);
    if (content != nullptr) content->StoreGUIStatus(state);
}

void VocalBridgeARAAudioProcessorEditor::RestoreGUIStatus() {
    auto* sequence = bound.load();
    if (sequence == nullptr || content == nullptr) return;
    RestoreContentQuietly(sequence->GetStateTree());
}

void VocalBridgeARAAudioProcessorEditor::resized() {
    UpdateContentBounds();
}

void VocalBridgeARAAudioProcessorEditor::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::Background));
    if (isARAEditorView()) return;
    // A quarter of the shorter side is the margin: in an 800 x 600 window m is 150, the box is 500
    // x 300, and the 584-pixel logo shrinks to 300 x 300 in its centre.
    const int m = std::min(getWidth(), getHeight()) / 4;
    const juce::Image& logo = GetLogo();
    if (logo.isValid())
        g.drawImage(logo,
                    juce::Rectangle<int>(m, m, std::max(0, getWidth() - 2 * m), std::max(0, getHeight() - 2 * m))
                        .toFloat(),
                    juce::RectanglePlacement(kLogoPlacement));
    const int n = std::min(getWidth(), getHeight()) / 20;
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(kMessageFontHeight);
    g.drawFittedText(juce::translate(kNoAraHostText), n, n, std::max(0, getWidth() - 2 * n),
                     std::max(0, getHeight() - 2 * n), juce::Justification::centredBottom, 1);
}

// Shades the window only while the track is stopped, so any kind of playback or recording is shown
// unshaded.
void VocalBridgeARAAudioProcessorEditor::paintOverChildren(juce::Graphics& g) {
    auto* sequence = bound.load();
    if (!isARAEditorView() || sequence == nullptr) return;
    if (sequence->GetPluginStatus().GetPlayState() != PluginStatus::kStopped) return;
    services.PaintUnfocusedShade(g);
}

void VocalBridgeARAAudioProcessorEditor::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) {
    PluginCommandTable::Context context;
    context.araView = isARAEditorView();
    // Replaces the whole context, so araView is handed through as an argument, and the track's
    // play state and musical context are filled in afterwards. Without content the defaults stay
    // in force.
    if (content != nullptr) context = content->GetCommandContext(context.araView);
    if (auto* sequence = bound.load()) {
        context.playState = static_cast<int>(sequence->GetPluginStatus().GetPlayState());
        context.hasMusicalContext = sequence->HasMusicalContext();
    }
    PluginCommandTable::FillInfo(id, info, context);
}

// Call only while HasTrack() is true, because bound is dereferenced directly; the same holds for
// TrackFollowsTempo.
bool VocalBridgeARAAudioProcessorEditor::TrackHasMusicalContext() const {
    return bound.load()->HasMusicalContext();
}

bool VocalBridgeARAAudioProcessorEditor::TrackFollowsTempo() const {
    return bound.load()->IsTempoSync();
}

void VocalBridgeARAAudioProcessorEditor::GetState(juce::MemoryBlock& destination) {
    if (auto* sequence = bound.load()) sequence->GetStateInformation(destination);
}

bool VocalBridgeARAAudioProcessorEditor::SaveStateToFile(const juce::File& file) {
    if (auto* sequence = bound.load()) return sequence->SaveStateToFile(file);
    return false;
}

bool VocalBridgeARAAudioProcessorEditor::SetState(juce::InputStream& input) {
    auto* sequence = bound.load();
    return sequence != nullptr && sequence->SetStateInformation(input);
}

bool VocalBridgeARAAudioProcessorEditor::LoadStateFromFile(const juce::String& path) {
    auto* sequence = bound.load();
    // An empty path or a directory is refused before a stream is opened, and a file that cannot be
    // opened also returns false with the track's state untouched.
    if (sequence == nullptr || path.isEmpty() || juce::File(path).isDirectory()) return false;
    juce::FileInputStream input{juce::File(path)};
    return input.openedOk() && sequence->SetStateInformation(input);
}

void VocalBridgeARAAudioProcessorEditor::SetTempoSync(bool on) {
    if (auto* sequence = bound.load()) sequence->SetTempoSync(on);
}

void VocalBridgeARAAudioProcessorEditor::StartPlayback() {
    auto* sequence = bound.load();
    if (sequence == nullptr) return;
    // Remembered before playback moves the position, for StopPlayback to return to; a position
    // without a time counts as 0.
    playStartSeconds = sequence->GetPluginStatus().GetPosition().getTimeInSeconds().orFallback(0.0);
    sequence->StartPlayback();
}

void VocalBridgeARAAudioProcessorEditor::StopPlayback() {
    auto* sequence = bound.load();
    if (sequence == nullptr) return;
    PluginStatus& status = sequence->GetPluginStatus();
    // Read before stopping, because the test below needs to know who started the playback that has
    // just ended.
    const auto state = status.GetPlayState();
    // Playback and recording driven by the host are left to the host; only the editor's own
    // playback is ended here.
    if (state == PluginStatus::kPlaying || state == PluginStatus::kRecording) return;
    sequence->StopPlayback();
    // With the setting on, playback started at 12.5 s and stopped at 20 s puts the position back
    // to 12.5 s. With it off, the position is left as it is.
    if (state == PluginStatus::kPlayingFromEditor && Config::GetInstance().GetReturnToStartPosition()) {
        status.SetPosition(playStartSeconds);
        handleCommandMessage(ProcessorCommandIDs::PositionReset);
    }
}

}  // namespace cantelo
