#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/text/FullNgrammar.h"
#include "engine/text/NgramDecoder.h"

// The input is a stored n-gram model. It must be refused, leaving the model
// empty, or load whole; a loaded model writes back the bytes it read and
// scores a few decoding steps, where an id beyond a width is a logic error.

using namespace nwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    FullNgrammar model;
    try {
        model.FromStream(stream);
    } catch (const StreamException&) {
        if (model.GetSize() != 0 || model.GetCount(nullptr, 0) != 0.0) std::abort();
        return 0;
    }
    MemoryStream written;
    model.ToStream(written);
    const uint64_t consumed = stream.GetPosition();
    if (written.GetSize() != consumed || std::memcmp(written.GetBytes().data(), data, consumed) != 0) std::abort();

    const std::vector<NgramCandidate> step = {{0, -1.0}, {1, -0.5}, {2, 0.0}};
    for (const bool merge : {false, true}) {
        NgramDecoder decoder(model);
        decoder.SetMergeHistories(merge);
        decoder.SetBandWidth(4);
        try {
            for (int t = 0; t < 4; ++t) decoder.Feed(step);
        } catch (const std::logic_error&) {
        }
        if (decoder.GetResultSize() > 4) std::abort();
        if (decoder.GetResultSize() > 0) {
            std::vector<uint64_t> ids;
            decoder.GetResult(0, ids);
        }
    }
    return 0;
}
