#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/songedits/TimingListChange.h"

namespace cantelo {

// A timing list (five values per phoneme, seconds) the engine can sing: neighbours at
// least 5 ms apart, the first value at least 5 ms, or as little as the defaults
// themselves leave where they stand closer (states the engine skips).
namespace TimingSpacing {

bool IsSpaced(const std::vector<double>& timing, const std::vector<double>& defaults);

// Values within 5 ms of their defaults become the defaults; then a value too close to
// the one before it pushes that one back when the user moved it later than the
// default, else is itself pushed forward. Where the defaults stand closer than 5 ms
// (states the engine skips), their own gap is the least. False when the defaults
// run backwards where a value must move.
bool SnapAndSpace(std::vector<double>& timing, const std::vector<double>& defaults);

}  // namespace TimingSpacing

// The last timing spaced, kept for the next: where the next shares its values and
// defaults with the last at its start and its end, only the values between are spaced
// again, and every value comes out as TimingSpacing::SnapAndSpace gives it.
class KeptSpacing {
public:
    // TimingSpacing::SnapAndSpace of `values` into `timing`, a list nothing changes once
    // handed out: a spacing that comes out as the last one did, bit for bit, hands that
    // list out again instead of a copy. False when it cannot be spaced; `timing` then
    // holds what the failed spacing leaves. Where defaultsChange names the defaults
    // (defaultsChange->now) and tells how they stand to those of the last spacing, by
    // their number, the defaults are not compared with those; valuesChange the same of
    // the values.
    bool Space(const std::vector<double>& values, const std::vector<double>& defaults,
               std::shared_ptr<std::vector<double>>& timing, const TimingListChange* defaultsChange = nullptr,
               const TimingListChange* valuesChange = nullptr);
    void Forget();
    // Whether `list` is the last spacing handed out, while it is held for the next.
    bool HandedOut(const std::shared_ptr<std::vector<double>>& list) const {
        return held && handedOut != nullptr && handedOut == list;
    }
    // Whether the last spacing handed out is, bit for bit, the defaults it was spaced
    // against. Only asked while HandedOut holds for it. Followed along the spacings from
    // the last whole comparison, where only the span a spacing walked may have changed it.
    bool SameAsDefaults();

    // Where the walk back of a spacing changed values already passed: from `lowest` on,
    // while the walk had reached `furthest`.
    struct Reach {
        size_t lowest = 0;
        size_t furthest = 0;
    };

private:
    friend class KeptSpacingProbe;

    bool SpaceWhole(const std::vector<double>& values, const std::vector<double>& defaults,
                    std::shared_ptr<std::vector<double>>& timing, uint64_t defaultsNumber, uint64_t valuesNumber);
    bool CrossedBack(size_t index) const;

    bool held = false;
    std::vector<double> keptValues;
    std::vector<double> keptDefaults;
    // The number keptDefaults are named by (0: none).
    uint64_t keptDefaultsNumber = 0;
    uint64_t keptValuesNumber = 0;
    // The last spacing as handed out: read, never written.
    std::shared_ptr<std::vector<double>> handedOut;
    // The same values, which the next spacing walks over in place.
    std::vector<double> lastSpaced;
    // In the order the walk reached them.
    std::vector<Reach> reaches;
    enum class AsDefaults { kUnknown, kSame, kDiffer };
    AsDefaults asDefaults = AsDefaults::kUnknown;
};

}  // namespace cantelo
