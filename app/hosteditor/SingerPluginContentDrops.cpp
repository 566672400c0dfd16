/*
 * Passes file drags and drops on the editor to dropLoader, which decides what to accept and load;
 * the drop position is ignored.
 */
#include "app/hosteditor/ScoreFileDropLoader.h"
#include "app/hosteditor/SingerPluginContent.h"

namespace cantelo {

bool SingerPluginContent::isInterestedInFileDrag(const juce::StringArray& files) {
    return dropLoader->IsInterested(files);
}

void SingerPluginContent::filesDropped(const juce::StringArray& files, int, int) {
    dropLoader->FilesDropped(files);
}

}  // namespace cantelo
