/*
 * Runs queued callbacks and coroutine resumes on a fixed set of threads, and splits index ranges
 * into batches. Post and PostResume push a job under mutex_ and wake one worker; Run pops jobs
 * from the front and runs them with the lock released. ParallelForBatches posts helpers to that
 * queue, works alongside them and waits on a context they share.
 */
#include "platform/async/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

#include "platform/core/Console.h"

namespace platform {
namespace {

thread_local bool t_isWorker = false;

// Call it only inside a catch block: the bare throw rethrows the exception being handled, and with
// none it ends the program.
void LogJobFailure() {
  try {
    throw;
  } catch (const std::exception& e) {
    Console::LogException(e.what());
  } catch (...) {
    Console::LogException("Unknown exception in a worker job");
  }
}

}  // namespace

WorkerPool::WorkerPool(int threadCount) {
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  if (threadCount <= 0) threadCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads_.reserve(static_cast<std::size_t>(threadCount));
  for (int i = 0; i < threadCount; ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
  for (auto& j : dropped)
    if (j.handle) j.handle.destroy();
}

WorkerPool& WorkerPool::Shared() {
  static WorkerPool pool;
  return pool;
}

bool WorkerPool::IsWorkerThread() { return t_isWorker; }

void WorkerPool::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{std::move(job), {}});
  }
  wake_.notify_one();
}

void WorkerPool::PostResume(std::coroutine_handle<> handle) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{nullptr, handle});
  }
  wake_.notify_one();
}

void WorkerPool::Run() {
  t_isWorker = true;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Tested before the queue is read, so a stopping worker takes no further job.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    if (job.handle) {
      job.handle.resume();
    } else if (job.fn) {
      try {
        job.fn();
      } catch (...) {
        LogJobFailure();
      }
    }
  }
}

void WorkerPool::ParallelForBatches(int begin, int end, int batchSize, const std::function<void(int, int)>& batch) {
  if (end <= begin) return;
  if (batchSize < 1) batchSize = 1;
  // Rounds up, in long long so that a wide range cannot overflow int: 0 to 10 in fours gives 13 /
  // 4 = 3 batches, the last being [8, 10).
  const long long count = (static_cast<long long>(end) - begin + batchSize - 1) / batchSize;

  // Shared with helper jobs that may start after this call has returned; they then find no batch left.
  struct Context {
    std::atomic<long long> next{0};
    long long done = 0;
    long long count = 0;
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex mutex;
    std::condition_variable finished;
    const std::function<void(int, int)>* batch = nullptr;
    int begin = 0, end = 0, size = 0;

    /// Runs batches until none is left; the batch function is only touched while a batch is unclaimed.
    void Work() {
      for (;;) {
        long long b = next.fetch_add(1);
        if (b >= count) return;
        // After a failure the remaining batches are still claimed and counted, only not run;
        // otherwise done would never reach count and the caller would wait forever.
        if (!failed) {
          int first = begin + static_cast<int>(b * size);
          int last = static_cast<int>(std::min<long long>(end, static_cast<long long>(first) + size));
          try {
            (*batch)(first, last);
          } catch (...) {
            std::lock_guard lock(mutex);
            if (!error) error = std::current_exception();
            failed = true;
          }
        }
        std::lock_guard lock(mutex);
        if (++done == count) finished.notify_all();
      }
    }
  };
  auto ctx = std::make_shared<Context>();
  ctx->count = count;
  ctx->batch = &batch;
  ctx->begin = begin;
  ctx->end = end;
  ctx->size = batchSize;

  // The caller takes batches too, so 3 batches need at most 2 helpers, and a single batch needs
  // none.
  long long helpers = std::min<long long>(count - 1, ThreadCount());
  for (long long i = 0; i < helpers; ++i) Post([ctx] { ctx->Work(); });
  ctx->Work();
  {
    std::unique_lock lock(ctx->mutex);
    ctx->finished.wait(lock, [&] { return ctx->done == ctx->count; });
  }
  if (ctx->error) std::rethrow_exception(ctx->error);
}

}  // namespace platform
