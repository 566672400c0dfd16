#pragma once

#include <vector>

namespace cantelo {

class IGlobalParameter;

namespace vibrato {

// The value a vibrato curve takes where nothing else gives one: from the song's
// global vibrato settings when a voice is loaded, else the middle of the range.
double DefaultValue(int kind, IGlobalParameter& globals);

// The other vibrato curve over the frames of a drawn one, so that both are written
// together: markers where the drawn curve has markers, the user's value, else the
// analysed one; the frames left are filled from their neighbours (held at the end,
// interpolated between values, the default where nothing comes before). Every
// input has the drawn curve's length.
std::vector<double> FillPartner(const std::vector<double>& drawn, const std::vector<double>& partnerUser,
                                const std::vector<double>& partnerAnalysed, double defaultValue);

}  // namespace vibrato

}  // namespace cantelo
