#pragma once
/// Region, time and text conventions: country codes from language names, UTC milliseconds since the
/// epoch, and the snake_case names analytics sends.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class RegionHelper {
 public:
  /// Language code at even index, its country code at the next one.
  static const std::vector<std::string>& ListCountryCode();
  /// Lower-case English language names; `ListLangCode` holds the code at the same index.
  static const std::vector<std::string>& ListLang();
  static const std::vector<std::string>& ListLangCode();
  static const std::vector<std::string>& ListEUCountryCode();
  static const std::vector<std::string>& ListEEACountryCode();

  /// A two-letter lower-case country code: the first language name containing `lang` (lowered), its code,
  /// then that code's country; "en" when no name contains it, "us" when the code has no country.
  static std::string GetCountryCodeByLang(std::string_view lang);
  /// `GetCountryCodeByLang` of the device's system language (its English name as one word: "English",
  /// "SerboCroatian", "ChineseSimplified", "Unknown").
  static std::string GetCountryCodeByDeviceLang();

  /// Where the device's system language comes from; by default the process locale settings
  /// (LC_ALL, LC_MESSAGES, LANG), mapped to the English name of their language code.
  static void SetSystemLanguageSource(std::function<std::string()> source);
  static std::string SystemLanguage();
};

class TimeUtils {
 public:
  /// Milliseconds from 1970-01-01 00:00:00 UTC to now (fractions included); independent of the time zone.
  static double LocalMilliSeconds();
};

class StringExtension {
 public:
  /// An underscore before every upper-case letter but the first character, then everything lower case
  /// (ASCII rules, whatever the locale): "LevelStart" -> "level_start", "ABTest" -> "a_b_test".
  static std::string ToSnakeCase(std::string_view str);
};

}  // namespace foundation
