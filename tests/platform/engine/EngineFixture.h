/*
 * Collects lifecycle callbacks as lines of text in one journal, so a test can compare what ran and
 * in which order. Probe appends to the journal, EngineTest empties it before and after each test,
 * and TakeJournal hands the lines over and leaves the journal empty for the next phase.
 */
#pragma once
// Shared fixture: a clean engine per test and a probe behaviour that records its callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

/// Records "<callback> <object name>" for every lifecycle callback.
class Probe : public platform::Behaviour {
 public:
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&)> onAwake;
  std::string label;  // read from templates

 protected:
  void Note(const char* what) { Journal().push_back(std::string(what) + " " + name()); }
  void Awake() override {
    // Noted before the hook runs, so lines the hook causes come after it.
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Unfocus"); }
  void OnApplicationQuit() override { Note("Quit"); }
};

class EngineTest : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Journal().clear();
  }
  // Clears last, so callbacks fired while the engine is torn down do not stay in the journal.
  void TearDown() override {
    EngineFixture::TearDown();
    Journal().clear();
  }
  static std::vector<std::string> TakeJournal() {
    auto j = Journal();
    Journal().clear();
    return j;
  }
  /// Journal lines that start with `prefix`.
  static std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    // rfind with start 0 can match only at the very beginning, which makes it a prefix test.
    for (auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  // Compares whole lines, unlike Only.
  static int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

}  // namespace enginetest
