#pragma once
/// Composite formatting of .NET format strings: Format("{0} of {1}", a, b).
/// Items: "{index[,alignment][:spec]}"; "{{" and "}}" are literal braces. Numbers take the standard specs
/// D, X/x, F, N, E, G, P (with optional precision) and custom patterns ("0.0", "#,##0", "00", "#.##", "0%").
/// Everything is culture-invariant; booleans print "True"/"False". A malformed format or an index out of
/// range throws FormatException; content text is never handed to printf.

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

class FormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
concept HasToStringMember = requires(const T& v) {
  { v.ToString() } -> std::convertible_to<std::string>;
};

/// One argument of a composite format, kept by value.
class FormatArg {
 public:
  enum class Kind { Bool, Signed, Unsigned, Float, Double, Char, String };

  FormatArg(bool v) : kind_(Kind::Bool), u_(v ? 1 : 0) {}
  FormatArg(char v) : kind_(Kind::Char), text_(1, v) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v) : bits_(static_cast<int>(sizeof(T) * 8)) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      i_ = v;
    } else {
      kind_ = Kind::Unsigned;
      u_ = v;
    }
  }
  FormatArg(float v) : kind_(Kind::Float), d_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(const char* v) : kind_(Kind::String), text_(v ? v : "") {}
  FormatArg(std::string_view v) : kind_(Kind::String), text_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::String), text_(v) {}
  template <HasToStringMember T>
  FormatArg(const T& v) : kind_(Kind::String), text_(v.ToString()) {}

  Kind kind() const { return kind_; }
  std::int64_t AsSigned() const { return i_; }
  std::uint64_t AsUnsigned() const { return u_; }
  double AsDouble() const { return d_; }
  const std::string& AsText() const { return text_; }
  /// Width in bits of the integer type (for X of negative numbers).
  int Bits() const { return bits_; }

 private:
  Kind kind_ = Kind::String;
  std::int64_t i_ = 0;
  std::uint64_t u_ = 0;
  double d_ = 0;
  std::string text_;
  int bits_ = 64;
};

/// Renders `format` with `args`; throws FormatException on a malformed format or an index out of range.
std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatArgs(format, std::span<const FormatArg>(list.data(), list.size()));
}

/// One value with a format spec, as `value.ToString(spec)` does ("X2", "0.00", "N0"); empty spec = default text.
std::string FormatValue(const FormatArg& value, std::string_view spec = {});

}  // namespace platform
