#pragma once

#include <cstdint>
#include <vector>

#include "engine/api/INWScore.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/XmlData.h"

namespace nwsynthesisdata {

// Reads a singer Unit of a project file. Numbers that are no numbers, or do not
// fit, throw std::invalid_argument or std::out_of_range.

// The score (through ReadSingerScore), the globals and the curves into data;
// 5, with data unchanged, when the unit has no Tempo, Beat or Score element.
uint64_t ReadSingerUnit(const XmlData& unit, NWSingerData& data);

// Writes the unit's marks, notes and rests to score in time order: rests fill
// up to each mark clock, a note that runs across a mark clock is split there
// into tied parts, and the score ends with the rest of its last measure plus
// one empty measure. 5 when Tempo, Beat or Score is missing. A note that
// cannot be read or that the score refuses ends the notes; the marks after it
// are still written.
uint64_t ReadSingerScore(const XmlData& unit, nwsinger2::INWScore& score);

// The points that ReadSingerUnit would allocate for the unit's curves; a
// curve too long to be read counts as one point more than any that is read,
// one whose Length is no number as none.
uint64_t CountCurvePoints(const XmlData& unit);

// A curve of Length points (kUnsetValue where no run covers one) from the
// element's Data and NoData runs.
void ReadCurve(const XmlData& element, std::vector<double>& curve);

}  // namespace nwsynthesisdata
