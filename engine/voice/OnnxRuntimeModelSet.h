#pragma once

#include <memory>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/IStreamable.h"
#include "engine/core/StatusCode.h"
#include "engine/voice/OnnxRuntimeWrapper.h"

namespace nwsinger2 {

// The models of one module as a voice stores them: a configuration (NUM_THREADS:
// the intra-op thread count, -1 when empty, at most the machine's hardware
// threads), a uint8 model count, then per model a uint64 byte length and the
// model bytes. Each model becomes a loaded session.
class OnnxRuntimeModelSet : public IStreamReadable {
public:
    static constexpr const char* kThreadCountKey = "NUM_THREADS";

    // Replaces the set with the next record of the stream. A short payload or a
    // model the runtime cannot use raise StreamException; a thread count that is
    // not a number raises the standard conversion's error.
    IInputStream& FromStream(IInputStream& stream) override;

    // Runs one model; an index beyond the set raises std::out_of_range. 0, or 6
    // when that model has no session.
    StatusCode Run(uint64_t index, const std::vector<OnnxRuntimeWrapper::InputBuffer>& inputs,
                   const std::vector<OnnxRuntimeWrapper::OutputBuffer>& outputs);

    // Drops every model and the settings.
    void Clear();

    // Whether the intra-op threads of models read later keep spinning between runs.
    void SetAllowSpinning(bool allowSpinning) { allowSpinning_ = allowSpinning; }
    uint64_t GetSize() const { return wrappers_.size(); }
    const OnnxRuntimeWrapper& GetModel(uint64_t index) const { return *wrappers_.at(index); }
    const Configuration& GetConfiguration() const { return configuration_; }

private:
    Configuration configuration_;
    bool allowSpinning_ = false;
    std::vector<std::unique_ptr<OnnxRuntimeWrapper>> wrappers_;
};

}  // namespace nwsinger2
