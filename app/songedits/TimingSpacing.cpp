#include "app/songedits/TimingSpacing.h"

#include "app/common/ReplaceBetween.h"
#include "app/songedits/SameBitRuns.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>

namespace cantelo {

namespace {

constexpr double kMinimumSpacing = 0.005;
constexpr double kSpacingTolerance = 1e-10;

double LowerBound(const std::vector<double>& timing, size_t i, double gap) {
    return i == 0 ? gap : timing[i - 1] + gap - kSpacingTolerance;
}

// The gap a value needs from the one before it: 5 ms, or less where the engine's own
// timing leaves less (the consonants of a note at time 0 share the song's first frame).
double GapAt(const std::vector<double>& defaults, size_t i) {
    if (i >= defaults.size()) return kMinimumSpacing;
    const double own = i == 0 ? defaults[0] : defaults[i] - defaults[i - 1];
    return std::clamp(own, 0.0, kMinimumSpacing);
}

void Snap(std::vector<double>& timing, const std::vector<double>& defaults, size_t i) {
    if (i < defaults.size() && std::abs(timing[i] - defaults[i]) <= kMinimumSpacing) timing[i] = defaults[i];
}

// The spacing walk from `start` on, everything before it spaced already. A value is
// taken from `source` (where given) and snapped when the walk first reaches it: the walk
// reads nothing beyond the furthest value it reached. `stopsAt(i)` is asked at each first reach of a value after
// `start`; the walk ends there when it says so (`end` is where it ended). Snapping a value snapped ahead changes
// nothing. Every change to a value before the furthest reached goes to `reached(index, furthest)`.
template <typename StopsAt, typename Reached>
bool Walk(std::vector<double>& timing, const double* source, const std::vector<double>& defaults, size_t start,
          StopsAt stopsAt, Reached reached, size_t& end) {
    end = timing.size();
    if (start >= timing.size()) return true;
    if (source != nullptr) timing[start] = source[start];
    Snap(timing, defaults, start);
    size_t furthest = start;
    size_t i = start;
    while (i < timing.size()) {
        if (i > furthest) {
            furthest = i;
            if (stopsAt(i)) {
                end = i;
                return true;
            }
            if (source != nullptr) timing[i] = source[i];
            Snap(timing, defaults, i);
        }
        const double gap = GapAt(defaults, i);
        if (timing[i] >= LowerBound(timing, i, gap)) {
            ++i;
            continue;
        }
        if (i >= defaults.size() || LowerBound(defaults, i, gap) > defaults[i]) return false;
        if (timing[i] > defaults[i]) {
            if (i == 0) return false;
            timing[i - 1] = timing[i] - gap;
            reached(i - 1, furthest);
            --i;
        } else {
            timing[i] = i == 0 ? gap : timing[i - 1] + gap;
            if (i < furthest) reached(i, furthest);
        }
    }
    return true;
}

// Snapped ahead, as a walk that fails part way leaves every value snapped.
void SnapAll(std::vector<double>& timing, const std::vector<double>& defaults) {
    const size_t common = std::min(timing.size(), defaults.size());
    for (size_t i = 0; i < common; ++i) Snap(timing, defaults, i);
}

}  // namespace

namespace TimingSpacing {

bool IsSpaced(const std::vector<double>& timing, const std::vector<double>& defaults) {
    for (size_t i = 0; i < timing.size(); ++i)
        if (!(timing[i] >= LowerBound(timing, i, GapAt(defaults, i)))) return false;
    return true;
}

bool SnapAndSpace(std::vector<double>& timing, const std::vector<double>& defaults) {
    SnapAll(timing, defaults);
    size_t end = 0;
    return Walk(
        timing, nullptr, defaults, 0, [](size_t) { return false; }, [](size_t, size_t) {}, end);
}

}  // namespace TimingSpacing

void KeptSpacing::Forget() {
    held = false;
    keptValues.clear();
    keptDefaults.clear();
    keptDefaultsNumber = 0;
    keptValuesNumber = 0;
    handedOut.reset();
    lastSpaced.clear();
    reaches.clear();
    asDefaults = AsDefaults::kUnknown;
}

bool KeptSpacing::SameAsDefaults() {
    if (!held || handedOut == nullptr) return false;
    if (asDefaults == AsDefaults::kUnknown)
        asDefaults = SameBitRuns::Same(*handedOut, keptDefaults) ? AsDefaults::kSame : AsDefaults::kDiffer;
    return asDefaults == AsDefaults::kSame;
}

bool KeptSpacing::SpaceWhole(const std::vector<double>& values, const std::vector<double>& defaults,
                             std::shared_ptr<std::vector<double>>& timing, uint64_t defaultsNumber,
                             uint64_t valuesNumber) {
    lastSpaced = values;
    reaches.clear();
    SnapAll(lastSpaced, defaults);
    size_t end = 0;
    const auto reached = [this](size_t index, size_t furthest) {
        if (!reaches.empty() && reaches.back().furthest == furthest)
            reaches.back().lowest = std::min(reaches.back().lowest, index);
        else
            reaches.push_back({index, furthest});
    };
    if (!Walk(
            lastSpaced, nullptr, defaults, 0, [](size_t) { return false; }, reached, end)) {
        timing = std::make_shared<std::vector<double>>(std::move(lastSpaced));
        Forget();
        return false;
    }
    keptValues = values;
    keptDefaults = defaults;
    keptDefaultsNumber = defaultsNumber;
    keptValuesNumber = valuesNumber;
    handedOut = std::make_shared<std::vector<double>>(lastSpaced);
    timing = handedOut;
    held = true;
    asDefaults = AsDefaults::kUnknown;
    return true;
}

// A walk back of the last spacing changed a value before `index` after reaching it: what
// stood before `index` when the walk first reached it is not what the spacing left.
bool KeptSpacing::CrossedBack(size_t index) const {
    const auto from = std::lower_bound(reaches.begin(), reaches.end(), index,
                                       [](const Reach& r, size_t i) { return r.furthest < i; });
    return std::any_of(from, reaches.end(), [index](const Reach& r) { return r.lowest < index; });
}

// The spacing walk's state when it first reaches a value depends only on the values and
// defaults before it. So the walk starts where the values or defaults first differ from
// the last (or earlier, before any walk back of the last spacing that crossed there),
// from what the last spacing left before it, and ends at the first value of the
// unchanged end that it reaches with the value before it as the last spacing left it,
// where no walk back of the last spacing crossed: from there on the last walk goes on.
// The walk runs over a copy of the last spacing kept for it, so that only what it
// changed is compared with the list handed out last, and copied only where it differs.
bool KeptSpacing::Space(const std::vector<double>& values, const std::vector<double>& defaults,
                        std::shared_ptr<std::vector<double>>& timing, const TimingListChange* defaultsChange,
                        const TimingListChange* valuesChange) {
    const size_t count = values.size();
    const uint64_t defaultsNumber = defaultsChange != nullptr ? defaultsChange->now : 0;
    const uint64_t valuesNumber = valuesChange != nullptr ? valuesChange->now : 0;
    if (!held || handedOut == nullptr || count != defaults.size() || keptValues.size() != keptDefaults.size() ||
        lastSpaced.size() != keptValues.size() || handedOut->size() != lastSpaced.size())
        return SpaceWhole(values, defaults, timing, defaultsNumber, valuesNumber);
    const std::vector<double>& last = *handedOut;
    const size_t keptCount = keptValues.size();
    const size_t shared = std::min(count, keptCount);
    // What the values and the defaults share with the last ones at either end is told,
    // where it is; a list not told of is compared no further than the other's told ends.
    const bool defaultsTold =
        defaultsChange != nullptr && defaultsChange->From(keptDefaultsNumber, keptDefaults.size(), count);
    const bool valuesTold = valuesChange != nullptr && valuesChange->From(keptValuesNumber, keptValues.size(), count);
    size_t prefix = shared;
    if (defaultsTold) prefix = std::min(prefix, defaultsChange->first);
    if (valuesTold) prefix = std::min(prefix, valuesChange->first);
    if (!valuesTold) prefix = SameBitRuns::AtStart(values.data(), keptValues.data(), prefix);
    if (!defaultsTold) prefix = SameBitRuns::AtStart(defaults.data(), keptDefaults.data(), prefix);
    size_t suffix = shared - prefix;
    if (defaultsTold) suffix = std::min(suffix, count - defaultsChange->first - defaultsChange->after);
    if (valuesTold) suffix = std::min(suffix, count - valuesChange->first - valuesChange->after);
    if (!valuesTold) suffix = SameBitRuns::AtEnd(values.data() + count, keptValues.data() + keptCount, suffix);
    if (!defaultsTold) suffix = SameBitRuns::AtEnd(defaults.data() + count, keptDefaults.data() + keptCount, suffix);
    size_t start = prefix;
    while (start > 0 && CrossedBack(start)) {
        const auto from = std::lower_bound(reaches.begin(), reaches.end(), start,
                                           [](const Reach& r, size_t i) { return r.furthest < i; });
        size_t lowest = start;
        for (auto r = from; r != reaches.end(); ++r) lowest = std::min(lowest, r->lowest);
        start = lowest;
    }

    // With another count the values from `start` on move along to where the new count
    // puts them: the walk writes each value it reaches before reading it, and it ends
    // past the values put in, so what it leaves after its end is the last spacing's.
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(count) - static_cast<std::ptrdiff_t>(keptCount);
    const auto at = lastSpaced.begin() + static_cast<std::ptrdiff_t>(start);
    if (shift > 0)
        lastSpaced.insert(at, static_cast<size_t>(shift), 0.0);
    else if (shift < 0)
        lastSpaced.erase(at, at - shift);
    const size_t sameFrom = count - suffix;
    const auto then = [shift](size_t now) { return static_cast<size_t>(static_cast<std::ptrdiff_t>(now) - shift); };
    const auto stopsAt = [&](size_t i) {
        return i > sameFrom && !CrossedBack(then(i)) && SameBitRuns::Same(lastSpaced[i - 1], last[then(i) - 1]);
    };
    std::vector<Reach> walked;
    const auto reached = [&walked](size_t index, size_t furthest) {
        if (!walked.empty() && walked.back().furthest == furthest)
            walked.back().lowest = std::min(walked.back().lowest, index);
        else
            walked.push_back({index, furthest});
    };
    size_t end = 0;
    if (!Walk(lastSpaced, values.data(), defaults, start, stopsAt, reached, end))
        return SpaceWhole(values, defaults, timing, defaultsNumber, valuesNumber);

    std::vector<Reach> now;
    for (const Reach& r : reaches)
        if (r.furthest < start) now.push_back(r);
    now.insert(now.end(), walked.begin(), walked.end());
    if (end < count) {
        const size_t thenEnd = then(end);
        for (const Reach& r : reaches)
            if (r.lowest >= thenEnd)
                now.push_back({static_cast<size_t>(static_cast<std::ptrdiff_t>(r.lowest) + shift),
                               static_cast<size_t>(static_cast<std::ptrdiff_t>(r.furthest) + shift)});
    }
    reaches = std::move(now);
    // What the kept lists share with the new ones is in place already.
    ReplaceBetween(keptValues, values, prefix, suffix);
    ReplaceBetween(keptDefaults, defaults, prefix, suffix);
    keptDefaultsNumber = defaultsNumber;
    keptValuesNumber = valuesNumber;
    // A walk back from the walked span may have changed values before it.
    size_t changedFrom = start;
    for (const Reach& r : walked) changedFrom = std::min(changedFrom, r.lowest);
    const size_t walkedCount = end - changedFrom;
    const bool asLast =
        shift == 0 && SameBitRuns::SameSpan(lastSpaced.data() + changedFrom, last.data() + changedFrom, walkedCount);
    if (!asLast) handedOut = std::make_shared<std::vector<double>>(lastSpaced);
    timing = handedOut;
    // Before the walked span the spacing and the defaults are the last ones; from its end on
    // both are the last ones moved along by the shift. Where the last spacing was the
    // defaults, only the walked span can make this one differ from them.
    if (asDefaults == AsDefaults::kSame)
        asDefaults = SameBitRuns::SameSpan(lastSpaced.data() + changedFrom, defaults.data() + changedFrom, walkedCount)
                         ? AsDefaults::kSame
                         : AsDefaults::kDiffer;
    else
        asDefaults = AsDefaults::kUnknown;
    return true;
}

}  // namespace cantelo
