#pragma once

#include <cstdint>
#include <string>

#include "engine/core/INWScore.h"

namespace nwsynthesisdata {

// Accepts every call and keeps nothing: the target of the readers' scores
// while the singer data keeps no engine score of its own.
class DiscardingScore : public nwsinger2::INWScore {
public:
    int AddKeyMark(uint64_t, int32_t) override { return 0; }
    int AddBeatMark(uint64_t, uint64_t) override { return 0; }
    int AddTempoMark(double) override { return 0; }
    int AddDynamicsMark(uint64_t) override { return 0; }
    int AddWedgeMark(uint64_t) override { return 0; }
    int AddNote(uint64_t, const std::string&, uint64_t, bool, bool, uint64_t, uint64_t, uint64_t, bool,
                uint64_t) override {
        return 0;
    }
    int AddRest(uint64_t) override { return 0; }
};

}  // namespace nwsynthesisdata
