/*
 * Wraps the instrument's audio and state calls so that an instance bound only as playback renderer
 * stops short of the SingerPluginProcessor versions. prepareToPlay starts following the host's
 * document and releaseResources ends it. In between, listener callbacks set or drop the musical
 * context through SetMusicalContext, which also brings the context's tempo into the song while
 * tempo sync is on. The state lock guards both followed pointers; methods that hold it call others
 * that take it again, which works because juce::CriticalSection is re-entrant.
 */
#include "app/araplugin/AraSingerPluginProcessor.h"

#include "app/araplugin/AraSingerPluginEditor.h"
#include "app/araplugin/MusicalContextTempo.h"

namespace cantelo {

AraSingerPluginProcessor::AraSingerPluginProcessor(std::unique_ptr<ISingerEngine> engine)
    : SingerPluginProcessor(std::move(engine)) {}

// Unregisters from the document and the context, so neither keeps a listener pointer to a
// destroyed processor.
AraSingerPluginProcessor::~AraSingerPluginProcessor() {
    LeaveDocument();
}

void AraSingerPluginProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) {
    prepareToPlayForARA(sampleRate, maximumExpectedSamplesPerBlock, getMainBusNumOutputChannels(),
                        getProcessingPrecision());
    if (IsPlaybackRendererOnly()) return;
    SingerPluginProcessor::prepareToPlay(sampleRate, maximumExpectedSamplesPerBlock);
    // A second prepare without a release changes nothing here, since FollowDocument returns at
    // once while a context is held.
    FollowDocument();
}

void AraSingerPluginProcessor::releaseResources() {
    releaseResourcesForARA();
    if (IsPlaybackRendererOnly()) return;
    LeaveDocument();
    SingerPluginProcessor::releaseResources();
}

// JUCE's renderers of the document's regions play nothing of the instrument's, so a
// playback renderer alone is silent.
void AraSingerPluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
    processBlockForARA(buffer, isNonRealtime() ? juce::AudioProcessor::Realtime::no : juce::AudioProcessor::Realtime::yes,
                       getPlayHead());
    if (IsPlaybackRendererOnly()) {
        buffer.clear();
        return;
    }
    SingerPluginProcessor::processBlock(buffer, midi);
}

void AraSingerPluginProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
    if (IsPlaybackRendererOnly()) {
        buffer.clear();
        return;
    }
    SingerPluginProcessor::processBlockBypassed(buffer, midi);
}

juce::AudioProcessorEditor* AraSingerPluginProcessor::createEditor() {
    return new AraSingerPluginEditor(*this);
}

void AraSingerPluginProcessor::getStateInformation(juce::MemoryBlock& destination) {
    if (IsPlaybackRendererOnly()) {
        // Leaves the host an empty state to save; setStateInformation likewise ignores what it is
        // given in this role.
        destination.reset();
        return;
    }
    SingerPluginProcessor::getStateInformation(destination);
}

void AraSingerPluginProcessor::setStateInformation(const void* data, int sizeInBytes) {
    if (IsPlaybackRendererOnly()) return;
    SingerPluginProcessor::setStateInformation(data, sizeInBytes);
}

void AraSingerPluginProcessor::FollowDocument() {
    const juce::ScopedLock scopedLock(GetStateLock());
    if (musicalContext != nullptr || !isBoundToARA() || getEditorView() == nullptr) return;
    auto* controller = juce::ARADocumentControllerSpecialisation::getSpecialisedDocumentController(
        getDocumentController<ARA::PlugIn::DocumentController>());
    juce::ARADocument* document = controller != nullptr ? controller->getDocument() : nullptr;
    if (document == nullptr) return;
    // This point can be reached again for the same document while it has no context. The
    // comparison then keeps the existing registration; for a different document the old one is
    // left first.
    if (document != followedDocument) {
        LeaveDocument();
        followedDocument = document;
        followedDocument->addListener(this);
    }
    const auto& contexts = document->getMusicalContexts();
    // With no context yet, the document listener stays registered and
    // didAddMusicalContextToDocument supplies the first one.
    if (!contexts.empty()) SetMusicalContext(contexts.front());
}

void AraSingerPluginProcessor::LeaveDocument() {
    const juce::ScopedLock scopedLock(GetStateLock());
    SetMusicalContext(nullptr);
    if (followedDocument != nullptr) followedDocument->removeListener(this);
    followedDocument = nullptr;
}

void AraSingerPluginProcessor::SetMusicalContext(juce::ARAMusicalContext* context) {
    const juce::ScopedLock scopedLock(GetStateLock());
    if (context == musicalContext) return;
    if (musicalContext != nullptr) musicalContext->removeListener(this);
    musicalContext = context;
    // An atomic copy of the pointer's state, so HasMusicalContext can answer without the state
    // lock. It is set before the command is sent, so a receiver already reads the new answer.
    hasMusicalContext = context != nullptr;
    if (musicalContext == nullptr) return;
    musicalContext->addListener(this);
    SendCommand(ProcessorCommandIDs::MusicalContextChanged);
    if (GetTempoSync()) SyncTempoWithMusicalContext();
}

// A host that offers no tempo entries leaves the song its own tempo.
void AraSingerPluginProcessor::SyncTempoWithMusicalContext() {
    const juce::ScopedLock scopedLock(GetStateLock());
    Singer* singer = GetSinger();
    if (musicalContext == nullptr || singer == nullptr) return;
    const std::vector<juce::ValueTree> marks = ReadMusicalContextTempoMarks(musicalContext);
    // Equal marks are left in place, so a timeline update that changes no tempo does not replace
    // the track's events.
    if (!marks.empty() && !singer->GetTempoTrack().HasSameEvents(marks)) singer->ReplaceTempoMarks(marks);
}

void AraSingerPluginProcessor::doUpdateMusicalContextContent(juce::ARAMusicalContext* context,
                                                             juce::ARAContentUpdateScopes scopes) {
    const juce::ScopedLock scopedLock(GetStateLock());
    if (context == musicalContext && scopes.affectTimeline() && GetTempoSync()) SyncTempoWithMusicalContext();
}

void AraSingerPluginProcessor::willDestroyMusicalContext(juce::ARAMusicalContext* context) {
    const juce::ScopedLock scopedLock(GetStateLock());
    // The pointer is dropped while the context still exists, because SetMusicalContext calls
    // removeListener on it.
    if (context == musicalContext) SetMusicalContext(nullptr);
}

void AraSingerPluginProcessor::didAddMusicalContextToDocument(juce::ARADocument*, juce::ARAMusicalContext* context) {
    const juce::ScopedLock scopedLock(GetStateLock());
    // A context already followed is kept when others are added; a new one is taken only when none
    // is held.
    if (musicalContext == nullptr) SetMusicalContext(context);
}

void AraSingerPluginProcessor::willRemoveMusicalContextFromDocument(juce::ARADocument*,
                                                                    juce::ARAMusicalContext* context) {
    const juce::ScopedLock scopedLock(GetStateLock());
    // followedDocument stays set, so a context added later is still noticed.
    if (context == musicalContext) SetMusicalContext(nullptr);
}

void AraSingerPluginProcessor::willDestroyDocument(juce::ARADocument* document) {
    const juce::ScopedLock scopedLock(GetStateLock());
    // The document is still alive here, which LeaveDocument needs in order to unregister from it.
    if (document == followedDocument) LeaveDocument();
}

}  // namespace cantelo
