#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "synthesisdata/NWSynthesisDataManager.h"

// Any bytes as a project or track file: the manager answers with a code and
// never throws; whatever it read can be written again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsynthesisdata::NWSynthesisDataManager manager;
    const uint64_t result = manager.LoadXml(size == 0 ? "" : static_cast<const void*>(data), size);
    if (result != 0 && result != 5) std::abort();
    std::ostringstream project;
    manager.SaveXml(project);
    for (uint64_t i = 0; i < manager.GetSize(); ++i) {
        std::ostringstream track;
        manager.SaveXmlTrack(track, i);
    }
    return 0;
}
