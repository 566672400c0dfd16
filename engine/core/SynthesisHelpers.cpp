/*
 * Gathers independent, stateless helpers for synthesis: a conversion of cepstra to filter
 * coefficients, the composition of module names and a deep comparison of label sequences. The
 * comparison works from the cheap checks inwards, from entry counts through flags and times to the
 * context strings.
 */
#include "engine/core/SynthesisHelpers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/FixedLengthStringList.h"
#include "engine/score/ILabel.h"

#include "engine/score/LanguageNames.h"

namespace nwsinger2 {

namespace {
constexpr double kLowestGainCoefficient = -5.0;
constexpr double kHighestGainCoefficient = 10.0;

const char* DnnModuleTypeName(int32_t type) {
    static const char* const kNames[] = {"FFNN", "CNN1", "CNN2", "DURNN", "UNIQUE_CTXNN", "COMMON_CTXNN"};
    constexpr int32_t kCount = static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0]));
    // Types count from 1, so 1 gives "FFNN" and 6 gives "COMMON_CTXNN", while 0, negative numbers
    // and 7 fall outside the table.
    return type >= 1 && type <= kCount ? kNames[type - 1] : "UNKNOWN";
}
}  // namespace

void ConvertMcepToMlsaCoefficients(const double* c, uint64_t order, double alpha, double* b) {
    if (alpha == 0.0) {
        // std::copy does not allow a destination that starts inside its source, so a call in place
        // skips it.
        if (c != b) std::copy(c, c + order + 1, b);
        return;
    }
    const double c0 = c[0];
    if (order == 0) {
        // Nothing above the gain to fold in; never read past the array.
        b[0] = std::min(std::max(c0, kLowestGainCoefficient), kHighestGainCoefficient);
        return;
    }
    b[order] = c[order];
    // Goes downwards because b[m] needs the finished b[m + 1]; this also reads each c[m] before a
    // call in place overwrites it. With alpha 0.5 and c = {12, 4, 2}, b[2] = 2, b[1] = 4 - 1 = 3
    // and b[0] = 10 - 1.5 = 8.5.
    for (uint64_t m = order - 1; m >= 1; --m) b[m] = c[m] - alpha * b[m + 1];
    // The limit holds for c[0] alone, so b[0] itself may end up outside it.
    b[0] = std::min(std::max(c0, kLowestGainCoefficient), kHighestGainCoefficient) - alpha * b[1];
}

std::string MakeDnnModuleName(int32_t type, int32_t language) {
    std::string name;
    if (language != 0) name = std::string(GetLanguageName(static_cast<uint32_t>(language))) + "_";
    return name + DnnModuleTypeName(type);
}

namespace {

bool SameContexts(const FixedLengthStringList& a, const FixedLengthStringList& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (uint64_t i = 0; i < a.GetCount(); ++i)
        if (std::strcmp(a.Get(i), b.Get(i)) != 0) return false;
    return true;
}

}  // namespace

bool IsSameLabel(const ILabelWithTime& a, const ILabelWithTime& b) {
    // Equal sizes are needed first, as the loop uses the indices of a on b as well.
    if (a.GetSize() != b.GetSize()) return false;
    for (uint64_t i = 0; i < a.GetSize(); ++i) {
        if (a.GetFlag(i) != b.GetFlag(i)) return false;
        if (a.GetBeginTime(i) != b.GetBeginTime(i) || a.GetEndTime(i) != b.GetEndTime(i) ||
            a.GetDuration(i) != b.GetDuration(i) || a.GetAuxiliaryTime(i) != b.GetAuxiliaryTime(i))
            return false;
        if (!SameContexts(a.GetContexts(i), b.GetContexts(i))) return false;
    }
    return true;
}

}  // namespace nwsinger2
