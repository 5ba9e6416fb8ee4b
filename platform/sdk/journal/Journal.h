#pragma once
/// The readable record every outside-service simulator keeps of what it was asked: in memory for tests, and,
/// once a file is set, appended as one JSON line per call by a writer thread, so the caller never waits on disk.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace platform::sdk {

struct JournalEntry {
  std::string call;
  nlohmann::json args;
};

class Journal {
 public:
  explicit Journal(std::string service, std::size_t memoryCapacity = 10000);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  const std::string& Service() const { return service_; }

  /// Keeps the call in memory (the oldest entries go past the capacity) and queues its line for the file.
  void Record(std::string call, nlohmann::json args = nlohmann::json::object());

  std::vector<JournalEntry> Entries() const;
  /// The call names, oldest first.
  std::vector<std::string> Calls() const;
  void Clear();

  /// Appends every later call to `path` ("{"call":..,"args":..}" per line). A file that cannot be opened or
  /// written logs one error line; the calls stay in memory and the caller goes on.
  void WriteTo(const std::filesystem::path& path);
  /// Stops writing to the file (after writing what is queued).
  void StopWriting();
  /// Waits until every queued line has reached the file (or failed).
  void Flush();
  /// Lines lost because the file could not be written.
  std::size_t DroppedLines() const;

  /// `<user data folder>/<fileName>`, the folder the preference store lives in.
  static std::filesystem::path InUserDataFolder(const std::string& fileName);

  /// Queued lines that wake the writer at once; fewer wait for its next round (at most 20 ms).
  static constexpr std::size_t kWakeBatch = 512;

 private:
  void WriterLoop();

  std::string service_;
  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<std::shared_ptr<const JournalEntry>> entries_;

  std::mutex fileMutex_;
  std::condition_variable wake_, drained_;
  // Serialised on the writer thread, so the caller pays only for building the entry.
  std::vector<std::shared_ptr<const JournalEntry>> queued_;
  bool writing_ = false, stop_ = false, busy_ = false, failedOnce_ = false, flushRequested_ = false;
  std::size_t dropped_ = 0;
  std::filesystem::path path_;
  std::thread writer_;
};

}  // namespace platform::sdk
