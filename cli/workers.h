#pragma once
// The threads of one varnelo-cli run. Work is handed out index by index and
// its results are taken back in the order of the indices, on the calling
// thread, so that what a parallel run writes and prints is what the serial
// run would, in the same order.

#include <QSemaphore>
#include <QThreadPool>
#include <functional>
#include <optional>
#include <vector>

namespace Cli {

class Workers
{
public:
    // jobs pieces of work keep a core busy at a time (see Core). Syncing a
    // file to the disk takes far longer than making it and needs no core, so
    // there are twice as many threads: while some wait for the disk, others
    // compute. One job runs everything on the calling thread.
    explicit Workers(int jobs);
    ~Workers();
    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    int jobs() const { return m_jobs; }

    // Runs work(i) for every i below count and hands each result to
    // take(i, result) on the calling thread, in the order of i. At most
    // `ahead` results wait to be taken (0: no limit), which bounds the memory
    // of large results. Once take returns false no further work is started
    // and inOrder returns false. Calls may nest: work may call inOrder again,
    // and the caller always works itself, so a busy pool never stalls it.
    template <typename Work, typename Take> bool inOrder(int count, int ahead, Work work, Take take)
    {
        using Result = decltype(work(0));
        const int window = ahead > 0 ? ahead : count;
        std::vector<std::optional<Result>> results(std::size_t(std::max(window, 1)));
        return run(
            count, window, [&](int i) { results[std::size_t(i % window)].emplace(work(i)); },
            [&](int i) {
                std::optional<Result> &slot = results[std::size_t(i % window)];
                const bool goOn = take(i, *slot);
                slot.reset();
                return goOn;
            });
    }

    // Held around work that keeps a core busy (decoding, compressing), so
    // that at most jobs() such pieces run at once, whatever the threads.
    class Core
    {
    public:
        explicit Core(Workers &workers) : m_workers(workers) { m_workers.m_cores.acquire(); }
        ~Core() { m_workers.m_cores.release(); }
        Core(const Core &) = delete;
        Core &operator=(const Core &) = delete;

    private:
        Workers &m_workers;
    };

    // One job per core of the machine.
    static int defaultJobs();
    // One job: everything on the calling thread, as conversions ran before
    // they had threads.
    static Workers &serial();

private:
    bool run(int count, int window, const std::function<void(int)> &compute,
             const std::function<bool(int)> &take);

    int m_jobs;
    int m_threads;
    QSemaphore m_cores;
    QThreadPool m_pool;
};

} // namespace Cli
