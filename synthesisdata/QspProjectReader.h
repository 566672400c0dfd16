#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "synthesisdata/NWSynthesisDataEntry.h"
#include "synthesisdata/Streams.h"
#include "synthesisdata/XmlData.h"

namespace nwsynthesisdata {

class NWSynthesisDataManagerImpl;

// Reads a whole project or a track file: one entry per Group, filled from the
// Units that name it. The list is cleared first; a group that fails stops the
// reading with 5 and keeps the entries before it. Numbers that are no numbers
// throw std::invalid_argument or std::out_of_range. A project whose groups
// would read more elements than twice those it holds, or whose singer tracks'
// curves would hold more than 2^23 points together, throws std::length_error
// before any group is read.
uint64_t ReadQspProject(NWSynthesisDataManagerImpl& manager, IInputStream& stream);

// The root element, or null when the bytes are no well-formed document.
std::unique_ptr<XmlData> ParseXmlDocument(IInputStream& stream);

// 5 when the document has no Units element.
uint64_t ReadAudioUnits(const XmlData& root, const std::string& id, std::vector<NWAudioEvent>& events);
uint64_t ReadTalkUnits(const XmlData& root, const std::string& id, const std::string& groupCastId,
                       std::vector<NWTalkPart>& parts);
// The emotion names after "<castId>_" and their weights, scaled to sum to 1;
// 5 without a Direction element.
uint64_t ReadTalkEmotions(const std::string& castId, const XmlData* direction, std::vector<double>& weights,
                          std::vector<std::string>& names);

}  // namespace nwsynthesisdata
