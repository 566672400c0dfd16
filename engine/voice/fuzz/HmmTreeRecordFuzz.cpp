// Arbitrary bytes as an HMM tree record (first byte even) or as the stored
// form of one tree (odd): trees or a clean error, and searches of what loads
// end at a leaf the tree can give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/core/MemoryStream.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/HmmQuestionTable.h"
#include "engine/voice/HmmTree.h"
#include "engine/voice/HmmTreeRecord.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/tests/LabelFixtures.h"

namespace {

using namespace nwsinger2;

std::vector<FixedLengthStringList> Labels() {
    std::vector<FixedLengthStringList> labels(4, testing::SingerContextsOfKa());
    labels[1].Set(testing::SingerContextIndex('p', 4), "k");
    labels[2].Set(testing::SingerContextIndex('p', 3), "s");
    labels[3].Set(testing::SingerContextIndex('e', 1), "E4");
    return labels;
}

void Search(const HmmTree& tree, const std::vector<FixedLengthStringList>& labels) {
    for (const FixedLengthStringList& label : labels) {
        const int64_t leaf = tree.SearchNode(label);
        if (leaf < 0 || leaf > tree.GetLargestLeaf()) std::abort();
        tree.GetPatterns().Match(label);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const LabelAnalyzer analyzer(kSingerLabelTemplate);
    static const std::vector<FixedLengthStringList> labels = Labels();
    LabelPatternPool pool(analyzer);
    HmmQuestionTable questions(pool);
    ConstMemoryStream stream(data + 1, size - 1);
    try {
        if (data[0] % 2 == 0) {
            std::vector<std::unique_ptr<HmmTree>> trees;
            if (!LoadHmmTreeRecord(stream, questions, pool, trees)) return 0;
            for (const auto& tree : trees) Search(*tree, labels);
        } else {
            MemoryStream record;
            testing::WriteText(record, testing::kTreeRecord);
            std::vector<std::unique_ptr<HmmTree>> trees;
            LoadHmmTreeRecord(record, questions, pool, trees);
            HmmTree tree(questions, pool);
            tree.FromStream(stream);
            Search(tree, labels);
        }
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    } catch (const std::runtime_error&) {
        // Stream errors, and pattern values wider than a context.
    }
    return 0;
}
