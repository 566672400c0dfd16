/*
 * Passes file drags and drops on to the drop loader, ignoring the position of the drop.
 */
#include "app/editor/ScoreFileDropLoader.h"
#include "app/editor/SingerPluginContent.h"

bool SingerPluginContent::isInterestedInFileDrag(const juce::StringArray& files) {
    return dropLoader->IsInterested(files);
}

void SingerPluginContent::filesDropped(const juce::StringArray& files, int, int) {
    dropLoader->FilesDropped(files);
}
