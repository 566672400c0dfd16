#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/core/MemoryStream.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/labels/tests/LabelTextGoldens.h"

namespace nwsinger2::testing {

// The text of the label the singer label writer makes for the "ka" of
// "sa ka sa".
inline std::string SingerLabelTextOfKa() {
    return kSingerLabelOfKa;
}

// The contexts of that label as the voice reads them back from its text.
inline FixedLengthStringList SingerContextsOfKa() {
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    FixedLengthStringList contexts;
    analyzer.Analyze(SingerLabelTextOfKa(), contexts);
    return contexts;
}

// Index of a singer context by category letter and 1-based number.
inline uint64_t SingerContextIndex(char category, uint64_t number) {
    const std::string categories = "pabcdefghij";
    const uint64_t firsts[] = {0, 16, 21, 26, 31, 40, 100, 109, 111, 113, 115};
    return firsts[categories.find(category)] + number - 1;
}

// Appends the text and makes the stream readable from its start.
inline void WriteText(MemoryStream& stream, const std::string& text) {
    stream.Write(text.data(), text.size());
    stream.ResetReadPosition();
}

// Two trees: the state-2 tree asks whether the phoneme is a vowel, then
// whether a "k" comes before it, then whether the note is D4; the state-3
// tree applies to "a" and "i" only and is a single leaf.
inline constexpr const char* kTreeRecord =
    "QS \"C-Vowel\" {*-a+*,*-i+*,*-u+*,*-e+*,*-o+*}\n"
    "QS \"L-k\"\t{ \"*^k-*\" }\n"
    "QS C-Pitch_D4 {*/E:D4]*}\n"
    "QS C-Unknown {x}\n"
    "\n"
    "{*}[2]\n"
    "{\n"
    "0 \"C-Vowel\" \"dur_s2_1\" -1\n"
    "-1 \"L-k\" -2 \"dur_s2_2\"\n"
    "-2 C-Pitch_D4 2, \"dur_s2_4\"\n"
    "}\n"
    "\n"
    "{(*-a+*,*-i+*)}[3]\n"
    "\"dur_s3_7\"\n";

// A definitions block with features of every kind a singer voice uses, with
// a comment, a blank line and the second lines of three series.
inline constexpr const char* kDefinitions =
    "# positions\n"
    "Pos_C-State_in_Phone(Fw) MIN=2 MAX=6\n"
    "Pos_C-State_in_Phone(Bw) MIN=2 MAX=6\n"
    "Pos_C-Frame_in_State(Fw) MIN=0 MAX=4\n"
    "Pos_C-Frame_in_Phone(Bw) MIN=0 MAX=8 CLIP_MAX=2\n"
    "Phone_Duration MIN=0 MAX=8\n"
    "Pos_Percent_C-Frame_in_Phone(Fw) MAX=100 MIN=0\n"
    "Pos_Cos_C-Frame_in_Phone(0110) MIN=0 MAX=1\n"
    "Idx_C-State_in_Phone(3) MIN=0 MAX=1\n"
    "  Log_Phone_Duration\tMIN=0 MAX=2 # log of the length\n"
    "Pos_to_Half_C-Frame_in_Phone(Fw) MIN=0 MAX=4\n"
    "\n"
    "# pattern questions\n"
    "C-Vowel {*-a+*,*-i+*}\n"
    "L-Phone_k {*^k-*}\n"
    "R-Phone_pau {*+pau=*}\n"
    "# value questions\n"
    "C-Note_Length {*@%d#*} MIN=0 MAX=100\n"
    "C-Tempo {*~%d!*} MIN=0 MAX=200\n"
    "C-Next_Accent {*^%d+*} MIN=0 MAX=9\n"
    "# notes, dynamics and intervals\n"
    "C-Note_Abs_Scale<=C0 {*/E:C0]*}\n"
    "C-Note_Abs_Scale<=Db0 {*/E:Db0]*}\n"
    "L-Note_Abs_Scale<=C0 {*/D:C0!*}\n"
    "R-Note_Abs_Scale<=C0 {*/F:C0#*}\n"
    "C-Note_Dynamic<=p4 {*-p4^*}\n"
    "C-Note_Dynamic<=p3 {*-p3^*}\n"
    "C-Note_Prev_Delta_Abs_Scale<=-19 {*~m19+*}\n"
    "C-Note_Prev_Delta_Abs_Scale<=-18 {*~m18+*}\n"
    "C-Note_Next_Delta_Abs_Scale<=-19 {*+m19!*}\n"
    "C-Flag {*^%d_*} MIN=0 MAX=4\n";

}  // namespace nwsinger2::testing
