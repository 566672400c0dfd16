/*
 * Loads a CRF tagging model from a byte image and finds the best label sequence for rows of token
 * columns. Open reads labels, templates, double array and weights in image order, then walks the
 * whole trie so that later lookups can index the weights without range checks. Tag expands each
 * template at a token into a key, Lookup turns the key into a weight id, and the weights found
 * feed a Viterbi search. Open must succeed first: a failed one leaves the model empty, and Tag and
 * FindFeature then return false.
 */
#include "engine/text/CrfModel.h"

#include <cstring>
#include <limits>
#include <set>

namespace nwsinger2 {

namespace {

constexpr uint32_t kVersionHundreds = 100;
// Version, type, cost factor, weight count, column count and array size: 4 + 4 + 8 + 4 + 4 + 4
// bytes. The size of the label block follows and is checked on its own.
constexpr size_t kHeaderSize = 28;
constexpr size_t kCellSize = 8;
constexpr int32_t kMaxRowOffset = 8;
constexpr double kWorstScore = -1e37;
constexpr int kByteValues = 256;
constexpr char kUnigram = 'U';
constexpr char kBigram = 'B';
constexpr const char* kBeforeSentence = "_B-";
constexpr const char* kAfterSentence = "_B+";

// Little-endian fields of the image, read without leaving it.
class ImageReader {
public:
    explicit ImageReader(const std::vector<uint8_t>& image) : image_(image) {}

    // Compares with the bytes left instead of adding count to position_, so a huge count from the
    // image cannot wrap round. This relies on position_ not passing the end.
    bool Has(uint64_t count) const { return count <= image_.size() - position_; }
    template <typename T>
    bool Read(T& value) {
        if (!Has(sizeof(T))) return false;
        std::memcpy(&value, image_.data() + position_, sizeof(T));
        position_ += sizeof(T);
        return true;
    }
    bool ReadBlock(uint64_t count, std::string& out) {
        if (!Has(count)) return false;
        out.assign(reinterpret_cast<const char*>(image_.data() + position_), count);
        position_ += count;
        return true;
    }
    const uint8_t* Here() const { return image_.data() + position_; }
    void Skip(uint64_t count) { position_ += count; }
    bool AtEnd() const { return position_ == image_.size(); }

private:
    const std::vector<uint8_t>& image_;
    size_t position_ = 0;
};

// The NUL-terminated strings of a block; NUL bytes between them are padding.
bool SplitBlock(const std::string& block, std::vector<std::string>& out) {
    out.clear();
    size_t position = 0;
    while (position < block.size()) {
        if (block[position] == '\0') {
            ++position;
            continue;
        }
        const size_t end = block.find('\0', position);
        if (end == std::string::npos) return false;
        out.push_back(block.substr(position, end - position));
        position = end + 1;
    }
    return true;
}

}  // namespace

bool CrfModel::Fail(const std::string& error) {
    lastError_ = error;
    labels_.clear();
    unigramTemplates_.clear();
    bigramTemplates_.clear();
    base_.clear();
    check_.clear();
    weights_.clear();
    columnCount_ = 0;
    return false;
}

bool CrfModel::Open(const std::vector<uint8_t>& image) {
    // The error text has to be empty as well: a message left by an earlier call would otherwise be
    // reported for a template block that fails without setting one.
    Fail("");
    ImageReader reader(image);
    uint32_t version = 0;
    int32_t type = 0;
    double costFactor = 0.0;
    uint32_t weightCount = 0;
    uint32_t arrayBytes = 0;
    uint32_t labelBytes = 0;
    if (!reader.Has(kHeaderSize)) return Fail("model is too short");
    reader.Read(version);
    reader.Read(type);
    reader.Read(costFactor);
    reader.Read(weightCount);
    reader.Read(columnCount_);
    reader.Read(arrayBytes);
    if (version / kVersionHundreds != 1) return Fail("unknown model version");
    std::string block;
    if (!reader.Read(labelBytes) || !reader.ReadBlock(labelBytes, block) || !SplitBlock(block, labels_)) {
        return Fail("bad label block");
    }
    if (labels_.empty()) return Fail("model has no labels");
    uint32_t templateBytes = 0;
    if (!reader.Read(templateBytes) || !reader.ReadBlock(templateBytes, block) || !ReadTemplates(block)) {
        return Fail(lastError_.empty() ? "bad template block" : lastError_);
    }
    // The array may not be empty, because CheckFeatureIds and Lookup read base_[0] without asking.
    if (arrayBytes % kCellSize != 0 || arrayBytes == 0 || !reader.Has(arrayBytes)) return Fail("bad double array");
    const size_t cells = arrayBytes / kCellSize;
    base_.resize(cells);
    check_.resize(cells);
    for (size_t i = 0; i < cells; ++i) {
        reader.Read(base_[i]);
        reader.Read(check_[i]);
    }
    if (!reader.Has(uint64_t{weightCount} * sizeof(float))) return Fail("weights are cut short");
    weights_.resize(weightCount);
    for (float& weight : weights_) reader.Read(weight);
    if (!reader.AtEnd()) return Fail("bytes after the weights");
    // Runs last, as it compares ids with the loaded labels and weights. It has already called Fail
    // when it returns false.
    if (!CheckFeatureIds()) return false;
    return true;
}

bool CrfModel::ReadTemplates(const std::string& block) {
    std::vector<std::string> texts;
    if (!SplitBlock(block, texts)) return false;
    for (const std::string& text : texts) {
        Template compiled;
        if (!CompileTemplate(text, compiled)) return false;
        // SplitBlock yields no empty strings, so text[0] exists. The leading U or B is literal
        // text and so also starts the expanded key, which is how CheckFeatureIds and FindFeature
        // tell the two kinds apart.
        if (text[0] == kUnigram) {
            unigramTemplates_.push_back(compiled);
        } else if (text[0] == kBigram) {
            bigramTemplates_.push_back(compiled);
        } else {
            lastError_ = "template is neither unigram nor bigram: " + text;
            return false;
        }
    }
    return true;
}

// %x[row,column]: row an optional "-" and digits within +-8, column digits
// below the model's column count.
bool CrfModel::CompileTemplate(const std::string& text, Template& compiled) {
    compiled.clear();
    std::string literal;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '%') {
            literal += text[i++];
            continue;
        }
        if (text.compare(i, 3, "%x[") != 0) {
            lastError_ = "bad macro in template: " + text;
            return false;
        }
        i += 3;
        const bool negative = i < text.size() && text[i] == '-';
        if (negative) ++i;
        int64_t row = 0;
        size_t digits = 0;
        // The digit limits keep row and column well within int64_t. One digit too many stops the
        // loop and then fails the test for ',' or ']'.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3; ++i, ++digits) {
            row = row * 10 + (text[i] - '0');
        }
        int64_t column = 0;
        size_t columnDigits = 0;
        if (digits == 0 || i >= text.size() || text[i] != ',') {
            lastError_ = "bad macro in template: " + text;
            return false;
        }
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9' && columnDigits < 10; ++i, ++columnDigits) {
            column = column * 10 + (text[i] - '0');
        }
        if (columnDigits == 0 || i >= text.size() || text[i] != ']') {
            lastError_ = "bad macro in template: " + text;
            return false;
        }
        ++i;
        if (negative) row = -row;
        if (row < -kMaxRowOffset || row > kMaxRowOffset || column >= columnCount_) {
            lastError_ = "template refers outside the token's columns: " + text;
            return false;
        }
        compiled.push_back({literal, false, 0, 0});
        literal.clear();
        compiled.push_back({"", true, static_cast<int32_t>(row), static_cast<uint32_t>(column)});
    }
    compiled.push_back({literal, false, 0, 0});
    return true;
}

// Walks every key of the double array once: each must own weights inside
// the weight table, and no cell may be reached twice (which would make a
// walk loop).
bool CrfModel::CheckFeatureIds() {
    const uint64_t labelCount = labels_.size();
    const uint64_t cells = base_.size();
    struct Node {
        int64_t base;
        bool unigram;
        bool atRoot;
    };
    std::vector<Node> stack{{base_[0], false, true}};
    std::set<int64_t> seen;
    while (!stack.empty()) {
        const Node node = stack.back();
        stack.pop_back();
        if (node.base < 0 || static_cast<uint64_t>(node.base) >= cells) continue;
        if (!seen.insert(node.base).second) return Fail("double array loops");
        const auto end = static_cast<uint64_t>(node.base);
        // An end cell checks to itself and holds -(id + 1), so -1 means id 0 and -8 means id 7.
        if (check_[end] == end && base_[end] < 0) {
            const uint64_t id = static_cast<uint64_t>(-(static_cast<int64_t>(base_[end]) + 1));
            // With 3 labels a unigram key needs 3 weights from its id onwards, and any other key
            // needs 9.
            const uint64_t span = node.unigram ? labelCount : labelCount * labelCount;
            if (id + span > weights_.size()) return Fail("feature id outside the weight table");
        }
        for (int c = 0; c < kByteValues; ++c) {
            const uint64_t child = end + static_cast<uint64_t>(c) + 1;
            if (child >= cells || check_[child] != end) continue;
            stack.push_back({base_[child], node.atRoot ? c == static_cast<uint8_t>(kUnigram) : node.unigram, false});
        }
    }
    return true;
}

// Follows the key byte by byte from the root and then requires an end cell, so a key that is only
// a prefix of stored ones is not found. The array must not be empty, and id is left untouched on
// failure.
bool CrfModel::Lookup(const std::string& key, uint32_t& id) const {
    const uint64_t cells = base_.size();
    int64_t node = base_[0];
    for (unsigned char c : key) {
        const int64_t child = node + c + 1;
        if (node < 0 || child >= static_cast<int64_t>(cells) || check_[child] != static_cast<uint64_t>(node)) {
            return false;
        }
        node = base_[child];
    }
    if (node < 0 || node >= static_cast<int64_t>(cells)) return false;
    if (check_[node] != static_cast<uint64_t>(node) || base_[node] >= 0) return false;
    id = static_cast<uint32_t>(-(static_cast<int64_t>(base_[node]) + 1));
    return true;
}

bool CrfModel::FindFeature(const std::string& key, std::vector<float>& weights) const {
    uint32_t id = 0;
    if (base_.empty() || !Lookup(key, id)) return false;
    const size_t span = !key.empty() && key[0] == kUnigram ? labels_.size() : labels_.size() * labels_.size();
    // No range check is needed here: CheckFeatureIds has proved the same span for the same key.
    weights.assign(weights_.begin() + id, weights_.begin() + id + span);
    return true;
}

std::string CrfModel::Expand(const Template& compiled, const std::vector<Row>& rows, size_t position) const {
    std::string key;
    const auto count = static_cast<int64_t>(rows.size());
    for (const TemplatePart& part : compiled) {
        if (!part.isReference) {
            key += part.literal;
            continue;
        }
        // With 3 tokens, position 2 and row 2 give index 4, two places past the last token,
        // written _B+2. Position 0 and row -1 give _B-1.
        const int64_t index = static_cast<int64_t>(position) + part.row;
        if (index < 0) {
            key += kBeforeSentence + std::to_string(-index);
        } else if (index >= count) {
            key += kAfterSentence + std::to_string(index - count + 1);
        } else {
            // Tag has checked that the rows are wide enough, and CompileTemplate that the column
            // is below the model's column count.
            key += rows[static_cast<size_t>(index)][part.column];
        }
    }
    return key;
}

std::vector<uint32_t> CrfModel::FeatureIds(const std::vector<Template>& templates, const std::vector<Row>& rows,
                                           size_t position) const {
    std::vector<uint32_t> ids;
    for (const Template& compiled : templates) {
        uint32_t id = 0;
        if (Lookup(Expand(compiled, rows, position), id)) ids.push_back(id);
    }
    return ids;
}

// Scores are summed in float per token, as the model was trained to be read.
bool CrfModel::Tag(const std::vector<Row>& rows, std::vector<size_t>& labels) const {
    labels.clear();
    if (labels_.empty()) return false;
    for (const Row& row : rows) {
        if (row.size() < columnCount_) return false;
    }
    const size_t count = rows.size();
    const size_t labelCount = labels_.size();
    if (count == 0) return true;
    // best[t][y] is the top score of a path ending in label y at token t, and from[t][y] is the
    // label before it on that path.
    std::vector<std::vector<double>> best(count, std::vector<double>(labelCount));
    std::vector<std::vector<size_t>> from(count, std::vector<size_t>(labelCount, 0));
    for (size_t t = 0; t < count; ++t) {
        const std::vector<uint32_t> unigrams = FeatureIds(unigramTemplates_, rows, t);
        // The first token has no label before it, so bigram weights start at the second.
        const std::vector<uint32_t> bigrams = t > 0 ? FeatureIds(bigramTemplates_, rows, t) : std::vector<uint32_t>();
        for (size_t y = 0; y < labelCount; ++y) {
            float node = 0.0f;
            for (uint32_t id : unigrams) node += weights_[id + y];
            if (t == 0) {
                best[t][y] = static_cast<double>(node);
                continue;
            }
            double top = kWorstScore;
            for (size_t previous = 0; previous < labelCount; ++previous) {
                float edge = 0.0f;
                // The weights of a bigram key run by previous label, then by current label: with 3
                // labels, previous 2 and y 1 lie at id + 7.
                for (uint32_t id : bigrams) edge += weights_[id + previous * labelCount + y];
                const double score = best[t - 1][previous] + static_cast<double>(edge);
                if (score > top) {
                    top = score;
                    from[t][y] = previous;
                }
            }
            best[t][y] = top + static_cast<double>(node);
        }
    }
    size_t last = 0;
    for (size_t y = 1; y < labelCount; ++y) {
        if (best[count - 1][y] > best[count - 1][last]) last = y;
    }
    labels.assign(count, 0);
    // Walks back from the best final label. from[0] stays zero, and the value read from it in the
    // last turn is not used.
    for (size_t t = count; t-- > 0;) {
        labels[t] = last;
        last = from[t][last];
    }
    return true;
}

}  // namespace nwsinger2
