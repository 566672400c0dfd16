/*
 * Turns saved bytes into a state tree, then compares the version stored in it with this build's
 * and words the warning for a newer one. Each step signals nothing to do with an empty result.
 */
#include "app/pluginbase/InstrumentState.h"

#include "app/common/CommonUtilities.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ValueTreeBinaryReader.h"

namespace cantelo {

namespace {

const juce::Identifier kInstrumentStateType{"StateInformation"};
const juce::Identifier kStateVersionProperty{"VersionOfAppFileSaved"};

}  // namespace

juce::ValueTree ReadInstrumentState(const void* data, size_t size) {
    if (data == nullptr || size == 0) return {};
    const ValueTreeReadResult read = ReadValueTreeFromBinary(data, size);
    if (!read.Succeeded() || !read.tree.hasType(kInstrumentStateType)) return {};
    return read.tree;
}

juce::String NewerStateVersion(const juce::ValueTree& state) {
    const juce::String version = SavedVersionText(state[kStateVersionProperty]);
    if (version.isEmpty()) return {};
    return CompareVersionStrings(kInstrumentStateVersion, version) < 0 ? version : juce::String();
}

juce::String NewerVersionWarningText(const juce::String& version) {
    // The version goes in after the lookup, so one translation serves every version.
    return TRANS("This file was created with a newer version of Cantelo (XXX) and some information may not be "
                 "loaded correctly.\nPlease get the latest version of Cantelo from the website.")
        .replace("XXX", version);
}

}  // namespace cantelo
