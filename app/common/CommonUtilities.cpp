/*
 * Gathers small static helpers for note trees, text, URLs and tempo that keep no state between
 * calls, apart from the identifier GetAppUUID caches; the two tempo conversions hand straight on
 * to TickTime.
 */
#include "app/common/CommonUtilities.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/common/AppUUIDFile.h"
#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"

namespace cantelo {

namespace {

constexpr int kMaxRedirects = 5;
constexpr int kSemitonesPerOctave = 12;

}  // namespace

juce::String CommonUtilities::GetAppUUID() {
    // Initialised once even when threads race for the first call; later calls do not read the file
    // again, so a change to it shows only in a new process.
    static const juce::String identifier = AppUUIDFile::ReadOrCreate(AppUUIDFile::GetDefaultLocation());
    return identifier;
}

// Step 9 in octave 4 gives 9 + 12 * 4 = 57; a missing property counts as 0.
int CommonUtilities::GetNoteNumber(const juce::ValueTree& note) {
    // A damaged file's octave can be any int: past the int range the number stays at its
    // end, as far out of every note range as it can be.
    const int64_t number = static_cast<int64_t>(static_cast<int>(note[ScoreIds::PitchStep])) +
                           kSemitonesPerOctave * static_cast<int64_t>(static_cast<int>(note[ScoreIds::PitchOctave]));
    return static_cast<int>(std::clamp<int64_t>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Only the last dot counts: "song.v2.mid" becomes "song.v2", and ".mid" becomes empty.
juce::String CommonUtilities::RemoveExtension(const juce::String& text) {
    const int dot = text.lastIndexOfChar('.');
    return dot < 0 ? text : text.substring(0, dot);
}

std::unique_ptr<juce::InputStream> CommonUtilities::CreateInputStream(const juce::URL& url) {
    if (url.isLocalFile()) {
        auto stream = url.getLocalFile().createInputStream();
        return stream != nullptr ? std::unique_ptr<juce::InputStream>(std::move(stream)) : nullptr;
    }
    // Parameters go into the address, and a timeout of 0 leaves the limit to the system's default.
    const auto options = juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs(0)
                             .withNumRedirectsToFollow(kMaxRedirects);
    return url.createInputStream(options);
}

double CommonUtilities::TicksToSecondsAtTempo(int ticks, double bpm) {
    return TickTime::TicksToSeconds(ticks, bpm);
}

double CommonUtilities::SecondsToTicksAtTempo(double seconds, double bpm) {
    return TickTime::SecondsToTicks(seconds, bpm);
}

}  // namespace cantelo
