// Code page 437, the character set of the board's texts and of the screen, as Unicode glyphs and,
// for a terminal that takes no UTF-8, as ASCII and the terminal's line-drawing set. Every byte is
// a picture, the control range included, so whatever a data file holds is drawn as a character
// and never reaches the terminal as a control code.
#include <array>
#include <string_view>

#include "platform/console.h"

namespace qx {

namespace {

// Byte 00h shows as a blank, as it does on the text screen; FFh is the no-break space.
// clang-format off
constexpr std::array<std::string_view, 256> kGlyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  // 00h
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",  // 10h
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",  // 20h
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",  // 30h
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",  // 40h
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",  // 50h
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",  // 60h
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",  // 70h
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",  // 80h
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",  // 90h
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",  // A0h
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",  // B0h
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",  // C0h
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",  // D0h
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",  // E0h
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",  // F0h
};
// clang-format on

// The same pictures in ASCII, one character a byte: letters without their accents, the nearest
// sign for the others. The box and block glyphs B0h-DFh are the letters of the line-drawing set
// that draw them, double lines as single ones and every block as the shaded cell.
// clang-format off
constexpr std::string_view kAsciiGlyphs =
    " oo*****ooooodd*><|!PS-|^v><L-^v"   // 00h
    " !\"#$%&'()*+,-./0123456789:;<=>?"   // 20h
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"   // 40h
    "`abcdefghijklmnopqrstuvwxyz{|}~^"   // 60h
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 80h
    "aiounNao?--%%!<>aaaxuuukkuxkjjjk"   // A0h
    "mvwtqnttmlvwtqnvvwwmmllnnjlaaxxa"   // C0h
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";  // E0h
// clang-format on
static_assert(kAsciiGlyphs.size() == 256);
constexpr unsigned char kFirstLineDrawing = 0xB0;
constexpr unsigned char kLastLineDrawing = 0xDF;

}  // namespace

std::string_view cp437Glyph(unsigned char byte) { return kGlyphs[byte]; }

AsciiGlyph cp437AsciiGlyph(unsigned char byte) {
  return {kAsciiGlyphs[byte], byte >= kFirstLineDrawing && byte <= kLastLineDrawing};
}

}  // namespace qx
