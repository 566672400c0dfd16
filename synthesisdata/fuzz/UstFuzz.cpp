#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "synthesisdata/NWSynthesisDataManager.h"

// Any bytes as a UST file: the manager answers with a code, never throws, and
// holds one singer track exactly when it succeeded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsynthesisdata::NWSynthesisDataManager manager;
    const uint64_t result = manager.LoadUst(size == 0 ? "" : static_cast<const void*>(data), size);
    if (result == 0 && manager.GetSize() != 1) std::abort();
    if (result != 0 && (result != 5 || manager.GetSize() != 0)) std::abort();
    std::ostringstream project;
    manager.SaveXml(project);
    return 0;
}
