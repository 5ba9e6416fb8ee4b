/*
 * Keeps recent calls in a bounded deque and, after WriteTo, also hands them to a writer thread
 * that appends them to a file. mutex_ guards the deque, fileMutex_ the queue, flags and path; no
 * method holds both. Record queues an entry, WriterLoop swaps out the whole queue and writes it
 * unlocked, and Flush and StopWriting wait for that to finish.
 */
#include "platform/sdk/journal/Journal.h"

#include <fstream>

#include "platform/core/Console.h"
#include "platform/data/PreferenceStore.h"

namespace platform::sdk {

// A capacity of 0 becomes 1, because Record would otherwise call pop_front on an empty deque.
Journal::Journal(std::string service, std::size_t memoryCapacity)
    : service_(std::move(service)), capacity_(memoryCapacity == 0 ? 1 : memoryCapacity) {}

// Joins the writer, since destroying a joinable std::thread ends the program.
Journal::~Journal() { StopWriting(); }

void Journal::Record(std::string call, nlohmann::json args) {
  bool toFile = false;
  {
    std::lock_guard lock(fileMutex_);
    toFile = writing_;
  }
  // Shared by queue and deque without a second copy; being const, it can be read by the writer
  // while Entries copies it.
  auto entry = std::make_shared<const JournalEntry>(JournalEntry{std::move(call), std::move(args)});
  if (toFile) {
    bool wake;
    {
      std::lock_guard lock(fileMutex_);
      queued_.push_back(entry);
      // The writer also wakes on its own every few milliseconds; waking it per line would cost a system call.
      wake = queued_.size() == kWakeBatch;
    }
    if (wake) wake_.notify_one();
  }
  std::lock_guard lock(mutex_);
  if (entries_.size() >= capacity_) entries_.pop_front();
  entries_.push_back(std::move(entry));
}

std::vector<JournalEntry> Journal::Entries() const {
  std::lock_guard lock(mutex_);
  std::vector<JournalEntry> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(*e);
  return out;
}

std::vector<std::string> Journal::Calls() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e->call);
  return out;
}

void Journal::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

void Journal::WriteTo(const std::filesystem::path& path) {
  // Runs before the lock is taken, as StopWriting locks fileMutex_ itself. It also lets lines
  // queued for the old path reach it before path_ changes.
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
  // Joined unlocked, because the writer needs fileMutex_ to drain the queue and leave.
  writer_.join();
  std::lock_guard lock(fileMutex_);
  writing_ = false;
}

void Journal::Flush() {
  {
    std::lock_guard lock(fileMutex_);
    flushRequested_ = true;
  }
  wake_.notify_one();
  std::unique_lock lock(fileMutex_);
  // busy_ covers a batch already swapped out: the queue is empty then, but its lines are not yet
  // written.
  drained_.wait(lock, [this] { return (queued_.empty() && !busy_) || !writer_.joinable(); });
}

std::size_t Journal::DroppedLines() const {
  std::lock_guard lock(const_cast<std::mutex&>(fileMutex_));
  return dropped_;
}

void Journal::WriterLoop() {
  std::ofstream out;
  std::vector<std::shared_ptr<const JournalEntry>> batch;
  std::string text;
  for (;;) {
    std::filesystem::path path;
    {
      std::unique_lock lock(fileMutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(20),
                     [this] { return stop_ || flushRequested_ || queued_.size() >= kWakeBatch; });
      flushRequested_ = false;
      // Stopping is honoured only with an empty queue, so queued lines are written first.
      if (queued_.empty()) {
        drained_.notify_all();
        if (stop_) return;
        continue;
      }
      batch.swap(queued_);
      busy_ = true;
      path = path_;
    }
    // Also true after a failed batch, so the next batch tries to open the file again.
    if (!out.is_open()) {
      std::error_code ec;
      if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
      out.open(path, std::ios::app);
    }
    bool ok = out.is_open();
    if (ok) {
      for (const auto& entry : batch) {
        text = "{\"call\":";
        // Invalid UTF-8 is replaced instead of throwing; an exception leaving this thread would
        // end the program.
        text += nlohmann::json(entry->call).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text += ",\"args\":";
        text += entry->args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text += "}\n";
        out << text;
      }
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
          Console::LogError("Journal " + service_ + ": cannot write " + path.string() +
                            "; calls are kept in memory only");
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
