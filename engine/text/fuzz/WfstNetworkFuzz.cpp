#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/text/WfstDecoder.h"
#include "engine/text/WfstNetwork.h"

// The input is a stored transducer. It must be refused, leaving the network
// empty, or load whole; a loaded network writes back the bytes it read and
// decodes short label sequences under both policies without running away.

using namespace nwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    WfstNetwork network;
    try {
        network.FromStream(stream);
    } catch (const StreamException&) {
        if (network.GetStateCount() != 0 || network.GetArcCount() != 0 || network.GetFinalCount() != 0) std::abort();
        return 0;
    }
    MemoryStream written;
    network.ToStream(written);
    // Without states the final count is not used, and a network holds none.
    const uint64_t consumed = stream.GetPosition();
    const uint64_t compared = network.GetStateCount() == 0 ? 2 * sizeof(uint64_t) : consumed;
    if (written.GetSize() != consumed || std::memcmp(written.GetBytes().data(), data, compared) != 0) std::abort();

    const std::vector<std::vector<uint64_t>> inputs = {{1}, {1, 2}, {2, 1, 1}, {3, 0, 1}};
    for (const uint8_t policy : {WfstDecoder::Max, WfstDecoder::Min}) {
        for (const uint64_t band : {uint64_t{1}, uint64_t{3}, ~uint64_t{0}}) {
            for (const auto& input : inputs) {
                WfstDecoder decoder(network);
                decoder.SetPolicy(policy);
                decoder.SetSearchBandWidth(band);
                bool alive = true;
                for (const uint64_t label : input) alive = alive && decoder.Transit(label);
                if (decoder.GetResultSize() > band) std::abort();
                if (alive && decoder.Finalize()) {
                    std::vector<uint64_t> outputs;
                    decoder.GetResult(0, outputs);
                }
            }
        }
    }
    return 0;
}
