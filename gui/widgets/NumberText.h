// How the number displays write their values, tidy what the user types and read it
// back. Gains are 1/256 dB values whose high byte is the whole decibels and whose low
// byte is the fraction; the mixer's quarter steps carry the low bytes 0xBF (.25),
// 0x7F (.50) and 0x3F (.75) on a whole part one below the one shown.
#pragma once

#include <QString>
#include <cstdint>

namespace Calyxon::GUI {

// The whole number a text starts with: optional white space, an optional sign, then
// decimal digits up to the first other character; 0 without digits. Saturates at the
// int32 limits.
std::int32_t LeadingNumber(const QString& text);
// Whether `text` equals the start of `word`, ignoring letter case ("" starts every word).
bool IsPrefixOf(const QString& text, const QString& word);

// Plain numbers ("%d"), and gains in whole decibels ("%d.00").
QString FormatPlain(std::int32_t value);
QString FormatWholeDb(std::int32_t value);
// "-" alone stays; anything else becomes "%d" of its leading number.
QString TidyPlain(const QString& text);
std::int32_t ParsePlain(const QString& text);

// Master volume: "-INF" at the minimum, else whole decibels as "%d.0".
QString FormatVolume(std::int32_t value, std::int32_t minimum);
QString TidyVolume(const QString& text);
std::int32_t ParseVolume(const QString& text, std::int32_t minimum, std::int32_t maximum);

// Pan and balance: "<5" left, "5>" right, ">0<" centre.
QString FormatPan(std::int32_t value);
QString TidyPan(const QString& text);
std::int32_t ParsePan(const QString& text);

// Mixer gains in quarter decibels ("-0.25", "-20.50"), "-INF" at the minimum.
QString FormatMixGain(std::int32_t value, std::int32_t minimum);
QString TidyMixGain(const QString& text);
// A typed fraction always lowers the gain: "-3.25" is −833 (−4 dB + 0xBF). The result is
// not clamped to the range; the display's SetValue does that.
std::int32_t ParseMixGain(const QString& text, std::int32_t minimum, std::int32_t maximum);

}  // namespace Calyxon::GUI
