/*
 * Holds the rules of five languages as text compiled into the program and returns the one for a
 * language as a new string. PhonemeInventories builds its Korean and French lists, its English
 * check list and its vowel lists from these texts, so editing an entry there changes which
 * phonemes are offered or accepted.
 */
#include "app/lyrics/PhonemeRuleTexts.h"

namespace cantelo {

namespace {

constexpr const char* kJapaneseRules = R"(;;; Japanese
MACRON="ー,－,—,―,−"
PHONEME_CL="cl"
VOWELS="a,i,u,e,o,N"
)";

// In the conversion rules ";" separates the entries, ":" the phoneme from its replacement, and ","
// the two parts of a double one: "ay:a,i" turns ay into a and i.
constexpr const char* kEnglishRules = R"(;;; English
SILENCE_PHONEME="sil"
PAUSE_PHONEME="pau"
VOWELS="aa,ae,ah,ao,aw,ax,axr,ay,eh,ey,ih,iy,jjh,ll,mm,nn,ow,oy,uh,uw,zz"
VOWEL_CHARS="a,e,i,o,u,y"
;;; Each English phoneme and the one or two Japanese phonemes closest to it.
PHONEME_CONVERSION_RULES_TO_JAPANESE="aa:a; ae:a; ah:a; ax:a; ao:o; aw:a,u; axr:a; ay:a,i; b:b; ch:ch; d:d; dd:d; dh:z; eh:e; ey:e,i; f:f; g:g; hh:h; ih:i; iy:i; jh:j; jjh:j; k:k; l:r; ll:r; m:m; mm:N; n:n; nn:N; ng:N; ow:o,u; oy:o,i; p:p; r:r; s:s; sh:sh; t:t; tt:t; th:s; uh:u; uw:u; v:v; w:w; y:y; z:z; zh:j; zz:z; cl:cl"
NORMALIZATION_RULES="’:'"
)";

// The tone-marked forms of ü map to v here, as they do in FoldPinyinToneMarks; keep the two alike.
constexpr const char* kMandarinRules = R"(;;; Mandarin
VOWELS="a,o,e,eh,ai,ei,ao,ou,an,en,ang,eng,ong,ii,iii,i,ia,ie,iao,io,iou,ian,in,iang,ing,iong,u,ua,ue,uo,uai,uei,uan,uen,uang,ueng,v,ve,van,vn,er,nn,ll"
BOPOMOFO_TONE_SYMBOLS_0="˙"
BOPOMOFO_TONE_SYMBOLS_1="ˉ"
BOPOMOFO_TONE_SYMBOLS_2="ˊ"
BOPOMOFO_TONE_SYMBOLS_3="ˇ"
BOPOMOFO_TONE_SYMBOLS_4="ˋ"
BOPOMOFO_NEUTRAL_TONE_SYMBOL="˙"
PINYIN_TONE_MARKS_1="ā:a,ē:e,ī:i,ō:o,ū:u,ǖ:v"
PINYIN_TONE_MARKS_2="á:a,é:e,í:i,ó:o,ú:u,ǘ:v"
PINYIN_TONE_MARKS_3="ǎ:a,ě:e,ǐ:i,ǒ:o,ǔ:u,ǚ:v"
PINYIN_TONE_MARKS_4="à:a,è:e,ì:i,ò:o,ù:u,ǜ:v"
)";

// A consonant can differ by position: ㄱ is "g" as an initial and "kx" as a final. The final tables
// must agree with each other: FINAL_NEUTRALIZATION turns ㅅ into ㄷ, and FINAL_PHONEMES gives "tx"
// for both.
constexpr const char* kKoreanRules = R"(;;; Korean
VOWELS="a,e,ya,ye,eo,yeo,o,wa,we,yo,u,weo,wi,yu,eu,ui,i,nn"
MACRON="ー,-,~"
INITIAL_PHONEMES="ㄱ:g; ㄲ:kk; ㄴ:n; ㄷ:d; ㄸ:tt; ㄹ:r; ㅁ:m; ㅂ:b; ㅃ:pp; ㅅ:s/sh; ㅆ:ss/ssh; ㅇ:-; ㅈ:j; ㅉ:jj; ㅊ:ch; ㅋ:k; ㅌ:t; ㅍ:p; ㅎ:h"
MEDIAL_PHONEMES="ㅏ:a; ㅐ:e; ㅑ:ya; ㅒ:ye; ㅓ:eo; ㅔ:e; ㅕ:yeo; ㅖ:ye; ㅗ:o; ㅘ:wa; ㅙ:we; ㅚ:we; ㅛ:yo; ㅜ:u; ㅝ:weo; ㅞ:we; ㅟ:wi; ㅠ:yu; ㅡ:eu; ㅢ:ui; ㅣ:i"
FINAL_PHONEMES="ㄱ:kx; ㄲ:kx; ㄴ:nx; ㄷ:tx; ㄹ:lx; ㅁ:mx; ㅂ:px; ㅅ:tx; ㅆ:tx; ㅇ:ng; ㅈ:tx; ㅊ:tx; ㅋ:kx; ㅌ:tx; ㅍ:px; ㅎ:tx"
FINAL_NEUTRALIZATION="ㄲ:ㄱ; ㅋ:ㄱ; ㅅ:ㄷ; ㅆ:ㄷ; ㅈ:ㄷ; ㅊ:ㄷ; ㅌ:ㄷ; ㅎ:ㄷ; ㅍ:ㅂ"
CLUSTER_DECOMPOSITION="ㄳ:ㄱ,ㅅ; ㄵ:ㄴ,ㅈ; ㄶ:ㄴ,ㅎ; ㄺ:ㄹ,ㄱ; ㄻ:ㄹ,ㅁ; ㄼ:ㄹ,ㅂ; ㄽ:ㄹ,ㅅ; ㄾ:ㄹ,ㅌ; ㄿ:ㄹ,ㅍ; ㅀ:ㄹ,ㅎ; ㅄ:ㅂ,ㅅ"
)";

// ELISIONS is written with the plain apostrophe, the form to which NORMALIZATION_RULES maps the
// curly one.
constexpr const char* kFrenchRules = R"(;;; French
VOWELS="a,ae,ao,ax,i,u,e,eh,eu,o,oe,y,aen,ehn,aon,oen,ll,mm,nn"
SEMIVOWELS="j,w"
VOWEL_CHARS="a,à,â,e,é,è,ê,ë,i,î,ï,o,ô,u,ù,û,ü,y,ÿ"
ELISIONS="c',d',j',l',m',n',s',t',qu'"
NORMALIZATION_RULES="’:'"
CONSONANTS="b,d,g,p,t,k,z,zh,v,r,s,sh,f,hh,h,j,w,l,m,n,nj,ng"
)";

}  // namespace

namespace SingerConstants {

juce::String GetPhonemeRuleText(VoiceLanguageID language) {
    switch (language) {
        // fromUTF8 is needed because the texts hold kana, hangul and accented letters, and the
        // plain juce::String constructor expects ASCII.
        case ja_JP: return juce::String::fromUTF8(kJapaneseRules);
        case en_US:
        case en_AU: return juce::String::fromUTF8(kEnglishRules);
        case zh_CN:
        case zh_TW: return juce::String::fromUTF8(kMandarinRules);
        case ko_KR: return juce::String::fromUTF8(kKoreanRules);
        case fr_FR: return juce::String::fromUTF8(kFrenchRules);
    }
    return {};
}

}  // namespace SingerConstants

}  // namespace cantelo
