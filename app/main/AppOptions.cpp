/*
 * Turns the argument list into checked run settings and supplies the usage text. ParseOptions
 * looks each name up in a table of flags, then in a table of options with values, whose handlers
 * check the value and store it in the result. A handler reports trouble as a non-empty string, and
 * the first one ends the parse. Options read before that stay set, so a caller must look at the
 * error before using them.
 */
#include "app/main/AppOptions.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace app {
namespace {

// Succeeds only when the whole text is one number that fits T. Failure may still change `out`:
// "12x" stores 12 and then returns false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and takes no leading space or plus sign; a value out of range
  // comes back in ec.
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Splits at the first x, so "540x960" gives 540 and 960, while "540x960x2" fails because "960x2"
// is not a number. Both sides may already be overwritten when it returns false.
bool ParseSize(const std::string& text, int& w, int& h) {
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
  return w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

/// "fill=0.8,latency=0.5"; each key at most once, every key known.
std::string ParseAds(const std::string& text, AdOptions& ads) {
  // Without this check an empty value would skip the loop and count as good.
  if (text.empty()) return "--ads needs fill=F,latency=S";
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    auto eq = item.find('=');
    if (eq == std::string::npos) return "--ads: '" + item + "' is not key=value";
    std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    if (key == "fill") {
      double f = 0;
      // from_chars accepts "nan", which would slip past both range comparisons, hence isfinite. An
      // already filled optional marks a repeat, even one from an earlier --ads.
      if (ads.fill || !ParseNumber(value, f) || !std::isfinite(f) || f < 0 || f > 1)
        return "--ads: fill must be given once, a number from 0 to 1";
      ads.fill = f;
    } else if (key == "latency") {
      float l = 0;
      if (ads.latency || !ParseNumber(value, l) || !std::isfinite(l) || l < 0 || l > 60)
        return "--ads: latency must be given once, seconds from 0 to 60";
      ads.latency = l;
    } else {
      return "--ads: unknown key '" + key + "' (fill, latency)";
    }
  }
  return {};
}

}  // namespace

// The handlers and flag pointers refer to the local result, so neither table may outlive this
// call.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  AppOptions& o = result.options;
  using Handler = std::function<std::string(const std::string&)>;
  // Options that take a value.
  const std::map<std::string, Handler> valued = {
      {"--levels",
       [&](const std::string& v) -> std::string {
         if (!ParseNumber(v, o.levels) || o.levels < 1 || o.levels > 100000) return "--levels needs a count from 1";
         return {};
       }},
      {"--seed",
       [&](const std::string& v) -> std::string {
         // A local keeps the seed unset when parsing fails; the unsigned type makes "-1" fail too.
         std::uint32_t s = 0;
         if (!ParseNumber(v, s)) return "--seed needs a whole number from 0 to 4294967295";
         o.seed = s;
         return {};
       }},
      {"--screenshot",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--screenshot needs a folder";
         o.screenshotDir = v;
         return {};
       }},
      {"--size",
       [&](const std::string& v) -> std::string {
         if (!ParseSize(v, o.width, o.height)) return "--size needs WxH, each side 64 to 8192 (e.g. 540x960)";
         return {};
       }},
      {"--profile",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--profile needs a folder";
         o.profile = v;
         return {};
       }},
      {"--ads", [&](const std::string& v) { return ParseAds(v, o.ads); }},
      {"--deeplink",
       [&](const std::string& v) -> std::string {
         if (v.empty() || v.find("://") == std::string::npos) return "--deeplink needs a URL (scheme://...)";
         o.deeplink = v;
         return {};
       }},
  };
  const std::map<std::string, bool*> flags = {{"--help", &o.help},         {"-h", &o.help},
                                              {"--headless", &o.headless}, {"--auto", &o.autoPlay},
                                              {"--tour", &o.tour},         {"--reset-profile", &o.resetProfile}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // Only the first '=' splits, so "--ads=fill=0.8,latency=0.5" keeps "fill=0.8,latency=0.5" as
    // its value. Single-dash names are left whole.
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    if (auto f = flags.find(name); f != flags.end()) {
      if (inlineValue) {
        result.error = name + " takes no value";
        return result;
      }
      *f->second = true;
      continue;
    }
    auto v = valued.find(name);
    if (v == valued.end()) {
      result.error = "unknown option '" + args[i] + "' (see --help)";
      return result;
    }
    // An inline value counts even when empty: "--levels=" reaches its handler as "" and does not
    // consume the next argument.
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        result.error = name + " needs a value (see --help)";
        return result;
      }
      // Taken as it stands, even if it looks like an option, and the index moves on so it is not
      // read again as a name.
      value = args[++i];
    }
    if (auto e = v->second(value); !e.empty()) {
      result.error = e;
      return result;
    }
  }
  // Done after the loop so the order of arguments does not matter. The handler refuses 0, so 0
  // here means --levels was not given.
  if (o.tour) {
    o.autoPlay = true;
    if (o.levels == 0) o.levels = 3;
  }
  return result;
}

// The defaults are written out by hand: a change to the 3 tour levels above or to the frame size
// in AppOptions must be repeated here.
std::string HelpText(const std::string& program) {
  return "Usage: " + program + R"( [options]

Tintora, a colouring game. With a display it opens a window; otherwise use --headless.

Options:
  --headless            no window: render offscreen (or not at all without --screenshot)
  --auto                the scripted player plays the levels
  --levels N            end the run after N levels are complete (exit 0 when they are)
  --tour                with --auto: after the levels (3 unless --levels says), buy a brush in the shop,
                        colour an open gallery, toggle the settings, then end (implies --auto)
  --seed S              seed of the scripted player and the simulated ad networks
  --screenshot DIR      write a PNG at each screen change and at each level end into DIR
  --size WxH            design size of the frame (default 540x960)
  --profile DIR         the user data folder: saved game, journals, remote_config.json
                        (default $XDG_DATA_HOME/tintora, else ~/.local/share/tintora)
  --reset-profile       delete the saved game and journals of the profile before starting
  --ads fill=F,latency=S
                        simulated ad networks: fill rate 0..1, load latency in seconds
  --deeplink URL        open the game as if through this link
  -h, --help            show this text

Exit status: 0 when the run ended as asked, 1 when it did not, 2 for a bad command line or profile.
)";
}

}  // namespace app
