// Arbitrary bytes as a question's pattern list (up to the first newline) and
// changes to the contexts of a singer label (then pairs of a context number
// byte and a text up to the next newline; a leading "#" byte cuts the list
// short first): a question the table takes answers as its patterns read
// plainly answer, as added and as read back from the table's stored form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "engine/core/MemoryStream.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/LabelPattern.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/QuestionTable.h"
#include "engine/voice/tests/LabelFixtures.h"

namespace {

using namespace nwsinger2;

bool PlainlyHolds(const LabelPattern& pattern, const FixedLengthStringList& contexts) {
    for (uint64_t k = 0; k < pattern.GetConstraintCount(); ++k) {
        if (pattern.GetContextIndex(k) >= contexts.GetCount()) return false;
        const char* value = contexts.Get(pattern.GetContextIndex(k));
        const std::string& required = pattern.GetValue(k);
        if (std::strcmp(value, required.c_str()) == 0) continue;
        if (std::strlen(value) != required.size()) return false;
        for (size_t i = 0; i < required.size(); ++i) {
            if (required[i] != '?' && required[i] != value[i]) return false;
        }
    }
    return true;
}

FixedLengthStringList ChangedContexts(const std::string& changes) {
    FixedLengthStringList contexts = testing::SingerContextsOfKa();
    size_t at = 0;
    if (!changes.empty() && changes[0] == '#' && changes.size() > 1) {
        contexts.Resize(static_cast<uint8_t>(changes[1]) % (contexts.GetCount() + 1));
        at = 2;
    }
    while (at < changes.size() && contexts.GetCount() > 0) {
        const uint64_t index = static_cast<uint8_t>(changes[at]) % contexts.GetCount();
        const size_t end = std::min(changes.find('\n', at + 1), changes.size());
        std::string text = changes.substr(at + 1, end - at - 1).substr(0, contexts.GetWidth());
        contexts.Set(index, text.c_str());
        at = end + 1;
    }
    return contexts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const LabelAnalyzer analyzer(kSingerLabelTemplate);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t newline = std::min(bytes.find('\n'), bytes.size());
    LabelPatternPool pool(analyzer);
    QuestionTable table(pool);
    try {
        if (table.AddQuestion(bytes.substr(0, newline)) == -1) return 0;
    } catch (const std::exception&) {
        return 0;
    }
    const FixedLengthStringList contexts = ChangedContexts(newline < size ? bytes.substr(newline + 1) : "");
    bool plain = false;
    for (uint32_t id = 0; id < pool.GetSize(); ++id) plain = plain || PlainlyHolds(pool.GetPattern(id), contexts);
    if (table.Match(0, contexts) != plain) std::abort();

    MemoryStream form;
    table.ToStream(form);
    form.ResetReadPosition();
    QuestionTable copy(pool);
    copy.FromStream(form);
    if (copy.GetSize() != 1 || copy.Match(0, contexts) != plain) std::abort();
    return 0;
}
