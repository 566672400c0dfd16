/*
 * Supplies values for one vibrato curve when only the other was drawn. A first pass copies markers
 * and known values, and a second fills the gaps from left to right, so the frame before a gap is
 * already final.
 */
#include "app/curves/VibratoPartner.h"

#include "app/curves/CurveValues.h"
#include "app/curves/VibratoValues.h"
#include "app/songtrack/IGlobalParameter.h"

namespace cantelo {

using namespace curvevalue;

namespace vibrato {

double DefaultValue(int kind, IGlobalParameter& globals) {
    // Both branches stay within the curves' ranges: a global amplitude of 5 gives 200 cents and 10
    // gives 400; a global frequency of 1 gives 6 Hz and 2 gives 10.
    if (!globals.IsEditable()) return kind == kAmplitude ? 200.0 : 6.0;
    // Global kinds 1 and 2: the vibrato amplitude (0 .. 10) and frequency (0 .. 2).
    return kind == kAmplitude ? 40.0 * globals.GetGlobalParameter(1) : 2.0 + 4.0 * globals.GetGlobalParameter(2);
}

std::vector<double> FillPartner(const std::vector<double>& drawn, const std::vector<double>& partnerUser,
                                const std::vector<double>& partnerAnalysed, double defaultValue) {
    const size_t n = drawn.size();
    // The not-loaded marker doubles as the tag for frames still to be filled.
    std::vector<double> partner(n, NotLoadedValue);
    for (size_t i = 0; i < n; ++i) {
        if (!IsValid(drawn[i])) {
            partner[i] = drawn[i];
        } else if (i < partnerUser.size() && IsValid(partnerUser[i])) {
            partner[i] = partnerUser[i];
        } else if (i < partnerAnalysed.size() && IsValid(partnerAnalysed[i])) {
            partner[i] = partnerAnalysed[i];
        }
    }
    for (size_t i = 0; i < n;) {
        if (partner[i] != NotLoadedValue) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && partner[end] == NotLoadedValue) ++end;
        const bool atStart = i == 0;
        const double before = atStart ? defaultValue : partner[i - 1];
        // A run after a marker has no value before it: it takes the next value, or the
        // default when a marker follows too.
        const bool afterMarker = !atStart && !IsValid(before);
        for (size_t j = i; j < end; ++j) {
            // A gap that reaches the last frame has nothing after it to interpolate towards, and
            // reading partner[end] would be out of bounds.
            if (end == n) {
                partner[j] = atStart || afterMarker ? defaultValue : before;
            } else if (!IsValid(partner[end])) {
                partner[j] = atStart || afterMarker ? defaultValue : before;
            } else if (atStart || afterMarker) {
                partner[j] = partner[end];
            } else {
                const double after = partner[end];
                // Between 4 and 10, a gap of two frames is cut into three equal steps and gets 6
                // and 8.
                partner[j] = before + static_cast<double>(j - i + 1) * (after - before) / static_cast<double>(end - i + 1);
            }
        }
        i = end;
    }
    return partner;
}

}  // namespace vibrato

}  // namespace cantelo
