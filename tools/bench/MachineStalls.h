#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

// CLOCK_MONOTONIC in nanoseconds, the clock `perf record -k CLOCK_MONOTONIC` stamps samples with.
qint64 monotonicNs();

// A bare thread on each processor that sleeps a millisecond at a time and notes when it wakes.
// Where it wakes late, its processor stood still (a virtual machine's host took it away): a gap
// the window's thread shows on that processor at the same time is not the program's.
class MachineStalls
{
public:
    MachineStalls();
    ~MachineStalls();
    void stop();
    // The milliseconds of [from, to] (monotonicNs) the processor stood still; after stop().
    double stalledMs(int cpu, qint64 from, qint64 to) const;
    double longestMs() const;

private:
    struct Watcher {
        std::vector<qint64> wakes;
        std::vector<std::pair<qint64, qint64>> stalls; // (from, to), once stopped
        std::thread thread;
    };
    std::vector<Watcher> m_watchers;
    std::atomic<bool> m_running{true};
};

// Beats of the window's thread and the longest stretch without one, whole and without what its
// processor stood still meanwhile.
class WindowBeats
{
public:
    void beat();
    void reserve(size_t n) { m_beats.reserve(n); }
    struct Gap {
        double wholeMs = 0;
        double ownMs = 0;     // the whole less its processor's stall within it
        double endedAtMs = 0; // monotonic, for a profiler's timestamps
    };
    // The gap whose own part is longest.
    Gap longest(const MachineStalls &machine) const;

private:
    struct Beat {
        qint64 at;
        int cpu;
    };
    std::vector<Beat> m_beats;
};
