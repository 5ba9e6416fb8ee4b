/*
 * Builds text from composite formats such as "{0,8:N2}" and from the specifiers inside them.
 * FormatArgs parses the braces and passes each argument to FormatValue, which picks plain text, a
 * standard letter specifier or a custom pattern. Apart from hex and default text, numbers are
 * first turned into a Decimal, a digit string with a scale, so rounding, percent and thousands
 * scaling work on decimal digits and not in binary floating point. Infinities and NaN have no such
 * digits and must be handled before that step. Malformed formats end in a FormatException.
 */
#include "platform/core/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Invariant.h"

namespace platform {
namespace {

// FormatArgs throws this for broken braces, indexes or alignments; kBadSpecifier comes from the
// specifier itself, an unknown letter or an unclosed quote.
const char* kBadFormat = "Input string was not in a correct format.";
const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
const char* kBadSpecifier = "Format specifier was invalid.";

/// value = 0.digits x 10^scale; digits has no leading zeros and no trailing zeros ("" is zero).
struct Decimal {
  // 123.45 is "12345" with scale 3, and 0.00123 is "123" with scale -2. The sign stays set when
  // rounding leaves zero, so code that rounds tests IsZero before writing a minus.
  bool negative = false;
  std::string digits;
  int scale = 0;

  bool IsZero() const { return digits.empty(); }

  // Trailing zeros go without touching the scale, because the point is counted from the front.
  // Each leading zero dropped lowers it by one: "0012" with scale 3 becomes "12" with scale 1,
  // still 1.2.
  void Trim() {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    std::size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0') ++lead;
    if (lead) {
      digits.erase(0, lead);
      scale -= static_cast<int>(lead);
    }
    if (digits.empty()) scale = 0;
  }

  /// Keeps `keep` leading digits, rounding half away from zero.
  void RoundToDigits(int keep) {
    // The first digit lies more than one place below the last kept one, so the value is under half
    // a unit and becomes zero: 0.0009 to two decimals has keep -1.
    if (keep < 0) {
      digits.clear();
      scale = 0;
      return;
    }
    if (keep >= static_cast<int>(digits.size())) return;
    // With keep 0 the first digit alone decides: 0.005 to two decimals empties the digits, then
    // the carry below makes it 0.01.
    bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      // The carry turns trailing nines into zeros. If it runs off the front, a new leading 1
      // raises the scale: 9.99 kept to two digits goes from "99" to "100" with scale 2, which is
      // 10.
      int i = keep - 1;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        ++scale;
      }
    }
    Trim();
  }
  // The scale is the count of integer digits, so adding the decimals gives the digits to keep;
  // below 0.1 it is negative and lowers the count.
  void RoundToDecimals(int decimals) { RoundToDigits(scale + decimals); }

  /// Digits of the integer part ("" when below 1).
  std::string IntegerDigits() const {
    if (scale <= 0) return "";
    std::string s = digits.substr(0, std::min<std::size_t>(digits.size(), static_cast<std::size_t>(scale)));
    // Puts back the zeros Trim removed: "12" with scale 4 gives "1200".
    s.append(static_cast<std::size_t>(scale) - s.size(), '0');
    return s;
  }
  /// Digits after the point (as many as there are).
  std::string FractionDigits() const {
    std::string s;
    // A negative scale means zeros right after the point: "12" with scale -2 gives "0012".
    if (scale < 0) s.append(static_cast<std::size_t>(-scale), '0');
    if (static_cast<int>(digits.size()) > std::max(scale, 0))
      s += digits.substr(static_cast<std::size_t>(std::max(scale, 0)));
    return s;
  }
};

bool IsInteger(const FormatArg& a) {
  return a.kind() == FormatArg::Kind::Signed || a.kind() == FormatArg::Kind::Unsigned;
}
bool IsReal(const FormatArg& a) { return a.kind() == FormatArg::Kind::Float || a.kind() == FormatArg::Kind::Double; }

// Takes finite values only: the text to_chars gives for infinity or NaN has no exponent to parse.
Decimal ToDecimal(const FormatArg& a) {
  Decimal d;
  if (a.kind() == FormatArg::Kind::Signed) {
    std::int64_t v = a.AsSigned();
    d.negative = v < 0;
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose magnitude
    // does not fit the signed type.
    std::uint64_t mag = d.negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    d.digits = std::to_string(mag);
  } else if (a.kind() == FormatArg::Kind::Unsigned) {
    d.digits = std::to_string(a.AsUnsigned());
  } else {
    // 15 significant digits for double, 7 for float, then the pattern's own rounding (half away from zero).
    double v = a.AsDouble();
    d.negative = std::signbit(v);
    char buf[64];
    // One digit stands before the point, so 14 and 6 give the 15 and 7 digits. That hides binary
    // noise: 1.005 is stored slightly low but reads as 1.00500000000000 here, so two decimals give
    // 1.01.
    int precision = a.kind() == FormatArg::Kind::Float ? 6 : 14;
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, precision);
    (void)ec;
    std::string_view s(buf, static_cast<std::size_t>(end - buf));
    auto e = s.find('e');
    for (char c : s.substr(0, e))
      if (c != '.') d.digits.push_back(c);
    int exp10 = 0;
    // from_chars does not accept a leading plus, so it is skipped; a minus is left for it to read.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp10);
    // Scientific form has one digit before the point and Decimal has none, hence the extra one:
    // 1.5e+02 becomes "15" with scale 3.
    d.scale = exp10 + 1;
  }
  d.scale = d.scale == 0 && d.digits.empty() ? 0 : d.scale;
  // Must come before Trim, while the digit count still includes trailing zeros: 1200 gets scale 4
  // and then shrinks to "12".
  if (a.kind() == FormatArg::Kind::Signed || a.kind() == FormatArg::Kind::Unsigned)
    d.scale = static_cast<int>(d.digits.size());
  d.Trim();
  return d;
}

std::string Group(const std::string& intDigits) {
  std::string out;
  int n = static_cast<int>(intDigits.size());
  for (int i = 0; i < n; ++i) {
    out.push_back(intDigits[static_cast<std::size_t>(i)]);
    // Commas are placed by the digits still to come, so 1234567 breaks with six and three left:
    // "1,234,567".
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return out;
}

std::string Fixed(Decimal d, int decimals, bool group) {
  d.RoundToDecimals(decimals);
  std::string i = d.IntegerDigits();
  if (i.empty()) i = "0";
  // Tested after rounding, so -0.001 with two decimals gives "0.00" and not "-0.00".
  std::string out = (d.negative && !d.IsZero()) ? "-" : "";
  out += group ? Group(i) : i;
  if (decimals > 0) {
    std::string f = d.FractionDigits();
    // Rounding has left at most this many fraction digits, so the resize only pads.
    f.resize(static_cast<std::size_t>(decimals), '0');
    out += '.';
    out += f;
  }
  return out;
}

std::string Exponent(int exp10, int minDigits, bool alwaysSign, char e) {
  char buf[24];
  // minDigits is a minimum: 5 with three digits gives "005", and longer exponents are written
  // whole.
  std::snprintf(buf, sizeof buf, "%c%s%0*d", e, exp10 < 0 ? "-" : (alwaysSign ? "+" : ""), minDigits,
                exp10 < 0 ? -exp10 : exp10);
  return buf;
}

std::string Scientific(Decimal d, int decimals, char e, int expDigits) {
  // One digit stands before the point, hence the extra one. Rounding comes before the exponent is
  // read because a carry can raise it: 9.999 with two decimals becomes "1.00E+001".
  d.RoundToDigits(decimals + 1);
  std::string out = (d.negative && !d.IsZero()) ? "-" : "";
  std::string digits = d.IsZero() ? "0" : d.digits;
  digits.resize(static_cast<std::size_t>(decimals + 1), '0');
  out += digits[0];
  if (decimals > 0) {
    out += '.';
    out += digits.substr(1);
  }
  return out + Exponent(d.IsZero() ? 0 : d.scale - 1, expDigits, true, e);
}

std::string General(Decimal d, int precision, char e) {
  d.RoundToDigits(precision);
  if (d.IsZero()) return "0";
  std::string out = d.negative ? "-" : "";
  // Plain notation is kept while the integer part fits the precision and the value is at least
  // 0.0001. With precision 3, 12345 becomes "1.23E+04"; 0.00001234 has scale -4 and also takes the
  // exponent form.
  if (d.scale > precision || d.scale < -3) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    return out + Exponent(d.scale - 1, 2, true, e);
  }
  std::string i = d.IntegerDigits(), f = d.FractionDigits();
  out += i.empty() ? "0" : i;
  if (!f.empty()) out += "." + f;
  return out;
}

std::string Hex(const FormatArg& a, int minDigits, bool upper) {
  std::uint64_t v;
  if (a.kind() == FormatArg::Kind::Signed) {
    v = static_cast<std::uint64_t>(a.AsSigned());
    // Cuts the sign extension back to the argument's own width, so -1 with 8 bits is "ff" and not
    // sixteen digits. The test for 64 also avoids a shift by the full width, which is undefined.
    if (a.Bits() < 64) v &= (std::uint64_t{1} << a.Bits()) - 1;
  } else {
    v = a.AsUnsigned();
  }
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, 16);
  (void)ec;
  std::string s(buf, end);
  if (upper)
    for (char& c : s) c = ToUpper(c);
  if (static_cast<int>(s.size()) < minDigits) s.insert(0, static_cast<std::size_t>(minDigits) - s.size(), '0');
  return s;
}

std::string DefaultText(const FormatArg& a) {
  switch (a.kind()) {
    case FormatArg::Kind::Bool:
      return a.AsUnsigned() ? "True" : "False";
    case FormatArg::Kind::Signed:
      return std::to_string(a.AsSigned());
    case FormatArg::Kind::Unsigned:
      return std::to_string(a.AsUnsigned());
    case FormatArg::Kind::Float:
      return ToString(static_cast<float>(a.AsDouble()));
    case FormatArg::Kind::Double:
      return ToString(a.AsDouble());
    case FormatArg::Kind::Char:
    case FormatArg::Kind::String:
      return a.AsText();
  }
  return a.AsText();
}

// Returns true and fills `out` for infinities and NaN, and leaves `out` alone otherwise. Callers
// run it before ToDecimal.
bool NonFinite(const FormatArg& a, std::string& out) {
  if (!IsReal(a) || std::isfinite(a.AsDouble())) return false;
  out = DefaultText(a);
  return true;
}

// --- custom patterns ("0.00", "#,##0", "00", "0%") ---

struct Token {
  enum Type { Zero, Hash, Point, Comma, Percent, Literal } type;
  // Filled for Literal tokens only.
  std::string text;
};

// Splits at semicolons outside quotes and escapes. Quotes and backslashes stay in the text because
// Tokenise has to read them again: "'a;b';0" gives "'a;b'" and "0". There is at least one section,
// possibly empty.
std::vector<std::string> SplitSections(std::string_view spec) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (std::size_t i = 0; i < spec.size(); ++i) {
    char c = spec[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\' && i + 1 < spec.size()) {
      // Copies the backslash now and the escaped character at the end of the loop body, so an
      // escaped semicolon or quote loses its meaning here.
      sections.back() += c;
      c = spec[++i];
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

std::vector<Token> Tokenise(std::string_view s) {
  std::vector<Token> out;
  bool seenPoint = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    switch (c) {
      case '0':
        out.push_back({Token::Zero, {}});
        break;
      case '#':
        out.push_back({Token::Hash, {}});
        break;
      case '.':
        if (seenPoint) break;  // later points are ignored
        seenPoint = true;
        out.push_back({Token::Point, {}});
        break;
      case ',':
        out.push_back({Token::Comma, {}});
        break;
      case '%':
        out.push_back({Token::Percent, {}});
        break;
      case '\\':
        // A backslash at the very end has nothing to escape and is dropped.
        if (i + 1 < s.size()) out.push_back({Token::Literal, std::string(1, s[++i])});
        break;
      case '\'':
      case '"': {
        auto end = s.find(c, i + 1);
        if (end == std::string_view::npos) throw FormatException(kBadSpecifier);
        out.push_back({Token::Literal, std::string(s.substr(i + 1, end - i - 1))});
        i = end;
        break;
      }
      default:
        out.push_back({Token::Literal, std::string(1, c)});
    }
  }
  return out;
}

// Works in two passes over the chosen section: the first counts placeholders to learn the padding,
// grouping and scaling, the second writes the digits of the rounded value into them. Sections are
// for positive, negative and zero values in that order; a missing or empty one falls back to the
// first.
std::string Custom(const FormatArg& a, std::string_view spec) {
  auto sections = SplitSections(spec);
  Decimal value = ToDecimal(a);
  bool negative = value.negative && !value.IsZero();
  std::string section = sections[0];
  bool signInSection = false;
  if (negative && sections.size() >= 2 && !sections[1].empty()) {
    section = sections[1];
    // The negative section supplies its own sign, if it wants one, so no minus is added later.
    signInSection = true;
  }
  auto tokens = Tokenise(section);

  // Without a point this stays one past the last token, so every placeholder counts as an integer
  // one and the fraction loop does not run.
  std::size_t point = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].type == Token::Point) {
      point = i;
      break;
    }
  auto isDigit = [](const Token& t) { return t.type == Token::Zero || t.type == Token::Hash; };
  int intPlaceholders = 0, minInt = 0, maxFrac = 0, minFrac = 0, percents = 0, scaleCommas = 0;
  bool group = false, seenZero = false;
  for (std::size_t i = 0; i < point; ++i) {
    if (isDigit(tokens[i])) {
      ++intPlaceholders;
      if (tokens[i].type == Token::Zero) seenZero = true;
      // From the first '0' on, each integer placeholder is mandatory, '#' included: "#0#" needs at
      // least two digits.
      if (seenZero) ++minInt;
    } else if (tokens[i].type == Token::Comma) {
      bool digitBefore = false, digitAfter = false;
      for (std::size_t j = 0; j < i; ++j) digitBefore |= isDigit(tokens[j]);
      for (std::size_t j = i + 1; j < point; ++j) digitAfter |= isDigit(tokens[j]);
      // A comma between digit placeholders turns on grouping; one after the last of them divides
      // by a thousand. "0,," shows 1234567 as "1".
      if (digitBefore && digitAfter)
        group = true;
      else if (digitBefore)
        ++scaleCommas;
    }
  }
  for (std::size_t i = point + 1; i < tokens.size(); ++i)
    if (isDigit(tokens[i])) {
      ++maxFrac;
      // The last '0' sets the minimum, so ".0#0" needs three decimals and ".0##" only one.
      if (tokens[i].type == Token::Zero) minFrac = maxFrac;
    }
  for (auto& t : tokens) percents += t.type == Token::Percent;

  // Moving the scale multiplies by powers of ten without arithmetic: 0.25 with "0%" goes from
  // scale 0 to 2 and shows "25%". Zero must keep scale 0, or IntegerDigits would pad it to "00".
  if (!value.IsZero()) value.scale += 2 * percents - 3 * scaleCommas;
  value.RoundToDecimals(maxFrac);
  // Tested after scaling and rounding, so a small value that rounds away also takes the zero
  // section and loses its minus.
  if (value.IsZero()) {
    negative = false;
    if (sections.size() >= 3 && !sections[2].empty()) {
      section = sections[2];
      // The zero section has its own placeholders; format zero through it.
      return Custom(FormatArg(0), section);
    }
  }
  std::string intDigits = value.IntegerDigits();
  if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
  std::string fracDigits = value.FractionDigits();
  if (static_cast<int>(fracDigits.size()) < minFrac) fracDigits.resize(static_cast<std::size_t>(minFrac), '0');

  std::string out = (negative && !signInSection) ? "-" : "";
  int n = static_cast<int>(intDigits.size());
  int placeholder = 0;
  auto emitDigit = [&](int j) {
    out.push_back(intDigits[static_cast<std::size_t>(j)]);
    int left = n - 1 - j;
    if (group && left > 0 && left % 3 == 0) out.push_back(',');
  };
  bool intEmitted = false;
  auto emitAllInt = [&] {
    if (intEmitted) return;
    intEmitted = true;
    for (int j = 0; j < n; ++j) emitDigit(j);
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (i < point) {
      if (isDigit(t)) {
        // For 1234 in "0-00" there are three placeholders and lead is 1, so the first writes "12"
        // and the result is "12-34". A negative lead means too few digits, and the leading '#'
        // placeholders write nothing.
        int lead = n - intPlaceholders;  // digits with no placeholder of their own go to the first one
        if (placeholder == 0)
          for (int j = 0; j < lead; ++j) emitDigit(j);
        int j = placeholder + lead;
        if (j >= 0 && j < n) emitDigit(j);
        ++placeholder;
        intEmitted = true;
        continue;
      }
    } else if (i == point) {
      // A pattern such as ".00" has no integer placeholder, so the whole integer part is written
      // just before the point: 12.5 gives "12.50".
      if (intPlaceholders == 0) emitAllInt();
      // With no decimals left the point goes too, so "0.##" shows 5 as "5".
      if (!fracDigits.empty()) out += '.';
      continue;
    }
    switch (t.type) {
      case Token::Zero:
      case Token::Hash: {
        int k = 0;
        // Counts the placeholders between the point and this one to find its digit. Beyond the
        // last digit nothing is written, so 1.5 in "0.0#" stays "1.5".
        for (std::size_t j = point + 1; j < i; ++j) k += isDigit(tokens[j]);
        if (k < static_cast<int>(fracDigits.size())) out.push_back(fracDigits[static_cast<std::size_t>(k)]);
        break;
      }
      case Token::Percent:
        out += '%';
        break;
      case Token::Literal:
        out += t.text;
        break;
      // Commas write nothing here; their effect was settled in the counting pass.
      default:
        break;
    }
  }
  if (intPlaceholders == 0 && point == tokens.size() && (maxFrac > 0 || n > 0)) emitAllInt();
  return out;
}

// A negative precision means none was given, and each letter then applies its own default.
std::string Standard(const FormatArg& a, char letter, int precision) {
  char upper = ToUpper(letter);
  std::string nonFinite;
  switch (upper) {
    case 'D': {
      if (!IsInteger(a)) throw FormatException(kBadSpecifier);
      Decimal d = ToDecimal(a);
      std::string digits = d.IsZero() ? "0" : d.IntegerDigits();
      // The precision counts digits without the sign, so -5 with D3 is "-005".
      if (precision > static_cast<int>(digits.size())) digits.insert(0, precision - digits.size(), '0');
      return (d.negative ? "-" : "") + digits;
    }
    case 'X':
      if (!IsInteger(a)) throw FormatException(kBadSpecifier);
      return Hex(a, precision < 0 ? 0 : precision, letter == 'X');
    case 'F':
      if (NonFinite(a, nonFinite)) return nonFinite;
      return Fixed(ToDecimal(a), precision < 0 ? 2 : precision, false);
    case 'N':
      if (NonFinite(a, nonFinite)) return nonFinite;
      return Fixed(ToDecimal(a), precision < 0 ? 2 : precision, true);
    case 'P': {
      if (NonFinite(a, nonFinite)) return nonFinite;
      Decimal d = ToDecimal(a);
      // Multiplies by 100, so 0.1234 gives "12.34 %". Zero is left alone because a scale of 2
      // would print it as "00.00 %".
      if (!d.IsZero()) d.scale += 2;
      return Fixed(d, precision < 0 ? 2 : precision, true) + " %";
    }
    case 'E':
      if (NonFinite(a, nonFinite)) return nonFinite;
      return Scientific(ToDecimal(a), precision < 0 ? 6 : precision, letter, 3);
    case 'G':
      // G0 is the same as plain G; DefaultText also covers infinities and NaN, so the check can
      // wait.
      if (precision <= 0) return DefaultText(a);
      if (NonFinite(a, nonFinite)) return nonFinite;
      return General(ToDecimal(a), precision, letter == 'g' ? 'e' : 'E');
    case 'R':
      return DefaultText(a);
    default:
      throw FormatException(kBadSpecifier);
  }
}

}  // namespace

std::string FormatValue(const FormatArg& value, std::string_view spec) {
  // Booleans, characters and strings ignore the specifier, even a malformed one.
  if (spec.empty() || !(IsInteger(value) || IsReal(value))) return DefaultText(value);
  // A standard specifier is one letter with at most two digits, which also keeps stoi within
  // range. Anything else, "F100" included, is read as a custom pattern. The cast matters because
  // isalpha is undefined for negative char values.
  bool standard = std::isalpha(static_cast<unsigned char>(spec[0])) && spec.size() <= 3 &&
                  std::all_of(spec.begin() + 1, spec.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (standard) {
    int precision = -1;
    if (spec.size() > 1) precision = std::stoi(std::string(spec.substr(1)));
    return Standard(value, spec[0], precision);
  }
  std::string nonFinite;
  if (NonFinite(value, nonFinite)) return nonFinite;
  return Custom(value, spec);
}

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    // "}}" is a literal brace; a single one outside a placeholder is an error.
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      throw FormatException(kBadFormat);
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // {index[,alignment][:spec]}
    ++i;
    std::size_t start = i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    // At least one digit is required, and the limit of six keeps stoul from overflowing; the
    // alignment below follows the same rule.
    if (i == start || i - start > 6) throw FormatException(kBadFormat);
    std::size_t index = std::stoul(std::string(format.substr(start, i - start)));
    while (i < format.size() && format[i] == ' ') ++i;
    int alignment = 0;
    if (i < format.size() && format[i] == ',') {
      ++i;
      while (i < format.size() && format[i] == ' ') ++i;
      bool left = i < format.size() && format[i] == '-';
      if (left) ++i;
      std::size_t a = i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
      if (i == a || i - a > 6) throw FormatException(kBadFormat);
      alignment = std::stoi(std::string(format.substr(a, i - a)));
      if (left) alignment = -alignment;
      while (i < format.size() && format[i] == ' ') ++i;
    }
    std::string spec;
    if (i < format.size() && format[i] == ':') {
      ++i;
      // The first closing brace ends the specifier, even inside quotes, so a pattern cannot
      // contain braces.
      while (i < format.size() && format[i] != '}') {
        if (format[i] == '{') throw FormatException(kBadFormat);
        spec += format[i++];
      }
    }
    if (i >= format.size() || format[i] != '}') throw FormatException(kBadFormat);
    ++i;
    // Checked once the placeholder has been parsed, so broken syntax is reported before a bad
    // index.
    if (index >= args.size()) throw FormatException(kBadIndex);
    std::string text = FormatValue(args[index], spec);
    // Positive alignment pads on the left and negative on the right: 42 gives "   42" for 5 and
    // "42   " for -5. The width counts bytes, and longer text is not cut.
    std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
    if (text.size() < width) {
      if (alignment > 0)
        text.insert(0, width - text.size(), ' ');
      else
        text.append(width - text.size(), ' ');
    }
    out += text;
  }
  return out;
}

}  // namespace platform
