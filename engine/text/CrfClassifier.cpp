/*
 * Loads a CRF model from a stream and labels rows of features with a tagger built on it. Load must
 * succeed before estimate, which feeds the rows to the tagger, parses them and copies one label
 * per row. The tagger is cleared around each run, so no rows carry over to the next.
 */
#include "engine/text/CrfClassifier.h"

#include "engine/core/StreamInterfaces.h"

#include <stdexcept>

namespace nwsinger2 {

namespace {

constexpr uint64_t kReadStep = 1 << 16;

std::vector<uint8_t> ReadAll(IInputStream& stream) {
    std::vector<uint8_t> bytes;
    while (true) {
        const size_t start = bytes.size();
        bytes.resize(start + kReadStep);
        const uint64_t read = stream.Read(bytes.data() + start, kReadStep);
        bytes.resize(start + read);
        // Only a read of 0 bytes ends the loop; a short read is trimmed and followed by another.
        if (read == 0) return bytes;
    }
}

}  // namespace

bool CrfClassifier::Load(IInputStream& stream) {
    try {
        auto model = std::make_unique<CrfModel>();
        if (!model->Open(ReadAll(stream))) {
            lastError_ = model->GetLastError();
            Clear();
            return false;
        }
        auto tagger = std::make_unique<CrfTagger>(*model);
        // The old tagger goes before the model it was built on. Moving the pointer leaves the new
        // model at its address, so the new tagger still fits it.
        tagger_.reset();
        model_ = std::move(model);
        tagger_ = std::move(tagger);
        return true;
    } catch (const std::bad_alloc&) {
        Clear();
        throw;
    }
}

bool CrfClassifier::estimate(const std::vector<CrfModel::Row>& rows, std::vector<std::string>& labels) {
    if (!IsLoaded()) throw std::logic_error("CrfClassifier::estimate() CRF is not loaded");
    labels.clear();
    if (rows.empty()) return true;
    tagger_->Clear();
    for (const CrfModel::Row& row : rows) {
        if (!tagger_->Add(row)) {
            tagger_->Clear();
            return false;
        }
    }
    if (!tagger_->Parse()) {
        tagger_->Clear();
        return false;
    }
    labels.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) labels[i] = tagger_->GetLabel(i);
    tagger_->Clear();
    return true;
}

void CrfClassifier::Clear() {
    tagger_.reset();
    model_.reset();
}

}  // namespace nwsinger2
