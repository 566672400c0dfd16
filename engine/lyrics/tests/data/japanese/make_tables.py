#!/usr/bin/env python3
"""Writes the kana and romaji phoneme tables of the small Japanese test package.

Run from this folder: python3 make_tables.py
The output is checked in beside this script; a demo can use the same package.

Phonemes: vowels a i u e o and the moraic nasal N; consonants k g s z sh j t
ch ts d n h f b p m y r w v and the palatalised ky gy ny hy by py my ry; the
geminate closure cl.
"""

# Syllables of the basic table, row by row: (kana, phonemes, romaji spellings).
BASIC = [
    ("あ", "a", "a"), ("い", "i", "i"), ("う", "u", "u"), ("え", "e", "e"), ("お", "o", "o"),
    ("か", "k a", "ka"), ("き", "k i", "ki"), ("く", "k u", "ku"), ("け", "k e", "ke"), ("こ", "k o", "ko"),
    ("さ", "s a", "sa"), ("し", "sh i", "shi si"), ("す", "s u", "su"), ("せ", "s e", "se"), ("そ", "s o", "so"),
    ("た", "t a", "ta"), ("ち", "ch i", "chi ti"), ("つ", "ts u", "tsu tu"), ("て", "t e", "te"), ("と", "t o", "to"),
    ("な", "n a", "na"), ("に", "n i", "ni"), ("ぬ", "n u", "nu"), ("ね", "n e", "ne"), ("の", "n o", "no"),
    ("は", "h a", "ha"), ("ひ", "h i", "hi"), ("ふ", "f u", "fu hu"), ("へ", "h e", "he"), ("ほ", "h o", "ho"),
    ("ま", "m a", "ma"), ("み", "m i", "mi"), ("む", "m u", "mu"), ("め", "m e", "me"), ("も", "m o", "mo"),
    ("や", "y a", "ya"), ("ゆ", "y u", "yu"), ("よ", "y o", "yo"),
    ("ら", "r a", "ra"), ("り", "r i", "ri"), ("る", "r u", "ru"), ("れ", "r e", "re"), ("ろ", "r o", "ro"),
    ("わ", "w a", "wa"), ("ゐ", "i", ""), ("ゑ", "e", ""), ("を", "o", "wo"), ("ん", "N", "nn n"),
    ("が", "g a", "ga"), ("ぎ", "g i", "gi"), ("ぐ", "g u", "gu"), ("げ", "g e", "ge"), ("ご", "g o", "go"),
    ("ざ", "z a", "za"), ("じ", "j i", "ji zi"), ("ず", "z u", "zu"), ("ぜ", "z e", "ze"), ("ぞ", "z o", "zo"),
    ("だ", "d a", "da"), ("ぢ", "j i", "di"), ("づ", "z u", "du"), ("で", "d e", "de"), ("ど", "d o", "do"),
    ("ば", "b a", "ba"), ("び", "b i", "bi"), ("ぶ", "b u", "bu"), ("べ", "b e", "be"), ("ぼ", "b o", "bo"),
    ("ぱ", "p a", "pa"), ("ぴ", "p i", "pi"), ("ぷ", "p u", "pu"), ("ぺ", "p e", "pe"), ("ぽ", "p o", "po"),
    ("ゔ", "v u", "vu"),
    # Small kana standing alone.
    ("ぁ", "a", "xa la"), ("ぃ", "i", "xi li"), ("ぅ", "u", "xu lu"), ("ぇ", "e", "xe le"), ("ぉ", "o", "xo lo"),
    ("ゃ", "y a", "xya lya"), ("ゅ", "y u", "xyu lyu"), ("ょ", "y o", "xyo lyo"), ("ゎ", "w a", "xwa lwa"),
    ("っ", "cl", "xtsu xtu ltsu ltu"),
]

# Contracted sounds: a kana of the i column with small ya, yu, yo.
CONTRACTED = [
    ("き", "ky", "ky"), ("ぎ", "gy", "gy"), ("し", "sh", "sh sy"), ("じ", "j", "j zy jy"),
    ("ち", "ch", "ch ty cy"), ("ぢ", "j", "dy"), ("に", "ny", "ny"), ("ひ", "hy", "hy"),
    ("び", "by", "by"), ("ぴ", "py", "py"), ("み", "my", "my"), ("り", "ry", "ry"),
]
SMALL_Y = [("ゃ", "a"), ("ゅ", "u"), ("ょ", "o")]

# Sounds written with a small vowel, mostly in loanwords: in katakana mostly, yet read
# the same in hiragana (ふぁ is one syllable, as ファ is).
EXTENDED = [
    ("ふぁ", "f a", "fa"), ("ふぃ", "f i", "fi"), ("ふぇ", "f e", "fe"), ("ふぉ", "f o", "fo"),
    ("てぃ", "t i", "thi"), ("でぃ", "d i", "dhi"), ("とぅ", "t u", "twu"), ("どぅ", "d u", "dwu"),
    ("うぃ", "w i", "wi"), ("うぇ", "w e", "we"), ("うぉ", "w o", "who"),
    ("しぇ", "sh e", "she"), ("じぇ", "j e", "je"), ("ちぇ", "ch e", "che"),
    ("つぁ", "ts a", "tsa"), ("つぃ", "ts i", "tsi"), ("つぇ", "ts e", "tse"), ("つぉ", "ts o", "tso"),
    ("ゔぁ", "v a", "va"), ("ゔぃ", "v i", "vi"), ("ゔぇ", "v e", "ve"), ("ゔぉ", "v o", "vo"),
]

HIRAGANA_TO_KATAKANA = 0x60


def katakana(text):
    return "".join(chr(ord(c) + HIRAGANA_TO_KATAKANA) if 0x3041 <= ord(c) <= 0x3096 else c for c in text)


def entries():
    """(kana, phonemes, comment, romaji spellings) in table order."""
    rows = []
    for kana, phonemes, romaji in BASIC:
        rows.append((kana, phonemes, romaji.split()))
    for kana, consonant, spellings in CONTRACTED:
        for small, vowel in SMALL_Y:
            rows.append((kana + small, consonant + " " + vowel, [s + vowel for s in spellings.split()]))
    return rows


def write_tables():
    kana_lines = []
    romaji_lines = []
    seen_romaji = set()
    for kana, phonemes, spellings in entries():
        spelt = " " + spellings[0] if spellings else ""
        kana_lines.append(f"{kana}\t{phonemes}\t(hiragana{spelt})")
        kana_lines.append(f"{katakana(kana)}\t{phonemes}\t(katakana{spelt})")
        for spelling in spellings:
            if spelling not in seen_romaji:
                seen_romaji.add(spelling)
                romaji_lines.append(f"{spelling}\t{phonemes}")
    for kana, phonemes, spelling in EXTENDED:
        kana_lines.append(f"{kana}\t{phonemes}\t(hiragana {spelling})")
        kana_lines.append(f"{katakana(kana)}\t{phonemes}\t(katakana {spelling})")
        if spelling not in seen_romaji:
            seen_romaji.add(spelling)
            romaji_lines.append(f"{spelling}\t{phonemes}")
    with open("japanese.utf_8.table", "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(kana_lines) + "\n")
    with open("japanese.romaji.table", "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(romaji_lines) + "\n")


if __name__ == "__main__":
    write_tables()
