/*
 * Converts between stored values and display text: Format writes a value, Tidy corrects a text
 * still being typed, Parse reads the finished one. LeadingNumber does the reading, so any text
 * yields some number and no call reports an error. Tidy leaves the beginnings of -INF and >0<
 * standing, since otherwise those words could not be typed.
 */
#include "gui/widgets/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Calyxon::GUI {
namespace {

const QString kOffText = QStringLiteral("-INF");
const QString kCentreText = QStringLiteral(">0<");

// The 16-bit gain's whole decibels (arithmetic shift, so rounded down).
std::int32_t WholeDb(std::int32_t value) { return static_cast<std::int16_t>(value) >> 8; }

// The text after the first ".", or a null string when there is none.
QString AfterPoint(const QString& text) {
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : text.mid(dot + 1);
}

}  // namespace

std::int32_t LeadingNumber(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  std::int64_t v = 0;
  // Capping the magnitude at 2^31 after each digit keeps v * 10 within 64 bits however long the
  // text is. The cap is one above the int32 maximum so that -2147483648 still reads exactly.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
    v = std::min(v * 10 + (text[i].unicode() - u'0'), kLimit);
  v = negative ? -v : v;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool IsPrefixOf(const QString& text, const QString& word) {
  return word.startsWith(text, Qt::CaseInsensitive);
}

QString FormatPlain(std::int32_t value) { return QString::number(value); }

QString FormatWholeDb(std::int32_t value) { return QString::asprintf("%d.00", value); }

QString TidyPlain(const QString& text) {
  // A lone minus would read as 0 and be overwritten before its first digit.
  if (text == QLatin1String("-")) return text;
  return FormatPlain(LeadingNumber(text));
}

std::int32_t ParsePlain(const QString& text) { return LeadingNumber(text); }

QString FormatVolume(std::int32_t value, std::int32_t minimum) {
  if (value == minimum) return kOffText;
  return QString::asprintf("%d.0", WholeDb(value));
}

QString TidyVolume(const QString& text) {
  if (IsPrefixOf(text, kOffText)) return text;
  return FormatPlain(LeadingNumber(text));
}

std::int32_t ParseVolume(const QString& text, std::int32_t minimum, std::int32_t maximum) {
  // An empty text and a lone minus also count as the start of -INF, so they give the minimum.
  if (IsPrefixOf(text, kOffText)) return minimum;
  const std::int32_t db = std::clamp(LeadingNumber(text), minimum >> 8, maximum >> 8);
  return db * 256;
}

QString FormatPan(std::int32_t value) {
  if (value == 0) return kCentreText;
  if (value < 0) return QString::asprintf("<%lld", -static_cast<long long>(value));
  return QString::asprintf("%d>", value);
}

QString TidyPan(const QString& text) {
  if (IsPrefixOf(text, kCentreText)) return text;
  if (text.startsWith(QLatin1Char('<'))) {
    const std::int32_t n = LeadingNumber(text.mid(1));
    return n != 0 ? QLatin1Char('<') + FormatPlain(n) : QStringLiteral("<");
  }
  QString tidy = FormatPlain(LeadingNumber(text));
  if (text.contains(QLatin1Char('>'))) tidy += QLatin1Char('>');
  return tidy;
}

std::int32_t ParsePan(const QString& text) {
  if (text.startsWith(QLatin1Char('<'))) {
    const std::int32_t n = LeadingNumber(text.mid(1));
    return n == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max()
                                                         : -n;
  }
  return LeadingNumber(text);
}

QString FormatMixGain(std::int32_t value, std::int32_t minimum) {
  if (value == minimum) return kOffText;
  std::int32_t whole = WholeDb(value);
  // Read as signed, 0xBF is −65. For the value −65 the whole part is −1, raised to 0, and the text
  // becomes -0.25.
  const auto low = static_cast<std::int8_t>(value & 0xFF);
  int fraction = 0;
  switch (low) {
    case 63:  // 0x3F
      fraction = 75;
      ++whole;
      break;
    case 127:  // 0x7F
      fraction = 50;
      ++whole;
      break;
    case -65:  // 0xBF
      fraction = 25;
      ++whole;
      break;
    default:
      break;
  }
  // Between 0 and −1 dB the whole part is 0, which has no sign of its own.
  const char* sign = whole == 0 && fraction != 0 ? "-" : "";
  return QString::asprintf("%s%d.%02d", sign, whole, fraction);
}

QString TidyMixGain(const QString& text) {
  if (IsPrefixOf(text, kOffText)) return text;
  const std::int32_t d = LeadingNumber(text);
  // The number 0 has lost its minus, so it is put back; otherwise -0.25 would turn into 0.25 while
  // typed.
  QString tidy = d == 0 ? QStringLiteral("-0") : FormatPlain(d);
  if (text.contains(QLatin1Char('.'))) {
    tidy += QLatin1Char('.');
    const QString rest = AfterPoint(text);
    const std::int32_t h = LeadingNumber(rest);
    if (h != 0) {
      tidy += FormatPlain(h);
    } else {
      // Zeros with no other digit after them are kept, so that -3.0 can stand while typed and a
      // shown -3.00 opens unchanged.
      qsizetype zeros = 0;
      while (zeros < rest.size() && rest[zeros] == QLatin1Char('0')) ++zeros;
      tidy += rest.left(zeros);
    }
  }
  return tidy;
}

std::int32_t ParseMixGain(const QString& text, std::int32_t minimum, std::int32_t maximum) {
  // With a minimum of −32768, -INF gives −128 whole decibels and so −32768 again, which
  // FormatMixGain shows as -INF.
  const std::int32_t b = IsPrefixOf(text, kOffText) ? (minimum >> 8) : LeadingNumber(text);
  std::int64_t whole = std::clamp(b, minimum >> 8, maximum >> 8);
  std::int64_t low = 0;
  const QString rest = AfterPoint(text);
  if (!rest.isEmpty()) {
    const std::int32_t h = LeadingNumber(rest);
    if (h != 0) {
      // The digit count sets the scale, so .5 and .50 agree. What is left of the decibel then
      // picks one of three low bytes: for -3.25, (1 − 0.25) × 255 = 191.25 is cut to 191, the
      // whole part drops to −4, and −4 × 256 + 191 = −833. Other fractions land on a quarter step
      // too: .1 becomes .25 and .3 becomes .50.
      const double scale = std::pow(10.0, static_cast<double>(rest.size()));
      const auto o = static_cast<std::int64_t>(std::trunc((1.0 - h / scale) * 255.0));
      --whole;
      low = o <= 63 ? 63 : o < 191 ? 127 : 191;
    }
  }
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(whole * 256 + low, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
}

}  // namespace Calyxon::GUI
