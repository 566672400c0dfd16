#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/text/CrfClassifier.h"

// The input is a CRF model. It must be refused or load whole; a loaded model
// then tags token sequences made from its own labels and from fixed texts,
// giving one label per token.

using namespace nwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    CrfClassifier classifier;
    if (!classifier.Load(stream)) {
        if (classifier.IsLoaded()) std::abort();
        return 0;
    }
    const std::vector<std::string> texts = {"a", "k", "", "_B-1", "zhong", "-"};
    for (size_t length = 1; length <= 3; ++length) {
        std::vector<CrfModel::Row> rows;
        for (size_t t = 0; t < length; ++t) {
            CrfModel::Row row;
            for (size_t column = 0; column < 12; ++column) row.push_back(texts[(t + column) % texts.size()]);
            rows.push_back(row);
        }
        std::vector<std::string> labels;
        if (classifier.estimate(rows, labels) && labels.size() != rows.size()) std::abort();
    }
    return 0;
}
