#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace nwsinger2::testing {

// Builds little-endian stored forms for hand-made fixtures of the text
// analysers' binary data: single values, raw arrays and the engine's string
// list form.
class StoredFormWriter {
public:
    template <typename T>
    StoredFormWriter& Put(T value) {
        static_assert(std::is_arithmetic_v<T>, "fixed-width values only");
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes_.insert(bytes_.end(), p, p + sizeof(T));
        return *this;
    }
    template <typename T>
    StoredFormWriter& PutArray(const std::vector<T>& values) {
        for (const T& value : values) Put(value);
        return *this;
    }
    StoredFormWriter& PutBytes(const std::string& text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    // Entry count and buffer size (u64), the entry offsets (u64 each), then
    // the zero-terminated texts; two zero counts for no texts.
    StoredFormWriter& PutStringList(const std::vector<std::string>& texts) {
        std::string buffer;
        std::vector<uint64_t> offsets;
        for (const std::string& text : texts) {
            offsets.push_back(buffer.size());
            buffer += text;
            buffer += '\0';
        }
        Put(uint64_t{texts.size()}).Put(uint64_t{buffer.size()}).PutArray(offsets);
        return PutBytes(buffer);
    }
    StoredFormWriter& PutForm(const std::vector<uint8_t>& form) {
        bytes_.insert(bytes_.end(), form.begin(), form.end());
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// The arrays of a transducer, written in its stored form.
struct NetworkForm {
    std::vector<uint64_t> firstArc;
    std::vector<uint32_t> arcCount;
    std::vector<uint64_t> input;
    std::vector<uint64_t> output;
    std::vector<uint64_t> next;
    std::vector<double> weight;
    std::vector<uint64_t> finalState;
    std::vector<double> finalWeight;

    std::vector<uint8_t> Write() const {
        StoredFormWriter out;
        out.Put(uint64_t{firstArc.size()}).Put(uint64_t{input.size()}).Put(uint64_t{finalState.size()});
        if (firstArc.empty()) return out.Bytes();
        out.PutArray(firstArc).PutArray(arcCount).PutArray(input).PutArray(output).PutArray(next).PutArray(weight);
        out.PutArray(finalState).PutArray(finalWeight);
        return out.Bytes();
    }
};

// An id table's arrays in their stored form.
struct IdTableForm {
    std::vector<uint16_t> counts;
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> ids;
    std::vector<uint32_t> values;

    std::vector<uint8_t> Write() const {
        StoredFormWriter out;
        out.Put(uint64_t{counts.size()}).Put(uint64_t{ids.size()});
        if (counts.empty()) return out.Bytes();
        return out.PutArray(counts).PutArray(offsets).PutArray(ids).PutArray(values).Bytes();
    }
};

// An n-gram model: the total and, per order, its width and cells.
struct NgramForm {
    double total = 0.0;
    std::vector<uint32_t> widths;
    std::vector<std::vector<double>> tables;

    std::vector<uint8_t> Write() const {
        StoredFormWriter out;
        out.Put(uint32_t(widths.size())).Put(total);
        for (size_t k = 0; k < widths.size(); ++k) {
            out.Put(widths[k]);
            if (k < tables.size()) out.PutArray(tables[k]);
        }
        return out.Bytes();
    }
};

// A candidate table's arrays in their stored form.
struct CandidateTableForm {
    std::vector<uint32_t> counts;
    std::vector<uint64_t> offsets;
    std::vector<uint64_t> ids;
    std::vector<double> scores;

    std::vector<uint8_t> Write() const {
        StoredFormWriter out;
        out.Put(uint64_t{counts.size()}).Put(uint64_t{ids.size()});
        if (counts.empty()) return out.Bytes();
        return out.PutArray(counts).PutArray(offsets).PutArray(ids).PutArray(scores).Bytes();
    }
};

// A decision tree: its two string maps (element 0 the empty text), its nodes
// and its thresholds.
struct DecisionTreeForm {
    struct Node {
        uint32_t next;
        uint8_t type;
        uint32_t feature;
        uint32_t value;
    };
    std::vector<std::string> answers{""};
    std::vector<std::string> questions{""};
    std::vector<Node> nodes;
    std::vector<float> values;

    std::vector<uint8_t> Write() const {
        StoredFormWriter out;
        out.Put(uint32_t(nodes.size()));
        if (nodes.empty()) return out.Bytes();
        out.Put(uint32_t(values.size())).PutStringList(answers).PutStringList(questions);
        for (const Node& node : nodes) out.Put(node.next);
        for (const Node& node : nodes) out.Put(node.type);
        for (const Node& node : nodes) out.Put(node.feature);
        for (const Node& node : nodes) out.Put(node.value);
        return out.PutArray(values).Bytes();
    }
};

// Key-value pairs of an id converter, in the order given.
inline std::vector<uint8_t> WriteIdConverterForm(const std::vector<std::pair<uint64_t, uint64_t>>& pairs) {
    StoredFormWriter out;
    out.Put(uint64_t{pairs.size()});
    for (const auto& [key, value] : pairs) out.Put(key).Put(value);
    return out.Bytes();
}

}  // namespace nwsinger2::testing
