#pragma once
// A long run's figures: the process's memory and the size of the log files, sampled while
// a benchmark keeps traffic going for a given number of minutes.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace riradevir::bench {

// The run's length: the first argument that is a number of minutes (default 1), taken out
// of the arguments before Google Benchmark reads its own.
inline double TakeMinutesArgument(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    const double minutes = std::strtod(argv[i], &end);
    if (end != argv[i] && *end == '\0' && minutes > 0) {
      std::copy(argv + i + 1, argv + argc + 1, argv + i);  // argv[argc] is the null end
      --argc;
      return minutes;
    }
  }
  return 1.0;
}

// Resident set now and its peak so far, in MB, from /proc/self/status; and the bytes the
// program holds from the allocator, which tells a leak from pages the allocator keeps.
struct TMemory {
  double rssMb = 0;
  double peakMb = 0;
  double heapMb = 0;
};

inline TMemory ReadMemory() {
  TMemory memory;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    const auto kb = [&](const char* key) { return std::atof(line.c_str() + std::strlen(key)); };
    if (line.starts_with("VmRSS:")) memory.rssMb = kb("VmRSS:") / 1024.0;
    if (line.starts_with("VmHWM:")) memory.peakMb = kb("VmHWM:") / 1024.0;
  }
  const struct mallinfo2 heap = mallinfo2();
  memory.heapMb = static_cast<double>(heap.uordblks + heap.hblkhd) / 1048576.0;
  return memory;
}

// Samples every few seconds; the first sixth of the run (at least 20 s) is warm-up.
class TSoak {
 public:
  TSoak(double minutes, std::filesystem::path log)
      : length_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double, std::ratio<60>>(minutes))),
        warmUp_(
            std::max<std::chrono::steady_clock::duration>(length_ / 6, std::chrono::seconds(20))),
        log_(std::move(log)),
        start_(std::chrono::steady_clock::now()) {}

  // False once the run's time is up. Call after every round of traffic.
  bool Go() {
    ++rounds_;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastSample_ >= std::chrono::seconds(5)) Sample(now);
    if (now - start_ < length_) return true;
    Sample(now);
    return false;
  }
  void CountError() { ++errors_; }

  void Report(benchmark::State& state) const {
    const TSample* warm = samples_.data();
    for (const auto& sample : samples_) {
      if (sample.hours * 3600.0 >= Seconds(warmUp_)) {
        warm = &sample;
        break;
      }
    }
    const TSample& last = samples_.back();
    state.counters["minutes"] = last.hours * 60.0;
    state.counters["rounds"] = static_cast<double>(rounds_);
    state.counters["errors"] = static_cast<double>(errors_);
    state.counters["peak_warm_MB"] = warm->memory.peakMb;
    state.counters["peak_end_MB"] = last.memory.peakMb;
    state.counters["rss_warm_MB"] = warm->memory.rssMb;
    state.counters["rss_end_MB"] = last.memory.rssMb;
    state.counters["rss_MB_per_h"] = Slope(warm->hours, &TMemory::rssMb);
    state.counters["heap_warm_MB"] = warm->memory.heapMb;
    state.counters["heap_end_MB"] = last.memory.heapMb;
    state.counters["heap_MB_per_h"] = Slope(warm->hours, &TMemory::heapMb);
    state.counters["log_max_MiB"] = maxLog_ / 1048576.0;
    state.counters["log1_max_MiB"] = maxPrevious_ / 1048576.0;
    state.counters["logs_max_MiB"] = maxBoth_ / 1048576.0;
  }

 private:
  struct TSample {
    double hours;
    TMemory memory;
  };

  static double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
  }

  void Sample(std::chrono::steady_clock::time_point now) {
    lastSample_ = now;
    samples_.push_back({Seconds(now - start_) / 3600.0, ReadMemory()});
    std::error_code error;
    const auto log = std::filesystem::file_size(log_, error);
    const auto logSize = error ? 0 : log;
    const auto previous = std::filesystem::file_size(log_.string() + ".1", error);
    const auto previousSize = error ? 0 : previous;
    maxLog_ = std::max(maxLog_, logSize);
    maxPrevious_ = std::max(maxPrevious_, previousSize);
    maxBoth_ = std::max(maxBoth_, logSize + previousSize);
    const TSample& sample = samples_.back();
    std::fprintf(stderr,
                 "%7.2f min  rss %7.2f MB  peak %7.2f MB  heap %7.2f MB  log %6.2f + %6.2f MiB\n",
                 sample.hours * 60.0, sample.memory.rssMb, sample.memory.peakMb,
                 sample.memory.heapMb, logSize / 1048576.0, previousSize / 1048576.0);
  }

  // Least-squares slope of one figure after warm-up, MB per hour.
  double Slope(double fromHours, double TMemory::*figure) const {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& s : samples_) {
      if (s.hours < fromHours) continue;
      n += 1;
      sx += s.hours;
      sy += s.memory.*figure;
      sxx += s.hours * s.hours;
      sxy += s.hours * (s.memory.*figure);
    }
    const double d = n * sxx - sx * sx;
    return n < 2 || d <= 0 ? 0.0 : (n * sxy - sx * sy) / d;
  }

  std::chrono::steady_clock::duration length_;
  std::chrono::steady_clock::duration warmUp_;
  std::filesystem::path log_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastSample_{};
  std::vector<TSample> samples_;
  std::uintmax_t maxLog_ = 0, maxPrevious_ = 0, maxBoth_ = 0;
  long rounds_ = 0;
  long errors_ = 0;
};

}  // namespace riradevir::bench
