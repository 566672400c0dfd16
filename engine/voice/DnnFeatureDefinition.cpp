/*
 * Splits one feature definition line into its name, braces text and limits, and checks that the
 * limits suit the text. Limits stay text at this stage, so that a missing limit, an empty one and
 * a number can be told apart; ParseLimit converts them later. The two percent helpers decide what
 * a "%d" means and shorten escaped runs.
 */
#include "engine/voice/DnnFeatureDefinition.h"

#include <cstring>

#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

namespace {

constexpr const char* kPlaceholder = "%d";

bool StartsWith(const std::string& text, size_t position, const char* prefix) {
    return text.compare(position, std::strlen(prefix), prefix) == 0;
}

// Stores the value of a "KEY=value" item when the item has one of the keys.
bool TakeLimit(const std::string& item, DnnFeatureDefinition& definition) {
    struct Key {
        const char* text;
        DnnFeatureDefinition::Value DnnFeatureDefinition::*value;
    };
    static const Key kKeys[] = {{"MIN=", &DnnFeatureDefinition::min},
                                {"MAX=", &DnnFeatureDefinition::max},
                                {"CLIP_MIN=", &DnnFeatureDefinition::clipMin},
                                {"CLIP_MAX=", &DnnFeatureDefinition::clipMax}};
    for (const Key& key : kKeys) {
        // "MIN=" with nothing behind it counts as given, with an empty text.
        if (StartsWith(item, 0, key.text)) {
            (definition.*key.value).given = true;
            (definition.*key.value).text = item.substr(std::strlen(key.text));
            return true;
        }
    }
    return false;
}

bool HasLimitsTheTextNeeds(const DnnFeatureDefinition& definition) {
    const bool minAndMax = definition.min.given && definition.max.given;
    if (!definition.hasBraces || definition.braces.empty()) return minAndMax;
    if (HasValuePlaceholder(definition.braces)) {
        // An empty "MIN=" is enough for a line without braces text, where ParseLimit makes it 0,
        // but not for a value question.
        return minAndMax && !definition.min.text.empty() && !definition.max.text.empty();
    }
    return !definition.min.given && !definition.max.given;
}

}  // namespace

bool ParseDefinitionLine(const std::string& line, DnnFeatureDefinition& definition) {
    definition = DnnFeatureDefinition();
    size_t position = FindFirstNonSpace(line, 0);
    if (position == std::string::npos) return false;
    size_t end = line.find_first_of(GetSpaceCharacters(), position);
    if (end == std::string::npos) end = line.size();
    definition.name = line.substr(position, end - position);
    // Both branches below move end past what they read, and the next search starts there.
    for (position = FindFirstNonSpace(line, end); position != std::string::npos;
         position = FindFirstNonSpace(line, end)) {
        if (line[position] == '#') break;
        if (line[position] == '{') {
            // The text runs to the first "}", spaces included, so it cannot contain that character
            // itself.
            const size_t close = line.find('}', position + 1);
            if (close == std::string::npos) return false;
            definition.hasBraces = true;
            definition.braces = line.substr(position + 1, close - position - 1);
            end = close + 1;
            continue;
        }
        end = line.find_first_of(GetSpaceCharacters(), position);
        if (end == std::string::npos) end = line.size();
        if (!TakeLimit(line.substr(position, end - position), definition)) return false;
    }
    return HasLimitsTheTextNeeds(definition);
}

bool HasValuePlaceholder(const std::string& text) {
    const size_t position = text.find(kPlaceholder);
    if (position == std::string::npos) return false;
    // "%d" is a placeholder, "%%d" a literal, and "%%%d" a placeholder again, because two more "%"
    // stand before the one that belongs to the "d".
    if (position == 0 || text[position - 1] != '%') return true;
    return position >= 2 && text[position - 2] == '%';
}

std::string ReducePercentRuns(const std::string& text) {
    std::string reduced = text;
    size_t position = 0;
    while ((position = reduced.find("%%", position)) != std::string::npos) {
        if (position + 2 < reduced.size() && reduced[position + 2] == 'd') {
            position += 3;
        } else {
            // The position stays put, so the shortened run is looked at again: "%%%d" becomes
            // "%%d" and is then skipped, while "%%%%" shrinks to "%".
            reduced.erase(position, 1);
        }
    }
    return reduced;
}

double ParseLimit(const std::string& text) {
    return text.empty() ? 0.0 : std::stod(text);
}

}  // namespace nwsinger2
