#pragma once
// Switches the C and C++ global locales for one test. When none of the wanted locales is installed, builds
// one with localedef into a temporary folder (LOCPATH), so locale tests run on bare machines too.

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <locale>
#include <stdexcept>
#include <string>

namespace testsupport {

class ScopedLocale {
 public:
  /// `names`: locale names to try in order; `source`: the localedef input (e.g. "tr_TR") used to build
  /// "<source>.UTF-8" when none of them exists.
  ScopedLocale(std::initializer_list<const char*> names, const char* source) {
    previousC_ = std::setlocale(LC_ALL, nullptr);
    for (const char* name : names)
      if (TrySet(name)) return;
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("tintora-locale-" + std::string(source) + "-" + std::to_string(::getpid())))
                          .string();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    dir_ = dir;
    std::string built = std::string(source) + ".UTF-8";
    std::string cmd = "localedef -i " + std::string(source) + " -f UTF-8 '" + dir + "/" + built + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) {
      ::setenv("LOCPATH", dir.c_str(), 1);
      TrySet(built.c_str());
    }
  }
  ~ScopedLocale() {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, previousC_.c_str());
    if (!dir_.empty()) {
      ::unsetenv("LOCPATH");
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  /// Empty when no locale could be set; the test should skip then.
  const std::string& Name() const { return name_; }
  bool Active() const { return !name_.empty(); }

 private:
  bool TrySet(const char* name) {
    try {
      std::locale::global(std::locale(name));
    } catch (const std::runtime_error&) {
      return false;
    }
    if (!std::setlocale(LC_ALL, name)) {
      std::locale::global(std::locale::classic());
      return false;
    }
    name_ = name;
    return true;
  }

  std::string previousC_;
  std::string name_;
  std::string dir_;
};

}  // namespace testsupport
