#pragma once

#include <cstdint>
#include <string>

#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/XmlData.h"

namespace nwsynthesisdata {

// Names and helpers that the project writer and reader share.
inline constexpr char kQspSingerCategory[] = "SingerSong";
inline constexpr char kQspAudioCategory[] = "OuterAudio";
inline constexpr char kQspTalkCategory[] = "TextVocal";

// Alpha is written as stored / 20 + 0.55 and read back as (written - 0.55) x 20.
inline constexpr double kQspAlphaScale = 20.0;
inline constexpr double kQspAlphaCentre = 0.55;
// Pitch shifts are stored as ln(f) - ln(440) and written as f in Hz.
inline constexpr double kQspPitchShiftReference = 440.0;
// Note languages 1 to 6 have a code of their own in the file.
inline constexpr uint64_t kQspLastNoteLanguage = 6;

// The curves of a singer unit's Parameter element, in file order.
struct QspCurveElement {
    uint64_t type;
    const char* name;
};
inline constexpr QspCurveElement kQspCurveElements[] = {
    {NWSingerData::kTimingParameter, "Timing"},
    {NWSingerData::kLogF0Parameter, "LogF0"},
    {NWSingerData::kC0Parameter, "C0"},
    {NWSingerData::kVibratoAmplitudeParameter, "VibAmp"},
    {NWSingerData::kVibratoFrequencyParameter, "VibFrq"},
    {NWSingerData::kAlphaParameter, "Alpha"},
    {NWSingerData::kHuskyParameter, "Husky"},
};

// An empty attribute counts as absent.
bool HasAttribute(const XmlData& element, const char* name);
// Throw like ParseUnsigned and ParseDouble.
uint64_t UnsignedAttribute(const XmlData& element, const char* name);
double DoubleAttribute(const XmlData& element, const char* name);

// The element itself when it has that name, else its first descendant of that
// name in depth-first document order; null when there is none.
const XmlData* FindElement(const XmlData& element, const std::string& name);

// The first Unit among the children of the first Units element (at or below
// root) whose Group attribute equals id byte for byte; null when there is none.
const XmlData* FindUnitByGroup(const XmlData& root, const std::string& id);

// "TRUE", "True" and "true" are true; anything else is false.
bool IsTrueFlag(const std::string& text);

// Hours and minutes zero-filled to two digits, then the seconds as a standard
// stream prints them: 65.25 gives "00:01:5.25".
std::string FormatStartTime(double seconds);

// The inverse of FormatStartTime. Text without ":" is 0; a part that is no
// number throws std::invalid_argument, one out of range std::out_of_range.
double ParseStartTime(const std::string& text);

}  // namespace nwsynthesisdata
