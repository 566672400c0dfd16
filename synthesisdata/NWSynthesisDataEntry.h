#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWTalkerData.h"

namespace nwsynthesisdata {

// What a track entry holds.
enum NWTrackKind : uint64_t {
    kTrackKindNone = 0,
    kTrackKindSinger = 1,
    kTrackKindTalk = 2,
    kTrackKindAudio = 3,
};

// Volume and pan as the project or the host gives them, neither scaled nor checked.
struct NWTrackInfo {
    std::string name;
    double volume = 0;
    double pan = 0;
    bool solo = false;
    bool mute = false;
};

struct NWTalkPart {
    // Seconds from the beginning of the project.
    double startTime = 0;
    std::unique_ptr<NWTalkerData> data;
};

struct NWAudioEvent {
    // Seconds from the beginning of the project.
    double startTime = 0;
    // UTF-8, relative or absolute, as the project file has it.
    std::string path;
};

// One track of a project. Entries own their singer and talker data and are
// moved, never copied.
struct NWSynthesisDataEntry {
    NWSynthesisDataEntry();

    uint64_t kind = kTrackKindNone;
    // Links a project's group to its units.
    std::string id;
    NWTrackInfo trackInfo;
    std::string castId;
    std::string language = "Japanese";
    std::string snapshot;
    std::unique_ptr<NWSingerData> singerData;
    std::vector<NWTalkPart> talkParts;
    std::vector<NWAudioEvent> audioEvents;
};

// A fresh random id of the form 8-4-4-4-12 lower-case hexadecimal digits.
std::string MakeRandomId();

}  // namespace nwsynthesisdata
