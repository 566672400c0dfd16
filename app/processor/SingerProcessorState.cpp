#include "app/common/ValueTreeBinaryReader.h"
#include "app/processor/SingerProcessor.h"
#include "app/trackplayer/EditorStates.h"
#include "app/trackplayer/StoredVoiceChoice.h"

namespace cantelo {

namespace {

const juce::Identifier kVersionOfAppFileSaved{"VersionOfAppFileSaved"};
const juce::Identifier kVoiceInformation{"VoiceInformation"};
const juce::Identifier kGlobalParameters{"GlobalParameters"};
const juce::Identifier kParameter{"Parameter"};

}  // namespace

void SingerProcessor::getStateInformation(juce::MemoryBlock& destination) {
    // The editor is a component: only the message thread may ask it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        if (auto* editor = dynamic_cast<EditorStatusStore*>(getActiveEditor())) editor->StoreGUIStatus(stateTree);
    if (singer != nullptr && singer->HasVoiceAndAnalyzer()) singer->GetState(stateTree, true);
    stateTree.setProperty(kVersionOfAppFileSaved, kStateVersion, nullptr);
    juce::MemoryOutputStream out(destination, true);
    stateTree.writeToStream(out);
}

juce::AudioProcessorEditor* SingerProcessor::createEditor() {
    return editorFactory != nullptr && singer != nullptr ? editorFactory(*this) : nullptr;
}

juce::ValueTree SingerProcessor::StateFromBytes(const void* data, size_t size) {
    const ValueTreeReadResult read = ReadValueTreeFromBinary(data, size);
    return read.Succeeded() ? read.tree : juce::ValueTree();
}

void SingerProcessor::LoadStateInformation(bool force) {
    if (!(isStateInformationDirty.load() || force) || singer == nullptr) return;
    suspendProcessing(true);
    singer->SetGlobalParameters(stateTree.getChildWithName(kGlobalParameters));
    singer->RestoreRomajiMode(stateTree);
    singer->LoadScoreFromState(stateTree);
    bool replaced = false;
    if (!singer->LoadVoice(ChooseStoredVoice(voiceCatalogue, stateTree.getChildWithName(kVoiceInformation), replaced)))
        SendCommand(ProcessorCommandIDs::NoVoiceLoaded);
    const juce::ValueTree parameters = stateTree.getChildWithName(kParameter);
    if (parameters.isValid()) singer->SetParametersFromTree(parameters);
    singer->RestoreSnapshot(stateTree);
    isStateInformationDirty = false;
    SendCommand(ProcessorCommandIDs::StateLoaded);
    suspendProcessing(false);
}

bool SingerProcessor::LoadTrackData(const juce::ValueTree& tree, bool keepMarks, bool openTransaction,
                                    bool& substituted) {
    substituted = false;
    // A track whose voice the catalogue does not hold gets the default voice too, and
    // that is a substitution the user is told about like a voice not installed.
    const juce::ValueTree voice =
        ChooseInstalledStoredVoice(voiceCatalogue, tree.getChildWithName(kVoiceInformation), substituted);
    // A saved song the track refuses (too long to hold) leaves the track and its
    // editors' state as they were.
    if (singer != nullptr && !singer->LoadProject(tree, voice, keepMarks, keepMarks, openTransaction)) {
        substituted = false;
        return false;
    }
    ReplaceEditorStates(stateTree, tree);
    isStateInformationDirty = false;
    SendCommand(ProcessorCommandIDs::StateLoaded);
    return true;
}

}  // namespace cantelo
