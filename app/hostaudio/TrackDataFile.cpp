/*
 * Turns stored track bytes into a value tree and notes when a newer program version saved them;
 * unreadable bytes give an invalid tree and no version.
 */
#include "app/hostaudio/TrackDataFile.h"

#include "app/common/CommonUtilities.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ValueTreeBinaryReader.h"

namespace cantelo {

namespace {

const juce::Identifier kSavedVersion{"VersionOfAppFileSaved"};
constexpr const char* kNewestFullyReadVersion = "1.19.2.0";

}  // namespace

TrackDataFile ReadTrackDataFile(const void* data, size_t size) {
    TrackDataFile file;
    const ValueTreeReadResult read = ReadValueTreeFromBinary(data, size);
    if (!read.Succeeded()) return file;
    file.tree = read.tree;
    const juce::String version = SavedVersionText(file.tree[kSavedVersion]);
    // Strictly newer only: an equal version, or a file without one, leaves the field empty.
    if (version.isNotEmpty() && CompareVersionStrings(kNewestFullyReadVersion, version) < 0) file.newerVersion = version;
    return file;
}

}  // namespace cantelo
