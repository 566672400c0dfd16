/*
 * Anchors the abstract track interface's virtual destructor in one translation unit.
 */
#include "app/hostaudio/ITrackControl.h"

namespace cantelo {

ITrackControl::~ITrackControl() = default;

}  // namespace cantelo
