// Shift-JIS as code page 932 reads and writes it, without the system: the delivered
// presets are Shift-JIS files whatever code page the system has, and a system without 932
// still reads them with this. Plain functions of their inputs, built and tested natively
// too; on Windows the library converts through the system wherever the system has 932.
//
// The code page's rules: bytes 0x00-0x7F are ASCII (0x5C is the backslash), 0xA1-0xDF the
// half-width katakana U+FF61-U+FF9F; 0x81-0x9F and 0xE0-0xFC lead a two-byte character
// whose trail byte is 0x40-0x7E or 0x80-0xFC (so a trail byte may be 0x5C, as in ソ, 表,
// 能). 0x80, 0xA0 and 0xFD-0xFF stand for U+0080 and U+F8F0-U+F8F3.
#pragma once

#include <string>
#include <string_view>

namespace halvik::control::sjis {

// What a byte sequence without a character reads as: the code page's own default
// character, the katakana middle dot.
inline constexpr char16_t kNoCharacter = u'\u30FB';

bool IsLeadByte(unsigned char byte);
bool IsTrailByte(unsigned char byte);

// The UTF-16 text of `bytes`. A lead byte with a trail byte of no character reads as
// kNoCharacter; with a byte that cannot trail, or at the end, it reads as kNoCharacter and
// the byte after it is read again as a character of its own.
std::u16string Decode(std::string_view bytes);

// `text` in Shift-JIS; false (and `bytes` unchanged) when a character has no Shift-JIS
// form, since a look-alike would be another text. Where the code page has one character
// at two places, the form the system writes is taken.
bool Encode(std::u16string_view text, std::string& bytes);

}  // namespace halvik::control::sjis
