#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// Whether a download has ended with the whole file, sent with success: a download that
// failed, was cut short or was answered with anything but 200 is not one.
bool IsWholeDownload(const juce::URL::DownloadTask& task);

}  // namespace cantelo
