/*
 * Gives one sample per call; voiced samples draw no noise, so the random sequence resumes where it
 * stopped.
 */
#include "engine/vocoder/SimpleExcitation.h"

namespace nwsinger2 {

double SimpleExcitation::GetExcitation() {
    if (!pulses_.IsVoiced()) return random_.Next();
    const double pulse = pulses_.NextPulse();
    pulses_.Step();
    return pulse;
}

void SimpleExcitation::Reset() {
    pulses_.Reset();
    random_.Reset();
}

}  // namespace nwsinger2
