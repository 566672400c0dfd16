#include "app/songedits/KeptEditTiming.h"

#include <algorithm>
#include <utility>

#include "app/document/TempoTrack.h"

namespace cantelo {

namespace {

// The conversion of `from` into `to` that copies, from the list converted before, the
// values it shares with `from` at its start and its end, and converts the rest.
template <typename From, typename To, typename ConvertEach>
void ConvertKeepingEnds(const std::vector<From>& from, bool held, std::vector<From>& keptFrom, std::vector<To>& keptTo,
                        ConvertEach convertEach) {
    const size_t count = from.size();
    size_t prefix = 0;
    size_t suffix = 0;
    if (held) {
        const size_t shared = std::min(count, keptFrom.size());
        while (prefix < shared && from[prefix] == keptFrom[prefix]) ++prefix;
        while (suffix < shared - prefix && from[count - 1 - suffix] == keptFrom[keptFrom.size() - 1 - suffix]) ++suffix;
    }
    const std::vector<From> between(from.begin() + static_cast<std::ptrdiff_t>(prefix),
                                    from.end() - static_cast<std::ptrdiff_t>(suffix));
    std::vector<To> converted(count);
    std::copy(keptTo.begin(), keptTo.begin() + static_cast<std::ptrdiff_t>(prefix), converted.begin());
    convertEach(between, converted.begin() + static_cast<std::ptrdiff_t>(prefix));
    std::copy(keptTo.end() - static_cast<std::ptrdiff_t>(suffix), keptTo.end(),
              converted.end() - static_cast<std::ptrdiff_t>(suffix));
    keptTo = std::move(converted);
    keptFrom = from;
}

}  // namespace

const std::vector<double>& KeptTicks::Convert(const TempoTrack& tempo, const std::vector<double>& seconds) {
    const uint64_t revision = tempo.GetMapRevision();
    ConvertKeepingEnds(seconds, held && revision == mapRevision, keptSeconds, keptTicks,
                       [&tempo](const std::vector<double>& between, std::vector<double>::iterator out) {
                           std::vector<int> clocks;
                           tempo.SecondsToClockEach(between, clocks);
                           std::copy(clocks.begin(), clocks.end(), out);
                       });
    mapRevision = revision;
    held = true;
    return keptTicks;
}

const std::vector<double>& KeptSeconds::Convert(const TempoTrack& tempo, const std::vector<int>& ticks) {
    const uint64_t revision = tempo.GetMapRevision();
    ConvertKeepingEnds(ticks, held && revision == mapRevision, keptTicks, keptSeconds,
                       [&tempo](const std::vector<int>& between, std::vector<double>::iterator out) {
                           std::vector<double> seconds;
                           tempo.ClockToSecondsEach(between, seconds);
                           std::copy(seconds.begin(), seconds.end(), out);
                       });
    mapRevision = revision;
    held = true;
    return keptSeconds;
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
