#pragma once
/// A fixed set of worker threads, and ParallelFor over an index range in batches.

#include <condition_variable>
#include <coroutine>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

class WorkerPool {
 public:
  /// `threadCount` 0 means std::thread::hardware_concurrency() (at least 1).
  explicit WorkerPool(int threadCount = 0);
  /// Joins the threads; jobs not started yet are dropped (coroutines waiting in them are destroyed).
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// The pool behind SwitchToThreadPool and the free ParallelFor; made on first use.
  static WorkerPool& Shared();
  /// True on a thread of any WorkerPool.
  static bool IsWorkerThread();

  int ThreadCount() const { return static_cast<int>(threads_.size()); }

  /// Runs `job` on a worker. A throwing job is logged as an exception line.
  void Post(std::function<void()> job);
  /// Resumes `handle` on a worker.
  void PostResume(std::coroutine_handle<> handle);

  /// Calls `batch(first, last)` for the consecutive batches [first, last) of `batchSize` indices covering
  /// [begin, end). The calling thread runs batches too and returns when all are done; the first exception
  /// of a batch is rethrown here (batches not started by then are skipped).
  void ParallelForBatches(int begin, int end, int batchSize, const std::function<void(int, int)>& batch);

  /// Calls `fn(i)` for every i in [begin, end) in batches of `batchSize`; returns when all are done.
  template <class Fn>
  void ParallelFor(int begin, int end, int batchSize, Fn&& fn) {
    ParallelForBatches(begin, end, batchSize, [&fn](int first, int last) {
      for (int i = first; i < last; ++i) fn(i);
    });
  }

 private:
  struct Job {
    std::function<void()> fn;
    std::coroutine_handle<> handle;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

/// ParallelFor on WorkerPool::Shared().
template <class Fn>
void ParallelFor(int begin, int end, int batchSize, Fn&& fn) {
  WorkerPool::Shared().ParallelFor(begin, end, batchSize, std::forward<Fn>(fn));
}

}  // namespace platform
