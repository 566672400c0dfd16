#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/text/StreamableDecisionTree.h"

// The input is a stored decision tree. It must be refused, leaving the tree
// empty, or load whole; a loaded tree then answers feature vectors of several
// lengths, every walk ending.

using namespace nwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    StreamableDecisionTree tree;
    try {
        tree.FromStream(stream);
    } catch (const StreamException&) {
        MemoryStream written;
        tree.ToStream(written);
        if (written.GetSize() != sizeof(uint32_t)) std::abort();
        return 0;
    }
    const std::vector<std::string> texts = {"a", "1.5", "", "-3", "abc", "2", "b", "1e40"};
    for (size_t length = 0; length <= 4; ++length) {
        for (size_t shift = 0; shift < texts.size(); ++shift) {
            std::vector<std::string> features;
            for (size_t i = 0; i < length; ++i) features.push_back(texts[(shift + i) % texts.size()]);
            std::string label;
            tree.Predict(features, label);
        }
    }
    MemoryStream written;
    tree.ToStream(written);
    return 0;
}
