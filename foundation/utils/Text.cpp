/*
 * Looks up country codes through fixed tables, works out the device's language, reads the wall
 * clock and rewrites names in snake case. A country lookup takes two steps, from language name to
 * code by shared index and from code to country by adjacent pairs, so the order of the tables is
 * part of the logic. The device path asks a replaceable source, or the locale variables when none
 * is set, and feeds the name it gets into that same lookup. A mutex guards the source.
 */
#include "foundation/utils/Text.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/core/Invariant.h"

namespace foundation {

// Entries are read two at a time, so adding or dropping a single string would shift every later
// pair. The list is built on the first call and lives until the program ends, which keeps the
// returned reference valid.
const std::vector<std::string>& RegionHelper::ListCountryCode() {
  static const std::vector<std::string> list{
      "af", "za", "ar", "sa", "be", "by", "bg", "bg", "bs", "ba", "ca", "es", "cs", "cz", "da", "dk", "de", "de",
      "el", "gr", "en", "us", "es", "es", "et", "ee", "eu", "es", "fa", "ir", "fi", "fi", "fr", "fr", "gl", "es",
      "he", "il", "hi", "in", "hr", "hr", "id", "id", "is", "is", "it", "it", "ja", "jp", "ka", "ge", "km", "kh",
      "kn", "in", "ko", "kr", "lo", "la", "lt", "lt", "mi", "nz", "ml", "in", "ms", "my", "nl", "nl", "nn", "no",
      "no", "no", "ph", "ph", "pt", "pt", "ro", "ro", "ru", "ru", "sk", "sk", "sl", "si", "so", "so", "sq", "al",
      "sv", "se", "ta", "in", "th", "th", "tr", "tr", "uk", "ua", "vi", "vn", "zh", "cn",
  };
  return list;
}

// Position ties each name to its code: "french" and "fr" both sit at index 46. An insertion here
// needs one at the same place in ListLangCode, or every later name gets another language's code.
// The order also decides which name wins when a search text occurs in several.
const std::vector<std::string>& RegionHelper::ListLang() {
  static const std::vector<std::string> list{
      "abkhaz",
      "afar",
      "afrikaans",
      "akan",
      "albanian",
      "amharic",
      "arabic",
      "aragonese",
      "armenian",
      "assamese",
      "avaric",
      "avestan",
      "aymara",
      "azerbaijani",
      "bambara",
      "bashkir",
      "basque",
      "belarusian",
      "bengali",
      "bihari",
      "bislama",
      "bosnian",
      "breton",
      "bulgarian",
      "burmese",
      "catalan; valencian",
      "chamorro",
      "chechen",
      "chichewa;",
      "chinese",
      "chuvash",
      "cornish",
      "corsican",
      "cree",
      "serbocroatian",
      "czech",
      "danish",
      "divehi",
      "dutch",
      "english",
      "esperanto",
      "estonian",
      "ewe",
      "faroese",
      "fijian",
      "finnish",
      "french",
      "fula",
      "galician",
      "georgian",
      "german",
      "greek",
      "guarani",
      "gujarati",
      "haitian",
      "hausa",
      "hebrew",
      "herero",
      "hindi",
      "hiri motu",
      "hungarian",
      "interlingua",
      "indonesian",
      "interlingue",
      "irish",
      "igbo",
      "inupiaq",
      "ido",
      "icelandic",
      "italian",
      "inuktitut",
      "japanese",
      "javanese",
      "kalaallisut",
      "kannada",
      "kanuri",
      "kashmiri",
      "kazakh",
      "khmer",
      "kikuyu",
      "kinyarwanda",
      "kirghiz",
      "komi",
      "kongo",
      "korean",
      "kurdish",
      "kwanyama",
      "latin",
      "luxembourgish",
      "luganda",
      "limburgish",
      "lingala",
      "lao",
      "lithuanian",
      "luba-katanga",
      "latvian",
      "manx",
      "macedonian",
      "malagasy",
      "malay",
      "malayalam",
      "maltese",
      "mäori",
      "marathi",
      "marshallese",
      "mongolian",
      "nauru",
      "navajo",
      "norwegian",
      "north ndebele",
      "nepali",
      "ndonga",
      "norwegian nynorsk",
      "norwegian",
      "nuosu",
      "south ndebele",
      "occitan",
      "ojibwe",
      "church slavic",
      "oromo",
      "oriya",
      "ossetian",
      "panjabi",
      "päli",
      "persian",
      "polish",
      "pashto",
      "portuguese",
      "quechua",
      "romansh",
      "kirundi",
      "romanian",
      "russian",
      "sanskrit",
      "sardinian",
      "sindhi",
      "northern sami",
      "samoan",
      "sango",
      "serbian",
      "scottish gaelic",
      "shona",
      "sinhala",
      "slovak",
      "slovenian",
      "somali",
      "southern sotho",
      "spanish",
      "sundanese",
      "swahili",
      "swati",
      "swedish",
      "tamil",
      "telugu",
      "tajik",
      "thai",
      "tigrinya",
      "tibetan standard",
      "turkmen",
      "tagalog",
      "tswana",
      "tonga",
      "turkish",
      "tsonga",
      "tatar",
      "twi",
      "tahitian",
      "uighur",
      "ukrainian",
      "urdu",
      "uzbek",
      "venda",
      "vietnamese",
      "volapã¼k",
      "walloon",
      "welsh",
      "wolof",
      "western frisian",
      "xhosa",
      "yiddish",
      "yoruba",
      "zhuang, chuang",
  };
  return list;
}

const std::vector<std::string>& RegionHelper::ListLangCode() {
  static const std::vector<std::string> list{
      "ab", "aa", "af", "ak", "sq", "am", "ar", "an", "hy", "as", "av", "ae", "ay", "az", "bm", "ba", "eu", "be", "bn",
      "bh", "bi", "bs", "br", "bg", "my", "ca", "ch", "ce", "ny", "zh", "cv", "kw", "co", "cr", "hr", "cs", "da", "dv",
      "nl", "en", "eo", "et", "ee", "fo", "fj", "fi", "fr", "ff", "gl", "ka", "de", "el", "gn", "gu", "ht", "ha", "he",
      "hz", "hi", "ho", "hu", "ia", "id", "ie", "ga", "ig", "ik", "io", "is", "it", "iu", "ja", "jv", "kl", "kn", "kr",
      "ks", "kk", "km", "ki", "rw", "ky", "kv", "kg", "ko", "ku", "kj", "la", "lb", "lg", "li", "ln", "lo", "lt", "lu",
      "lv", "gv", "mk", "mg", "ms", "ml", "mt", "mi", "mr", "mh", "mn", "na", "nv", "nb", "nd", "ne", "ng", "nn", "no",
      "ii", "nr", "oc", "oj", "cu", "om", "or", "os", "pa", "pi", "fa", "pl", "ps", "pt", "qu", "rm", "rn", "ro", "ru",
      "sa", "sc", "sd", "se", "sm", "sg", "sr", "gd", "sn", "si", "sk", "sl", "so", "st", "es", "su", "sw", "ss", "sv",
      "ta", "te", "tg", "th", "ti", "bo", "tk", "tl", "tn", "to", "tr", "ts", "tt", "tw", "ty", "ug", "uk", "ur", "uz",
      "ve", "vi", "vo", "wa", "cy", "wo", "fy", "xh", "yi", "yo", "za",
  };
  return list;
}

const std::vector<std::string>& RegionHelper::ListEUCountryCode() {
  static const std::vector<std::string> list{"at", "be", "bg", "hr", "cy", "cz", "dk", "ee", "fi",
                                             "fr", "de", "gr", "hu", "ie", "it", "lv", "lt", "lu",
                                             "mt", "nl", "pl", "pt", "ro", "sk", "si", "es", "se"};
  return list;
}

// Holds just the EEA countries outside the EU, so a test for the whole EEA has to look in
// ListEUCountryCode as well.
const std::vector<std::string>& RegionHelper::ListEEACountryCode() {
  static const std::vector<std::string> list{"no", "is", "li"};
  return list;
}

// For example "French" is lowered, found at index 46, turned into "fr" and paired with "fr";
// "Unknown" is in no name, so the code stays "en" and the result is "us". An empty text is found
// in the first name, whose code "ab" has no pair, and so also ends as "us".
std::string RegionHelper::GetCountryCodeByLang(std::string_view lang) {
  const std::string lowered = platform::ToLower(lang);
  const auto& names = ListLang();
  const auto& codes = ListLangCode();
  std::string code = "en";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].find(lowered) != std::string::npos) {
      code = codes[i];
      break;
    }
  }
  const auto& countries = ListCountryCode();
  for (std::size_t i = 0; i + 1 < countries.size(); i += 2)
    if (countries[i] == code) return countries[i + 1];
  return "us";
}

namespace {

std::mutex gLanguageMutex;
std::function<std::string()> gLanguageSource;

// The English name of the locale's language as one capitalised word ("fr_FR.UTF-8" -> "French").
std::string LanguageFromLocale() {
  // The first variable with a non-empty value wins, in POSIX order, so LC_ALL overrides the
  // others.
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string locale;
  for (const char* v : vars) {
    const char* value = std::getenv(v);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // Cuts at the first separator; without one, find_first_of gives npos and the whole text is kept.
  std::string code = platform::ToLower(locale.substr(0, locale.find_first_of("_.@-")));
  // Turns away "C", "POSIX", three-letter codes and the empty text left when no variable is set.
  if (code.size() != 2) return "Unknown";
  const auto& names = RegionHelper::ListLang();
  const auto& codes = RegionHelper::ListLangCode();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != code) continue;
    std::string name;
    bool upper = true;
    for (char c : names[i]) {
      // Separators are dropped and the next letter is raised, so "catalan; valencian" becomes
      // "CatalanValencian"; a hyphen is not one of them, so "luba-katanga" becomes "Luba-katanga".
      if (c == ' ' || c == ';' || c == ',') {
        upper = true;
        continue;
      }
      name += upper ? platform::ToUpper(c) : c;
      upper = false;
    }
    return name;
  }
  return "Unknown";
}

}  // namespace

// Passing an empty function brings back the locale fallback. A SystemLanguage call already under
// way may still run the old source after this returns, so what that source captured must live on.
void RegionHelper::SetSystemLanguageSource(std::function<std::string()> source) {
  std::lock_guard lock(gLanguageMutex);
  gLanguageSource = std::move(source);
}

std::string RegionHelper::SystemLanguage() {
  std::function<std::string()> source;
  {
    std::lock_guard lock(gLanguageMutex);
    // Copied under the lock and called outside it, so a slow source blocks nobody and one that
    // calls back into these methods cannot deadlock on the mutex.
    source = gLanguageSource;
  }
  return source ? source() : LanguageFromLocale();
}

std::string RegionHelper::GetCountryCodeByDeviceLang() { return GetCountryCodeByLang(SystemLanguage()); }

double TimeUtils::LocalMilliSeconds() {
  using namespace std::chrono;
  // The system clock follows adjustments of the device's time, so the difference between two
  // readings can even be negative.
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

std::string StringExtension::ToSnakeCase(std::string_view str) {
  std::string out;
  out.reserve(str.size() + str.size() / 2);
  for (std::size_t i = 0; i < str.size(); ++i) {
    const char c = str[i];
    // Each character is tested by itself, so a digit gets no underscore ("Level2Start" gives
    // "level2_start") and one already there is doubled ("Level_Start" gives "level__start").
    if (i > 0 && c >= 'A' && c <= 'Z') out += '_';
    out += c;
  }
  return platform::ToLower(out);
}

}  // namespace foundation
