#pragma once
/// Culture-invariant number parsing and printing, and ASCII-only case mapping.
/// Nothing here reads the C or C++ global locale: "1.5" is one and a half on every machine.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Integers: optional surrounding ASCII white space, an optional sign, decimal digits; nothing else, no overflow.
[[nodiscard]] bool TryParseInt(std::string_view text, int& out);
[[nodiscard]] bool TryParseLong(std::string_view text, std::int64_t& out);
/// Reals: optional white space and sign, digits with an optional '.', an optional exponent; also "NaN",
/// "Infinity" and "-Infinity" (any case). No thousands separators. Values beyond the range give +-infinity.
[[nodiscard]] bool TryParseFloat(std::string_view text, float& out);
[[nodiscard]] bool TryParseDouble(std::string_view text, double& out);

/// The same, throwing std::invalid_argument naming the text when it does not parse.
int ParseInt(std::string_view text);
std::int64_t ParseLong(std::string_view text);
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);

/// Shortest text that reads back to the same value, written the .NET way: 0.1 -> "0.1", 1 -> "1",
/// 1e15 -> "1E+15", 1e-5 -> "1E-05", "NaN", "Infinity", "-Infinity".
std::string ToString(double value);
std::string ToString(float value);
std::string ToString(int value);
std::string ToString(long value);
std::string ToString(long long value);
std::string ToString(unsigned value);
std::string ToString(unsigned long value);
std::string ToString(unsigned long long value);

/// ASCII-only case mapping: bytes outside A-Z / a-z (UTF-8 sequences included) are kept.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
char ToLower(char c);
char ToUpper(char c);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace platform
