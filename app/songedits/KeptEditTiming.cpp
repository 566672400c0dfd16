#include "app/songedits/KeptEditTiming.h"

#include <algorithm>
#include <utility>

#include "app/document/TempoTrack.h"

namespace cantelo {

const std::vector<double>& KeptTicks::Convert(const TempoTrack& tempo, const std::vector<double>& seconds) {
    const uint64_t revision = tempo.GetMapRevision();
    const size_t count = seconds.size();
    size_t prefix = 0;
    size_t suffix = 0;
    if (held && revision == mapRevision) {
        const size_t shared = std::min(count, keptSeconds.size());
        while (prefix < shared && seconds[prefix] == keptSeconds[prefix]) ++prefix;
        while (suffix < shared - prefix &&
               seconds[count - 1 - suffix] == keptSeconds[keptSeconds.size() - 1 - suffix])
            ++suffix;
    }
    const std::vector<double> between(seconds.begin() + static_cast<std::ptrdiff_t>(prefix),
                                      seconds.end() - static_cast<std::ptrdiff_t>(suffix));
    std::vector<int> clocks;
    tempo.SecondsToClockEach(between, clocks);

    std::vector<double> ticks(count);
    std::copy(keptTicks.begin(), keptTicks.begin() + static_cast<std::ptrdiff_t>(prefix), ticks.begin());
    std::copy(clocks.begin(), clocks.end(), ticks.begin() + static_cast<std::ptrdiff_t>(prefix));
    std::copy(keptTicks.end() - static_cast<std::ptrdiff_t>(suffix), keptTicks.end(),
              ticks.end() - static_cast<std::ptrdiff_t>(suffix));
    keptTicks = std::move(ticks);
    keptSeconds = seconds;
    mapRevision = revision;
    held = true;
    return keptTicks;
}

KeptEditTiming::KeptEditTiming(juce::ValueTree& noteTrackTree) : tree(noteTrackTree) {
    tree.addListener(this);
}

KeptEditTiming::~KeptEditTiming() {
    tree.removeListener(this);
}

KeptEditTiming::Segments KeptEditTiming::GetSegments(const juce::ValueTree& notes) const {
    return notes == tree ? segments : nullptr;
}

void KeptEditTiming::KeepSegments(const juce::ValueTree& notes, Segments kept) {
    segments = notes == tree ? std::move(kept) : nullptr;
}

void KeptEditTiming::ForgetSegments() {
    segments.reset();
}

}  // namespace cantelo
