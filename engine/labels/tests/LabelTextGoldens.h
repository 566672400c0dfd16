/*
 * Holds whole label texts that tests can compare written labels with. All but the label of a sung
 * note give each context a value with its own letter and number, so a context left out, doubled or
 * put in another's place shows as a break in the counting. Neighbouring string literals are joined
 * by the language, so the line breaks mean nothing: in the first text "e2" and "7-e28" read as e27
 * and e28. The constants are pointers, so a comparison has to go by the characters.
 */
#pragma once

// Expected label texts, spelled out in full for comparison with what the
// code writes. Context k of the other formats is the prefix letter followed by k.

namespace nwsinger2::testing {

// Every singer context set to its own name: category letter and number.
constexpr const char* kSingerLabelWithNamedContexts =
    "p1@p2^p3-p4+p5=p6_p7%p8^p9_p10~p11-p12!p13[p14$p15]p16/A:a1-a2-a3@a4~a5/B:b1_b2_b3@b4|b5"
    "/C:c1+c2+c3@c4&c5/D:d1!d2#d3$d4%d5|d6&d7;d8-d9"
    "/E:e1]e2^e3=e4~e5!e6@e7#e8+e9]e10$e11|e12[e13&e14]e15=e16^e17~e18#e19_e20;e21$e22&e23%e24[e25|e26]e2"
    "7-e28^e29+e30~e31=e32@e33$e34!e35%e36#e37|e38|e39-e40&e41&e42+e43[e44;e45]e46;e47~e48~e49^e50^e51@e5"
    "2[e53#e54=e55!e56~e57+e58!e59^e60/F:f1#f2#f3-f4$f5$f6+f7%f8;f9/G:g1_g2/H:h1_h2/I:i1_i2/J:j1~j2@j3";

// The second "a" of "sa ka sa" sung on C4 D4 E4 in C major, 4/4 at 120.
constexpr const char* kSingerLabelOfKa =
    "v@a^k-a+s=a_00%00^1a_00~00-2!1[xx$xx]xx/A:2-1-1@JPN~sa/B:2_1_1@JPN|ka/C:2+1+1@JPN&sa/D:C4!0#0$4"
    "/4%120|1&50;24-xx/E:D4]2^0=4"
    "/4~120!1@50#24+xx]2$3|5[15&24]72=25^75~2#2_5;10$24&48%33[67|0]0-mf^xx+xx~xx=xx@xx$xx!xx%xx#xx|xx|xx-"
    "xx&xx&xx+xx[xx;xx]xx;xx~xx~xx^xx^xx@xx[xx#xx=xx!xx~m2+p2!0^0/F:E4#4#0-4/4$120$1+50%24;xx/G:xx_xx"
    "/H:3_3/I:xx_xx/J:3~4@1";

// Contexts 0 to 52, 53 in all, rise by one from left to right, so the text fixes their order as
// well as the separators.
constexpr const char* kSecondSingerLabelText =
    "s0^s1-s2+s3=s4@s5_s6/A:s7_s8_s9/B:s10-s11-s12@s13-s14&s15-s16#s17-s18$s19-s20!s21-s22;s23-s24|s25"
    "/C:s26+s27+s28/D:s29_s30/E:s31+s32@s33+s34&s35+s36#s37+s38/F:s39_s40/G:s41_s42/H:s43=s44^s45=s46|s47"
    "/I:s48=s49/J:s50+s51-s52";

// Contexts 0 to 143, 144 in all. The ja_JP: in front of some values is part of the expected text
// and takes no number: SP7 has t24 behind it, and SC1 goes on with t25.
constexpr const char* kTalkerLabelText =
    "t0^t1-t2+t3=t4/PP1:t5/PP2:t6/PP3:t7/PC1:t8/PC2:t9/PC3:t10/PC4:t11/PC5:t12/PC6:t13/PC7:t14/PN1:t15"
    "/PN2:t16/PN3:t17/SP1:t18/SP2:t19/SP3:t20/SP4:t21/SP5:t22/SP6:t23/SP7:ja_JP:t24/SC1:t25/SC2:t26"
    "/SC3:t27/SC4:t28/SC5:t29/SC6:t30/SC7:t31/SC8:t32/SC9:t33/SC10:t34/SC11:t35/SC12:t36/SC13:ja_JP:t37"
    "/SC14:ja_JP:t38/SC15:ja_JP:t39/SC16:ja_JP:t40/SC17:ja_JP:t41/SC18:ja_JP:t42/SC19:ja_JP:t43"
    "/SC20:ja_JP:t44/SC21:ja_JP:t45/SC22:ja_JP:t46/SC23:ja_JP:t47/SC24:ja_JP:t48/SC25:ja_JP:t49/SN1:t50"
    "/SN2:t51/SN3:t52/SN4:t53/SN5:t54/SN6:t55/SN7:ja_JP:t56/WP1:t57/WP2:t58/WP3:t59/WP4:t60/WP5:t61"
    "/WP6:t62/WP7:ja_JP:t63/WP8:ja_JP:t64/WC1:t65/WC2:t66/WC3:t67/WC4:t68/WC5:t69/WC6:t70/WC7:t71/WC8:t72"
    "/WC9:t73/WC10:t74/WC11:t75/WC12:t76/WC13:t77/WC14:t78/WC15:ja_JP:t79/WC16:ja_JP:t80/WN1:t81/WN2:t82"
    "/WN3:t83/WN4:t84/WN5:t85/WN6:t86/WN7:ja_JP:t87/WN8:ja_JP:t88/LP1:t89/LP2:t90/LP3:t91/LP4:t92/LP5:t93"
    "/LC1:t94/LC2:t95/LC3:t96/LC4:t97/LC5:t98/LC6:t99/LC7:t100/LN1:t101/LN2:t102/LN3:t103/LN4:t104"
    "/LN5:t105/AP1:t106/AP2:t107/AP3:t108/AP4:t109/AC1:t110/AC2:t111/AC3:t112/AC4:t113/AC5:t114/AC6:t115"
    "/AN1:t116/AN2:t117/AN3:t118/AN4:t119/UP1:t120/UP2:t121/UP3:t122/UP4:t123/UP5:t124/UP6:t125/UC1:t126"
    "/UC2:t127/UC3:t128/UC4:t129/UC5:t130/UC6:t131/UC7:t132/UN1:t133/UN2:t134/UN3:t135/UN4:t136/UN5:t137"
    "/UN6:t138/RC1:t139/RC2:t140/RC3:t141/RC4:t142/RC5:t143";

// Contexts 0 to 49, 50 in all. A context added in the middle shifts the number of each one behind
// it, so the rest of the text has to be renumbered.
constexpr const char* kJapaneseTalkerLabelText =
    "j0^j1-j2+j3=j4/A:j5+j6+j7/B:j8-j9_j10/C:j11_j12+j13/D:j14+j15_j16/E:j17_j18!j19_j20-j21"
    "/F:j22_j23#j24_j25@j26_j27|j28_j29/G:j30_j31%j32_j33_j34/H:j35_j36/I:j37-j38@j39+j40&j41-j42|j43+j44"
    "/J:j45_j46/K:j47+j48-j49";

}  // namespace nwsinger2::testing
