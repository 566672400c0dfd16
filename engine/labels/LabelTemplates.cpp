/*
 * Holds the label formats as constant strings and fills one in from a context list. A "*" has no
 * escape, so it cannot be part of a delimiter, and a context is known by its position alone:
 * adding or removing a "*" shifts the index of every later context. The constants have external
 * linkage only because the header, included here, declares them extern.
 */
#include "engine/labels/LabelTemplates.h"

#include <stdexcept>

#include "engine/core/FixedLengthStringList.h"

namespace nwsinger2 {

const char* const kSingerLabelTemplate =
    "*@*^*-*+*=*_*%*^*_*~*-*!*[*$*]*/A:*-*-*@*~*/B:*_*_*@*|*/C:*+*+*@*&*/D:*!*#*$*%*|*&*;*-*"
    "/E:*]*^*=*~*!*@*#*+*]*$*|*[*&*]*=*^*~*#*_*;*$*&*%*[*|*]*-*^*+*~*=*@*$*!*%*#*"
    "|*|*-*&*&*+*[*;*]*;*~*~*^*^*@*[*#*=*!*~*+*!*^*"
    "/F:*#*#*-*$*$*+*%*;*/G:*_*/H:*_*/I:*_*/J:*~*@*";

const char* const kSecondSingerLabelTemplate =
    "*^*-*+*=*@*_*/A:*_*_*/B:*-*-*@*-*&*-*#*-*$*-*!*-*;*-*|*/C:*+*+*/D:*_*/E:*+*@*+*&*+*#*+*/F:*_*/G:*_*"
    "/H:*=*^*=*|*/I:*=*/J:*+*-*";

// "ja_JP:" belongs to the delimiter: in "/SP7:ja_JP:*" the context is only what follows the second
// colon.
const char* const kTalkerLabelTemplate =
    "*^*-*+*=*/PP1:*/PP2:*/PP3:*/PC1:*/PC2:*/PC3:*/PC4:*/PC5:*/PC6:*/PC7:*/PN1:*/PN2:*/PN3:*/SP1:*/SP2:*"
    "/SP3:*/SP4:*/SP5:*/SP6:*/SP7:ja_JP:*/SC1:*/SC2:*/SC3:*/SC4:*/SC5:*/SC6:*/SC7:*/SC8:*/SC9:*/SC10:*"
    "/SC11:*/SC12:*/SC13:ja_JP:*/SC14:ja_JP:*/SC15:ja_JP:*/SC16:ja_JP:*/SC17:ja_JP:*/SC18:ja_JP:*"
    "/SC19:ja_JP:*/SC20:ja_JP:*/SC21:ja_JP:*/SC22:ja_JP:*/SC23:ja_JP:*/SC24:ja_JP:*/SC25:ja_JP:*/SN1:*"
    "/SN2:*/SN3:*/SN4:*/SN5:*/SN6:*/SN7:ja_JP:*/WP1:*/WP2:*/WP3:*/WP4:*/WP5:*/WP6:*/WP7:ja_JP:*"
    "/WP8:ja_JP:*/WC1:*/WC2:*/WC3:*/WC4:*/WC5:*/WC6:*/WC7:*/WC8:*/WC9:*/WC10:*/WC11:*/WC12:*/WC13:*"
    "/WC14:*/WC15:ja_JP:*/WC16:ja_JP:*/WN1:*/WN2:*/WN3:*/WN4:*/WN5:*/WN6:*/WN7:ja_JP:*/WN8:ja_JP:*/LP1:*"
    "/LP2:*/LP3:*/LP4:*/LP5:*/LC1:*/LC2:*/LC3:*/LC4:*/LC5:*/LC6:*/LC7:*/LN1:*/LN2:*/LN3:*/LN4:*/LN5:*"
    "/AP1:*/AP2:*/AP3:*/AP4:*/AC1:*/AC2:*/AC3:*/AC4:*/AC5:*/AC6:*/AN1:*/AN2:*/AN3:*/AN4:*/UP1:*/UP2:*"
    "/UP3:*/UP4:*/UP5:*/UP6:*/UC1:*/UC2:*/UC3:*/UC4:*/UC5:*/UC6:*/UC7:*/UN1:*/UN2:*/UN3:*/UN4:*/UN5:*"
    "/UN6:*/RC1:*/RC2:*/RC3:*/RC4:*/RC5:*";

const char* const kJapaneseTalkerLabelTemplate =
    "*^*-*+*=*/A:*+*+*/B:*-*_*/C:*_*+*/D:*+*_*/E:*_*!*_*-*/F:*_*#*_*@*_*|*_*/G:*_*%*_*_*/H:*_*"
    "/I:*-*@*+*&*-*|*+*/J:*_*/K:*+*-*";

// Fewer names than the count would still compile and leave null pointers at the end.
const char* const kLabelTypeNames[kLabelTypeNameCount] = {"SINGER",           "SINGER2", "TALKER", "TALKER_ja_JP",
                                                          "TALKER_ja_JP_old", "RAPPER",  "NONE"};

// One pass over the format: "*^*-*" with "a", "b", "c" gives "a^b-c". Contexts beyond the last "*"
// are ignored, and a "*" inside a context is copied as it is, since only the format is scanned.
std::string MakeLabelText(const char* format, const FixedLengthStringList& contexts) {
    std::string text;
    uint64_t next = 0;
    for (const char* c = format; *c != '\0'; ++c) {
        if (*c != '*') {
            text += *c;
            continue;
        }
        // Tested at each "*", before the read, so a list that is too short throws only when the
        // missing context is reached; the partial text is dropped.
        if (next >= contexts.GetCount()) {
            throw std::invalid_argument("MakeLabelText() Fewer contexts than the format has.");
        }
        text += contexts.Get(next++);
    }
    return text;
}

}  // namespace nwsinger2
