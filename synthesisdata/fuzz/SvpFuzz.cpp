#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "synthesisdata/NWSynthesisDataManager.h"

// Any bytes as an SVP project: the manager answers with a code and never
// throws; whatever it read can be written as a project.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsynthesisdata::NWSynthesisDataManager manager;
    const uint64_t result = manager.LoadJson(size == 0 ? "" : static_cast<const void*>(data), size);
    if (result != 0 && result != 5) std::abort();
    std::ostringstream project;
    manager.SaveXml(project);
    return 0;
}
