#pragma once

namespace cantelo {

namespace SingerConstants {

// The pitch of A4 in Hz, to one decimal, for the engine's tuning value (the
// natural log of the ratio to 440 Hz).
double TuningPitchFromLog(double logRatio);

}  // namespace SingerConstants

}  // namespace cantelo
