/*
 * Defines the interface's destructor, its only member that is not pure.
 */
#include "app/transport/IPlayControl.h"

namespace cantelo {

IPlayControl::~IPlayControl() = default;

}  // namespace cantelo
