#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nwsinger2 {

class FixedLengthStringList;

// Text forms of full-context labels: each "*" of a template stands for one
// context, in list order; the texts between are fixed delimiters.

// 118 contexts; every label the engine makes has this form.
extern const char* const kSingerLabelTemplate;
// 53 contexts.
extern const char* const kSecondSingerLabelTemplate;
// 144 contexts.
extern const char* const kTalkerLabelTemplate;
// 50 contexts; kept with the others although no label type selects it.
extern const char* const kJapaneseTalkerLabelTemplate;

constexpr uint64_t kSingerContextCount = 118;

// Stored order: "SINGER", "SINGER2", "TALKER", "TALKER_ja_JP",
// "TALKER_ja_JP_old", "RAPPER", "NONE".
constexpr size_t kLabelTypeNameCount = 7;
extern const char* const kLabelTypeNames[kLabelTypeNameCount];

// The template with its k-th "*" replaced by context k. Throws
// std::invalid_argument when the list has fewer contexts than the template.
std::string MakeLabelText(const char* format, const FixedLengthStringList& contexts);

}  // namespace nwsinger2
