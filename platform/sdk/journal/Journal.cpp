#include "platform/sdk/journal/Journal.h"

#include <fstream>

#include "platform/core/Console.h"
#include "platform/data/PreferenceStore.h"

namespace platform::sdk {

Journal::Journal(std::string service, std::size_t memoryCapacity)
    : service_(std::move(service)), capacity_(memoryCapacity == 0 ? 1 : memoryCapacity) {}

Journal::~Journal() { StopWriting(); }

void Journal::Record(std::string call, nlohmann::json args) {
  bool toFile = false;
  {
    std::lock_guard lock(fileMutex_);
    toFile = writing_;
  }
  if (toFile) {
    nlohmann::json line{{"call", call}, {"args", args}};
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    {
      std::lock_guard lock(fileMutex_);
      queued_.push_back(std::move(text));
    }
    wake_.notify_one();
  }
  std::lock_guard lock(mutex_);
  if (entries_.size() >= capacity_) entries_.pop_front();
  entries_.push_back({std::move(call), std::move(args)});
}

std::vector<JournalEntry> Journal::Entries() const {
  std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

std::vector<std::string> Journal::Calls() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.call);
  return out;
}

void Journal::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

void Journal::WriteTo(const std::filesystem::path& path) {
  StopWriting();
  std::lock_guard lock(fileMutex_);
  path_ = path;
  writing_ = true;
  stop_ = false;
  failedOnce_ = false;
  writer_ = std::thread([this] { WriterLoop(); });
}

void Journal::StopWriting() {
  {
    std::lock_guard lock(fileMutex_);
    if (!writer_.joinable()) return;
    stop_ = true;
  }
  wake_.notify_one();
  writer_.join();
  std::lock_guard lock(fileMutex_);
  writing_ = false;
}

void Journal::Flush() {
  std::unique_lock lock(fileMutex_);
  drained_.wait(lock, [this] { return (queued_.empty() && !busy_) || !writer_.joinable(); });
}

std::size_t Journal::DroppedLines() const {
  std::lock_guard lock(const_cast<std::mutex&>(fileMutex_));
  return dropped_;
}

void Journal::WriterLoop() {
  std::ofstream out;
  std::vector<std::string> batch;
  for (;;) {
    std::filesystem::path path;
    {
      std::unique_lock lock(fileMutex_);
      wake_.wait(lock, [this] { return stop_ || !queued_.empty(); });
      if (queued_.empty() && stop_) {
        drained_.notify_all();
        return;
      }
      batch.swap(queued_);
      busy_ = true;
      path = path_;
    }
    if (!out.is_open()) {
      std::error_code ec;
      if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
      out.open(path, std::ios::app);
    }
    bool ok = out.is_open();
    if (ok) {
      for (const auto& line : batch) out << line << '\n';
      out.flush();
      ok = static_cast<bool>(out);
      if (!ok) out.close();
    }
    {
      std::lock_guard lock(fileMutex_);
      if (!ok) {
        dropped_ += batch.size();
        if (!failedOnce_) {
          failedOnce_ = true;
          Console::LogError("Journal " + service_ + ": cannot write " + path.string() + "; calls are kept in memory only");
        }
      }
      busy_ = false;
    }
    batch.clear();
    drained_.notify_all();
  }
}

std::filesystem::path Journal::InUserDataFolder(const std::string& fileName) {
  return DefaultPreferenceStorePath().parent_path() / fileName;
}

}  // namespace platform::sdk
