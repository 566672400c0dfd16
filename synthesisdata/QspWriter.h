#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "synthesisdata/NWImportScore.h"
#include "synthesisdata/NWSynthesisDataEntry.h"
#include "synthesisdata/XmlData.h"

namespace nwsynthesisdata {

class NWSynthesisDataManagerImpl;

// Writes the entries of a manager as project XML. The document is built
// completely before anything reaches the stream, so a failure writes nothing.
// Results are SynthesisDataResult codes.

// Every singer and audio entry as one whole project.
uint64_t SaveQspProject(const NWSynthesisDataManagerImpl& manager, std::ostream& stream);
// One entry as a track file; 4 past the end, 0 and nothing written for an
// entry of no kind.
uint64_t SaveQspTrack(const NWSynthesisDataManagerImpl& manager, std::ostream& stream, uint64_t index);

uint64_t WriteGroup(XmlData* element, const NWSynthesisDataEntry& entry);
uint64_t WriteAudioUnit(XmlData* element, const NWSynthesisDataEntry& entry, uint64_t eventIndex);
// 6 for a singer entry that holds no singer data.
uint64_t WriteSingerUnit(XmlData* element, const NWSynthesisDataEntry& entry);
// The Song of a singer unit from the calls a score made and the singer data's
// globals and curves.
uint64_t WriteSong(XmlData& unit, const NWImportScore& score, const NWSingerData& data);
// The Data and NoData runs of a curve; 5 for an empty curve.
uint64_t WriteCurveRuns(XmlData* element, const std::vector<double>& points);

}  // namespace nwsynthesisdata
