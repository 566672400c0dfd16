#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace nwsinger2::testing {

// What a test model holds: labels in index order, template lines ("U00:
// %x[0,0]", "B"), the number of token columns, and the weights of each
// feature key (one per label for a "U" key, one per label pair, previous
// label major, for any other key).
struct CrfModelSpec {
    std::vector<std::string> labels;
    std::vector<std::string> templates;
    uint32_t columnCount = 1;
    std::map<std::string, std::vector<float>> weights;
};

// Writes a spec in the binary CRF model form (version 100): header, label
// and template blocks, a double-array trie of the keys (ids given in key
// order) and the float weights.
class CrfModelWriter {
public:
    static std::vector<uint8_t> Write(const CrfModelSpec& spec) {
        const size_t labelCount = spec.labels.size();
        std::vector<std::string> keys;
        std::vector<int32_t> ids;
        std::vector<float> weights;
        for (const auto& [key, values] : spec.weights) {
            const size_t span = !key.empty() && key[0] == 'U' ? labelCount : labelCount * labelCount;
            if (values.size() != span) throw std::invalid_argument("CrfModelWriter: wrong weight count for " + key);
            keys.push_back(key);
            ids.push_back(static_cast<int32_t>(weights.size()));
            weights.insert(weights.end(), values.begin(), values.end());
        }
        DoubleArray array;
        array.Build(keys, ids);

        std::string labelBlock;
        for (const std::string& label : spec.labels) labelBlock += label + '\0';
        std::string templateBlock;
        // Unigram templates first, then the others (a well-formed model has
        // only bigram ones there).
        for (const bool unigram : {true, false}) {
            for (const std::string& line : spec.templates) {
                if ((!line.empty() && line[0] == 'U') == unigram) templateBlock += line + '\0';
            }
        }
        while ((labelBlock.size() + templateBlock.size()) % 4 != 0) templateBlock += '\0';

        std::vector<uint8_t> out;
        Put(out, uint32_t{100});
        Put(out, int32_t{0});
        Put(out, 1.0);
        Put(out, static_cast<uint32_t>(weights.size()));
        Put(out, spec.columnCount);
        Put(out, static_cast<uint32_t>(array.base.size() * 8));
        Put(out, static_cast<uint32_t>(labelBlock.size()));
        out.insert(out.end(), labelBlock.begin(), labelBlock.end());
        Put(out, static_cast<uint32_t>(templateBlock.size()));
        out.insert(out.end(), templateBlock.begin(), templateBlock.end());
        for (size_t i = 0; i < array.base.size(); ++i) {
            Put(out, array.base[i]);
            Put(out, array.check[i]);
        }
        for (float weight : weights) Put(out, weight);
        return out;
    }

private:
    template <typename T>
    static void Put(std::vector<uint8_t>& out, T value) {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }

    // A first-fit double-array trie: the children of a node with base b sit
    // at b + byte + 1 with check b; the end of a key sits at b itself and
    // holds -id - 1.
    struct DoubleArray {
        std::vector<int32_t> base;
        std::vector<uint32_t> check;
        std::vector<bool> usedBase;

        void Build(const std::vector<std::string>& keys, const std::vector<int32_t>& values) {
            base.assign(1, 0);
            check.assign(1, 0);
            usedBase.assign(1, true);
            keys_ = &keys;
            values_ = &values;
            base[0] = keys.empty() ? 1 : Place(0, keys.size(), 0);
            const size_t spare = 257;
            Grow(base.size() + spare);
        }

    private:
        struct Child {
            int code;
            size_t left;
            size_t right;
        };

        void Grow(size_t size) {
            if (base.size() < size) {
                base.resize(size, 0);
                check.resize(size, 0);
                usedBase.resize(size, false);
            }
        }

        std::vector<Child> Children(size_t left, size_t right, size_t depth) const {
            std::vector<Child> children;
            for (size_t i = left; i < right; ++i) {
                const std::string& key = (*keys_)[i];
                const int code = key.size() == depth ? 0 : static_cast<unsigned char>(key[depth]) + 1;
                if (children.empty() || children.back().code != code) {
                    children.push_back({code, i, i + 1});
                } else {
                    children.back().right = i + 1;
                }
            }
            return children;
        }

        int32_t Place(size_t left, size_t right, size_t depth) {
            const std::vector<Child> children = Children(left, right, depth);
            size_t begin = 1;
            while (true) {
                Grow(begin + children.back().code + 1);
                bool fits = !usedBase[begin];
                for (const Child& child : children) fits = fits && check[begin + child.code] == 0;
                if (fits) break;
                ++begin;
            }
            usedBase[begin] = true;
            for (const Child& child : children) check[begin + child.code] = static_cast<uint32_t>(begin);
            for (const Child& child : children) {
                if (child.code == 0) {
                    base[begin] = -(*values_)[child.left] - 1;
                } else {
                    const int32_t childBase = Place(child.left, child.right, depth + 1);
                    base[begin + child.code] = childBase;
                }
            }
            return static_cast<int32_t>(begin);
        }

        const std::vector<std::string>* keys_ = nullptr;
        const std::vector<int32_t>* values_ = nullptr;
    };
};

}  // namespace nwsinger2::testing
