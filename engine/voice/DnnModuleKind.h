#pragma once

#include <cstdint>
#include <tuple>

namespace nwsinger2 {

// The kinds of network a DNN voice holds; the number is stored and used in
// module names, settings keys and model-library entry points.
enum class DnnModuleKind : int32_t {
    None = 0,
    FFNN = 1,
    CNN1 = 2,
    CNN2 = 3,
    DURNN = 4,
    UNIQUE_CTXNN = 5,
    COMMON_CTXNN = 6,
};

// A module: its kind and id (0 for the voice-wide modules, a language id for
// the per-language context models).
struct DnnModuleKey {
    DnnModuleKind kind = DnnModuleKind::None;
    int32_t id = 0;

    bool operator<(const DnnModuleKey& other) const {
        return std::make_tuple(kind, id) < std::make_tuple(other.kind, other.id);
    }
    bool operator==(const DnnModuleKey& other) const { return kind == other.kind && id == other.id; }
};

// Whether a kind's model may be run over any number of frames in segments.
bool IsSplittableDnnModuleKind(DnnModuleKind kind);

}  // namespace nwsinger2
