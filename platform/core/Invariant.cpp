/*
 * Converts numbers to and from text without the locale: two templates parse, one prints reals, and
 * the exported functions are thin wrappers around them. Each parser trims, checks the form itself,
 * lets std::from_chars compute the value and writes its output only on success. The throwing Parse
 * functions run the TryParse ones through ParseOrThrow. Integers print through std::to_string,
 * while reals get their own layout step.
 */
#include "platform/core/Invariant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform {
namespace {

// A fixed set instead of std::isspace, which depends on the C locale and is undefined for negative
// char values.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Strips the sign by hand, reads the digits as an unsigned magnitude, then applies the range limit
// for that sign. On false, out keeps its old value.
template <class Int>
bool ParseInteger(std::string_view text, Int& out) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // A digit must follow the sign at once, so "+-5", "- 5" and a lone "-" all fail here.
  if (s.empty() || s.front() < '0' || s.front() > '9') return false;
  // Parse the magnitude unsigned so that the most negative value fits.
  using U = std::make_unsigned_t<Int>;
  U magnitude = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  // Overflow of the unsigned type is caught here; requiring ptr at the end rejects trailing text
  // such as the "x" in "12x".
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  const U maxPositive = static_cast<U>(std::numeric_limits<Int>::max());
  if (negative) {
    if (magnitude > maxPositive + 1) return false;
    // For a 32-bit int the positive limit is 2147483647, but a negative magnitude may reach
    // 2147483648. That one value is returned as min() directly, since negating it as an Int would
    // overflow.
    out = magnitude == maxPositive + 1 ? std::numeric_limits<Int>::min() : -static_cast<Int>(magnitude);
  } else {
    if (magnitude > maxPositive) return false;
    out = static_cast<Int>(magnitude);
  }
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return EqualsIgnoreCase(a, b); }

/// Rough power of ten of a validated real text: > 0 for values of at least 1.
long DecimalMagnitude(std::string_view body) {
  long intDigits = 0, leadingFractionZeros = 0;
  bool seenNonZero = false;
  std::size_t i = 0;
  for (; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
    if (body[i] != '0') seenNonZero = true;
    if (seenNonZero) ++intDigits;
  }
  if (i < body.size() && body[i] == '.') {
    for (++i; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i) {
      if (seenNonZero) continue;
      if (body[i] == '0')
        ++leadingFractionZeros;
      else
        seenNonZero = true;
    }
  }
  long exponent = 0;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    bool neg = i < body.size() && body[i] == '-';
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    // The cap keeps a very long exponent from overflowing long, while staying far beyond the range
    // of float and double.
    for (; i < body.size(); ++i) exponent = std::min(exponent * 10 + (body[i] - '0'), 1000000L);
    if (neg) exponent = -exponent;
  }
  // "1e400" gives 1 + 400 = 401, while "0.0005e-400" gives -3 - 400 = -403.
  return (intDigits > 0 ? intDigits : -leadingFractionZeros) + exponent;
}

// Handles the named values first, checks the grammar by hand, then converts a copy with from_chars
// and resolves out-of-range results itself. out is written only when true is returned.
template <class Real>
bool ParseReal(std::string_view text, Real& out) {
  std::string_view s = Trim(text);
  bool negative = false;
  std::string_view body = s;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return false;
  if (EqualsNoCase(body, "Infinity")) {
    out = negative ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
    return true;
  }
  if (EqualsNoCase(body, "NaN")) {
    out = std::numeric_limits<Real>::quiet_NaN();
    return true;
  }
  // Only digits, one point and an exponent: from_chars alone would also take "inf", "nan(...)" and hex forms.
  std::size_t i = 0;
  bool digits = false;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, digits = true;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, digits = true;
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, "." and "e5" don't.
  if (!digits) return false;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    bool expDigits = false;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, expDigits = true;
    if (!expDigits) return false;
  }
  if (i != body.size()) return false;
  // from_chars takes no '+' and no leading '.', so hand it a normalised copy.
  std::string normal;
  normal.reserve(body.size() + 2);
  if (negative) normal.push_back('-');
  if (body.front() == '.') normal.push_back('0');
  normal.append(body);
  Real value{};
  auto [ptr, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // Checked before ec because from_chars also sets ptr past the matched text when the value is out
  // of range, so both outcomes need the whole copy consumed.
  if (ptr != normal.data() + normal.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Overflow reads as infinity, underflow as zero: tell them apart by the decimal magnitude.
    if (DecimalMagnitude(body) > 0)
      value = negative ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
    else
      value = negative ? -Real(0) : Real(0);
  } else if (ec != std::errc()) {
    return false;
  }
  out = value;
  return true;
}

template <class T, class F>
T ParseOrThrow(std::string_view text, F tryParse, const char* what) {
  T value{};
  if (!tryParse(text, value))
    throw std::invalid_argument(std::string("Input string was not in a correct format for ") + what + ": \"" +
                                std::string(text) + "\"");
  return value;
}

// Takes the shortest round-trip digits from to_chars and lays them out again in plain or E
// notation. 123.45 arrives as "1.2345e+02": digits "12345", exp10 2, scale 3, printed as "123" +
// "." + "45".
template <class Real>
std::string RealToString(Real value, int maxPlainDigits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  (void)ec;
  // buf: [-]d[.ddd]e[+-]xx; split into digits and the decimal exponent.
  std::string_view s(buf, static_cast<std::size_t>(end - buf));
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  auto epos = s.find('e');
  std::string digits;
  for (char c : s.substr(0, epos))
    if (c != '.') digits.push_back(c);
  int exp10 = std::stoi(std::string(s.substr(epos + 1)));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  // Zero returns early and keeps its sign, so -0.0 prints "-0".
  if (digits == "0") return out + "0";
  int scale = exp10 + 1;  // digits are 0.d1d2... x 10^scale
  // A number with more significant digits than the limit raises it: the float 16777216 has 8
  // digits and scale 8, so it stays plain, while 1e7f has scale 8 against a limit of 7 and prints
  // "1E+07".
  int maxDigits = std::max(static_cast<int>(digits.size()), maxPlainDigits);
  if (scale > maxDigits || scale < -3) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
    return out + e;
  }
  // 0.0001 has exp10 -4 and scale -3, so three zeros go between "0." and "1"; 1e-5 has scale -4
  // and took the branch above.
  if (scale <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-scale), '0');
    return out + digits;
  }
  if (static_cast<int>(digits.size()) <= scale) {
    out += digits;
    out.append(static_cast<std::size_t>(scale) - digits.size(), '0');
    return out;
  }
  out += digits.substr(0, static_cast<std::size_t>(scale));
  out += '.';
  return out + digits.substr(static_cast<std::size_t>(scale));
}

}  // namespace

bool TryParseInt(std::string_view text, int& out) { return ParseInteger(text, out); }
bool TryParseLong(std::string_view text, std::int64_t& out) { return ParseInteger(text, out); }
bool TryParseFloat(std::string_view text, float& out) { return ParseReal(text, out); }
bool TryParseDouble(std::string_view text, double& out) { return ParseReal(text, out); }

int ParseInt(std::string_view text) {
  return ParseOrThrow<int>(
      text, [](std::string_view t, int& v) { return TryParseInt(t, v); }, "int");
}
std::int64_t ParseLong(std::string_view text) {
  return ParseOrThrow<std::int64_t>(
      text, [](std::string_view t, std::int64_t& v) { return TryParseLong(t, v); }, "long");
}
float ParseFloat(std::string_view text) {
  return ParseOrThrow<float>(
      text, [](std::string_view t, float& v) { return TryParseFloat(t, v); }, "float");
}
double ParseDouble(std::string_view text) {
  return ParseOrThrow<double>(
      text, [](std::string_view t, double& v) { return TryParseDouble(t, v); }, "double");
}

std::string ToString(double value) { return RealToString(value, 15); }
std::string ToString(float value) { return RealToString(value, 7); }
std::string ToString(int value) { return std::to_string(value); }
// long and long long each have an overload so that std::int64_t, which is one or the other
// depending on the platform, matches exactly.
std::string ToString(long value) { return std::to_string(value); }
std::string ToString(long long value) { return std::to_string(value); }
std::string ToString(unsigned value) { return std::to_string(value); }
std::string ToString(unsigned long value) { return std::to_string(value); }
std::string ToString(unsigned long long value) { return std::to_string(value); }

char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLower(c);
  return out;
}
std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToUpper(c);
  return out;
}
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  return true;
}

}  // namespace platform
