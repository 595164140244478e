// Start-up of the program against a bare Qt program with five empty docks (bench/
// bare_frame): time from the process start to the main window painted, and peak memory.
// Both are the builds beside this one (same build type); they run on Qt's offscreen
// platform in a temporary folder, taking turns so that a busy machine slows both alike.
//
//   build/release/bench/startup_bench [ROUNDS]      (10 rounds by default)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct TRun {
  double milliseconds = 0;  // to "shown"
  double peakMiB = 0;
};

// The benchmark's own folder holds the yardstick; the program is in gui/ beside it.
fs::path BenchFolder() {
  return fs::canonical("/proc/self/exe").parent_path();
}

bool RunOnce(const fs::path& program, TRun& run) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string path = program.string();
  char option[] = "--quit-when-shown";
  char* argv[] = {const_cast<char*>(path.c_str()), option, nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int failed = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failed) {
    close(out[0]);
    return false;
  }
  std::string text;
  char buffer[256];
  ssize_t got;
  while (text.find("shown") == std::string::npos && (got = read(out[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  const auto shown = std::chrono::steady_clock::now();
  close(out[0]);

  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.milliseconds = std::chrono::duration<double, std::milli>(shown - start).count();
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return text.find("shown") != std::string::npos;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TSeries {
  const char* name;
  fs::path program;
  std::vector<double> milliseconds;
  std::vector<double> peakMiB;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TSeries series[] = {{"bare Qt", BenchFolder() / "bare_frame", {}, {}},
                      {"riradevir", BenchFolder().parent_path() / "gui" / "riradevir", {}, {}}};
  for (const auto& s : series) {
    if (!fs::exists(s.program)) {
      std::fprintf(stderr, "%s is not built\n", s.program.c_str());
      return 1;
    }
  }
  // The program writes its log and reads its settings in the current directory.
  const fs::path folder =
      fs::temp_directory_path() / ("riradevir-startup-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);

  for (int round = 0; round < rounds; ++round) {
    for (auto& s : series) {
      TRun run;
      if (!RunOnce(s.program, run)) {
        std::fprintf(stderr, "%s did not report being shown\n", s.program.c_str());
        return 1;
      }
      s.milliseconds.push_back(run.milliseconds);
      s.peakMiB.push_back(run.peakMiB);
    }
  }

  std::printf("%d rounds, medians (min .. max)\n", rounds);
  for (const auto& s : series) {
    const auto [low, high] = std::minmax_element(s.milliseconds.begin(), s.milliseconds.end());
    std::printf("%-10s start-up %6.1f ms (%.1f .. %.1f)   peak memory %5.1f MiB\n", s.name,
                Median(s.milliseconds), *low, *high, Median(s.peakMiB));
  }
  std::printf("ratio      start-up %.2f   peak memory %.2f\n",
              Median(series[1].milliseconds) / Median(series[0].milliseconds),
              Median(series[1].peakMiB) / Median(series[0].peakMiB));

  fs::current_path(fs::temp_directory_path());
  std::error_code error;
  fs::remove_all(folder, error);
  return 0;
}
