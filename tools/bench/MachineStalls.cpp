/*
 * One watcher thread per processor, pinned there and raised to first-in-first-out priority, stamps
 * each wake between 1 ms sleeps while m_running holds. stop() clears the flag, joins each thread
 * and turns every wake at least 4 ms later than its sleep should have ended into a stall interval.
 * stalledMs and longestMs read those intervals, so they need stop() first. WindowBeats stamps
 * beats with time and processor, and longest subtracts that processor's stall from each gap
 * between beats.
 */
#include "MachineStalls.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <time.h>

namespace
{
constexpr qint64 kSleepNs = 1000000;
// A wake this much later than asked for counts as the processor standing still.
constexpr qint64 kLateNs = 4000000;
} // namespace

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

MachineStalls::MachineStalls() : m_watchers(std::max(1u, std::thread::hardware_concurrency()))
{
    for (size_t cpu = 0; cpu < m_watchers.size(); ++cpu) {
        Watcher &w = m_watchers[cpu];
        // Nominally four minutes of wakes; recording stops at this capacity, so push_back never
        // reallocates inside the loop.
        w.wakes.reserve(4 * 60 * 1000);
        w.thread = std::thread([this, &w, cpu] {
            cpu_set_t only;
            CPU_ZERO(&only);
            CPU_SET(cpu, &only);
            pthread_setaffinity_np(pthread_self(), sizeof only, &only);
            // Ahead of every thread of the program where allowed, so that only the machine delays it.
            sched_param param{};
            param.sched_priority = 1;
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
            const timespec pause{0, kSleepNs};
            while (m_running.load(std::memory_order_relaxed)) {
                if (w.wakes.size() < w.wakes.capacity())
                    w.wakes.push_back(monotonicNs());
                nanosleep(&pause, nullptr);
            }
        });
    }
}

MachineStalls::~MachineStalls()
{
    stop();
}

void MachineStalls::stop()
{
    m_running = false;
    for (Watcher &w : m_watchers) {
        // A thread already joined means this watcher was processed by an earlier stop(), so
        // calling stop() again, as the destructor does, adds no duplicate stalls.
        if (!w.thread.joinable())
            continue;
        w.thread.join();
        for (size_t i = 1; i < w.wakes.size(); ++i) {
            // Wakes at 0 and 6 ms: the wake was due at 1 ms, came 5 ms late (at least 4), so [1,
            // 6] is a stall.
            const qint64 start = w.wakes[i - 1] + kSleepNs;
            if (w.wakes[i] - start >= kLateNs)
                w.stalls.push_back({start, w.wakes[i]});
        }
    }
}

double MachineStalls::stalledMs(int cpu, qint64 from, qint64 to) const
{
    if (cpu < 0 || size_t(cpu) >= m_watchers.size())
        return 0;
    qint64 stalled = 0;
    for (const auto &[start, end] : m_watchers[cpu].stalls)
        stalled += std::max<qint64>(0, std::min(end, to) - std::max(start, from));
    return stalled / 1e6;
}

double MachineStalls::longestMs() const
{
    qint64 longest = 0;
    for (const Watcher &w : m_watchers)
        for (const auto &[start, end] : w.stalls)
            longest = std::max(longest, end - start);
    return longest / 1e6;
}

void WindowBeats::beat()
{
    m_beats.push_back({monotonicNs(), sched_getcpu()});
}

WindowBeats::Gap WindowBeats::longest(const MachineStalls &machine) const
{
    Gap result;
    for (size_t i = 1; i < m_beats.size(); ++i) {
        const Beat &from = m_beats[i - 1];
        const Beat &to = m_beats[i];
        const double whole = (to.at - from.at) / 1e6;
        // Where the thread changed processors, the one that stood still longer is taken.
        const double stalled =
            std::max(machine.stalledMs(from.cpu, from.at, to.at), machine.stalledMs(to.cpu, from.at, to.at));
        const double own = whole - stalled;
        // Strict comparison keeps the earliest of equal gaps; with fewer than two beats the zero
        // Gap is returned.
        if (own > result.ownMs)
            result = {whole, own, to.at / 1e6};
    }
    return result;
}
