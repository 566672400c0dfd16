// Arbitrary bytes as the stored form of a pattern pool: a pool or a clean
// error; a pool that loads matches labels without reading out of range, and
// its written form reads back into the same pool. (The read bytes themselves
// need not come back: an empty trie ignores its stored bit-node count.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/tests/LabelFixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const nwsinger2::LabelAnalyzer analyzer(nwsinger2::kSingerLabelTemplate);
    static const nwsinger2::FixedLengthStringList label = nwsinger2::testing::SingerContextsOfKa();
    nwsinger2::LabelPatternPool pool(analyzer);
    nwsinger2::ConstMemoryStream stream(data, size);
    try {
        pool.FromStream(stream);
    } catch (const nwsinger2::StreamException&) {
        return 0;
    }
    for (uint32_t id = 0; id < pool.GetSize(); ++id) pool.GetPattern(id).Match(label);
    nwsinger2::MemoryStream written;
    pool.ToStream(written);
    nwsinger2::LabelPatternPool copy(analyzer);
    written.ResetReadPosition();
    copy.FromStream(written);
    nwsinger2::MemoryStream rewritten;
    copy.ToStream(rewritten);
    if (written.GetBytes() != rewritten.GetBytes()) std::abort();
    return 0;
}
