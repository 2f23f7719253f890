#include "workers.h"

#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Cli {

namespace {

// The bookkeeping of one inOrder call, shared with the pool's threads. A
// helper that the pool starts only after the call ended finds it stopped and
// leaves at once, so the state outlives the call while helpers still hold it.
struct Run
{
    std::mutex mutex;
    // Helpers wait here for an index to start, the caller for the result it
    // takes next: each is woken only by what it waits for, not by every
    // finished piece, which matters when thousands of small pieces pass.
    std::condition_variable workAvailable;
    std::condition_variable resultReady;
    int count = 0;
    int window = 0;
    int next = 0;  // the next index to hand out
    int taken = 0; // the next index to take back
    int busyHelpers = 0;
    bool stopped = false;
    std::vector<char> ready;
    const std::function<void(int)> *compute = nullptr;

    // The next index may start while its slot is free, that is while fewer
    // than `window` results wait ahead of the one to take next.
    bool canStart() const { return next < count && next < taken + window; }

    void finished(int index)
    {
        ready[std::size_t(index % window)] = 1;
        if (index == taken)
            resultReady.notify_one();
    }

    void help()
    {
        std::unique_lock lock(mutex);
        while (!stopped && next < count) {
            if (!canStart()) {
                workAvailable.wait(lock);
                continue;
            }
            const int index = next++;
            ++busyHelpers;
            lock.unlock();
            (*compute)(index);
            lock.lock();
            --busyHelpers;
            finished(index);
            if (stopped && busyHelpers == 0)
                resultReady.notify_one();
        }
    }
};

} // namespace

// Threads per job: a file written over another (an import's STI file, a
// manifest) waits for the disk's sync without using its core, so a second
// thread per core keeps it busy meanwhile; more threads only fought over the
// cores when thousands of small pictures passed.
constexpr int ThreadsPerJob = 2;

Workers::Workers(int jobs)
    : m_jobs(std::max(jobs, 1)), m_threads(m_jobs == 1 ? 1 : m_jobs * ThreadsPerJob),
      m_cores(m_jobs)
{
    m_pool.setMaxThreadCount(std::max(m_threads - 1, 1));
}

Workers::~Workers()
{
    m_pool.waitForDone();
}

int Workers::defaultJobs()
{
    return std::max(QThread::idealThreadCount(), 1);
}

Workers &Workers::serial()
{
    // Never starts a thread, so every thread may share it.
    static Workers one(1);
    return one;
}

bool Workers::run(int count, int window, const std::function<void(int)> &compute,
                  const std::function<bool(int)> &take)
{
    auto state = std::make_shared<Run>();
    state->count = count;
    state->window = std::max(window, 1);
    state->ready.assign(std::size_t(state->window), 0);
    state->compute = &compute;
    for (int helper = 0; helper < std::min(m_threads - 1, count - 1); ++helper)
        m_pool.start([state] { state->help(); });

    Run &s = *state;
    bool complete = true;
    std::unique_lock lock(s.mutex);
    while (s.taken < count) {
        char &ready = s.ready[std::size_t(s.taken % s.window)];
        if (ready) {
            ready = 0;
            lock.unlock();
            const bool goOn = take(s.taken);
            lock.lock();
            ++s.taken;
            if (s.canStart())
                s.workAvailable.notify_one();
            if (!goOn) {
                complete = false;
                break;
            }
        } else if (s.canStart()) {
            const int index = s.next++;
            lock.unlock();
            compute(index);
            lock.lock();
            s.finished(index);
        } else {
            s.resultReady.wait(lock);
        }
    }
    // compute lives on this call's stack: no helper may be inside it after
    // the call returns.
    s.stopped = true;
    s.workAvailable.notify_all();
    s.resultReady.wait(lock, [&] { return s.busyHelpers == 0; });
    return complete;
}

} // namespace Cli
