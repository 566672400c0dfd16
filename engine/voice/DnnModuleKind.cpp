/*
 * Sorts module kinds by whether their models are splittable; CNN1, CNN2, None and unlisted values
 * give false.
 */
#include "engine/voice/DnnModuleKind.h"

namespace nwsinger2 {

bool IsSplittableDnnModuleKind(DnnModuleKind kind) {
    switch (kind) {
        case DnnModuleKind::FFNN:
        case DnnModuleKind::DURNN:
        case DnnModuleKind::UNIQUE_CTXNN:
        case DnnModuleKind::COMMON_CTXNN: return true;
        default: return false;
    }
}

}  // namespace nwsinger2
