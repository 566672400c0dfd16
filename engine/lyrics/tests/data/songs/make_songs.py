"""Writes the MusicXML songs of the song label tests.

Each song is a list of measures; a measure is a list of events:
("note", step, octave, eighths, lyric or None, notations, tie) or
("rest", eighths) or ("tempo", quarter notes per minute).
"""

TYPES = {1: "eighth", 2: "quarter", 4: "half", 8: "whole"}


def note(step, octave, eighths, lyric=None, notations="", tie=None):
    s = f"      <note>\n        <pitch><step>{step}</step><octave>{octave}</octave></pitch>\n"
    s += f"        <duration>{eighths}</duration>\n"
    if tie:
        s += f'        <tie type="{tie}"/>\n'
        notations = f'<tied type="{tie}"/>' + notations
    s += f"        <type>{TYPES[eighths]}</type>\n"
    if notations:
        s += f"        <notations>{notations}</notations>\n"
    if lyric:
        # A word sung over several notes is given as (text, syllabic) pieces.
        text, syllabic = lyric if isinstance(lyric, tuple) else (lyric, "single")
        s += f'        <lyric number="1"><syllabic>{syllabic}</syllabic><text>{text}</text></lyric>\n'
    return s + "      </note>\n"


def rest(eighths):
    return f"      <note>\n        <rest/>\n        <duration>{eighths}</duration>\n        <type>{TYPES[eighths]}</type>\n      </note>\n"


def tempo(bpm):
    return ('      <direction placement="above">\n        <direction-type><metronome><beat-unit>quarter</beat-unit>'
            f"<per-minute>{bpm}</per-minute></metronome></direction-type>\n        <sound tempo=\"{bpm}\"/>\n"
            "      </direction>\n")


ATTRIBUTES = ("      <attributes>\n        <divisions>2</divisions>\n        <key><fifths>0</fifths><mode>major</mode></key>\n"
              "        <time><beats>4</beats><beat-type>4</beat-type></time>\n      </attributes>\n")
SLUR_START = '<slur type="start" number="1"/>'
SLUR_STOP = '<slur type="stop" number="1"/>'
STACCATO = "<articulations><staccato/></articulations>"
BREATH = "<articulations><breath-mark/></articulations>"


def song(lyrics):
    """Sixteen sung notes over six measures, the same tune for every language:
    a slur, a staccato, a breath mark, a tempo change and a tie over a bar line."""
    l = iter(lyrics)
    return [
        ATTRIBUTES + tempo(100) + rest(2) + note("C", 5, 2, next(l), SLUR_START) + note("D", 5, 2, next(l))
        + note("E", 5, 2, next(l), SLUR_STOP),
        note("E", 5, 2, next(l)) + note("D", 5, 2, next(l), STACCATO) + note("C", 5, 4, next(l), BREATH),
        tempo(120) + note("G", 4, 2, next(l)) + note("A", 4, 2, next(l)) + note("G", 4, 4, next(l), tie="start"),
        note("G", 4, 2, tie="stop") + rest(2) + note("E", 5, 2, next(l)) + note("D", 5, 2, next(l)),
        note("C", 5, 2, next(l)) + note("D", 5, 2, next(l)) + note("E", 5, 2, next(l)) + note("D", 5, 2, next(l)),
        note("C", 5, 4, next(l)) + rest(4),
    ]


def write(name, measures):
    body = "".join(f'    <measure number="{i + 1}">\n{m}    </measure>\n' for i, m in enumerate(measures))
    doc = ('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.1 '
           'Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd">\n<score-partwise version="3.1">\n'
           '  <part-list>\n    <score-part id="P1"><part-name>Voice</part-name></score-part>\n  </part-list>\n'
           '  <part id="P1">\n' + body + "  </part>\n</score-partwise>\n")
    with open(name, "w", encoding="utf-8") as file:
        file.write(doc)


write("japanese-song.musicxml", song("あかいはなが さいた よる ほしがみえ".replace(" ", "")))
write("korean-song.musicxml", song("바다위에 달이 떴네 하늘에 별이 빛나요".replace(" ", "")))
write("mandarin-song.musicxml", song("天上星星亮晶晶月亮大花儿水山长歌"))
# English: "hello" and "apple" over two notes each and an unknown word over
# three, a possessive, a comma, "the" before a vowel, a number read as a word
# and a final full stop.
write("english-song.musicxml", song([("hel", "begin"), ("lo", "end"), "the", "dog's", "song,", "sing", "the",
                                     ("ap", "begin"), ("ple", "end"), "love", "to", "you", "12", ("ba", "begin"),
                                     ("na", "middle"), ("na.", "end")]))
# Japanese lyrics that borrow English words, read with the English analyser.
write("japanese-english-song.musicxml", song(["さ", "く", "ら", "love", "song", "は", "な", "が", "さ", "い", "た",
                                              ("hel", "begin"), ("lo", "end"), "よ", "る", "you"]))
# French: liaison (les amis, sont ici, nos amis), elision (l'amour, c'est) and
# a silent liaison consonant before a consonant (c'est le).
write("french-song.musicxml", song(["Les", ("a", "begin"), ("mis", "end"), "sont", ("i", "begin"), ("ci", "end"), "et",
                                    ("l'a", "begin"), ("mour", "end"), "c'est", "le", "jour", "de", "nos",
                                    ("a", "begin"), ("mis", "end")]))
# On the beat: tempo 120, quarter and eighth notes with rests of a quarter and
# a half note between them, repeated notes and a repeated syllable.
write("beat-song.musicxml", [
    ATTRIBUTES + tempo(120) + rest(2) + note("C", 5, 2, "か") + note("C", 5, 1, "さ") + note("C", 5, 1, "た")
    + note("D", 5, 2, "な"),
    note("E", 5, 1, "め") + note("D", 5, 1, "ろ") + note("C", 5, 2, "は") + rest(2) + note("G", 4, 2, "り"),
    note("A", 4, 1, "か") + note("A", 4, 1, "か") + note("G", 4, 2, "そ") + rest(4),
    note("C", 5, 2, "と") + note("E", 5, 1, "ね") + note("D", 5, 1, "む") + note("C", 5, 2, "ら") + rest(2),
])
# The five vowels held a second each (tempo 120, half notes) on middle C,
# then on the G above.
write("vowel-song.musicxml", [
    ATTRIBUTES + tempo(120) + rest(4) + note("C", 4, 4, "あ"),
    note("C", 4, 4, "い") + note("C", 4, 4, "う"),
    note("C", 4, 4, "え") + note("C", 4, 4, "お"),
    note("G", 4, 4, "あ") + note("G", 4, 4, "い"),
    note("G", 4, 4, "う") + note("G", 4, 4, "え"),
    note("G", 4, 4, "お") + rest(4),
])
# From the downbeat: the first note starts at time 0 with a consonant before
# its vowel (a long one, then a short one), at tempo 120.
write("downbeat-song.musicxml", [
    ATTRIBUTES + tempo(120) + note("C", 5, 4, "さ") + note("D", 5, 2, "か") + note("E", 5, 2, "な"),
    note("D", 5, 4, "ま") + rest(4),
])
