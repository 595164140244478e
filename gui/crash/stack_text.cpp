/*
 * Turns a crashed process's raw stack into text, working from the helper process. The calls run in
 * the order ParseMemoryMap, LocateFrames, NameFrames, FormatFrames. ParseMemoryMap keeps only the
 * file-backed ranges of a /proc maps listing. LocateFrames finds each address's range and, for
 * ET_DYN files, makes it relative to that file's load base. NameFrames groups frames by module,
 * runs addr2line once per module, and hands its output lines back to the frames in the same order.
 */
#include "gui/crash/stack_text.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace riradevir {

namespace {

// The output of a program run with `args` (no shell), or nothing when it cannot run.
std::string RunAndRead(const std::vector<std::string>& args) {
  // Both ends are close-on-exec; the dup2 onto standard output gives the child a copy without that
  // flag, so only it keeps the write end.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp looks the program up in PATH, so "addr2line" needs no full path.
  const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so read sees end of file once the child exits.
  close(pipeFds[1]);
  std::string output;
  if (!failed) {
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, got);
    int status = 0;
    // Reaps the child; its exit status is not used.
    waitpid(child, &status, 0);
  }
  close(pipeFds[0]);
  return output;
}

}  // namespace

std::vector<TMapping> ParseMemoryMap(std::istream& in) {
  std::vector<TMapping> map;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string range, perms, offset, device, inode;
    // Needs the five leading fields (range, permissions, offset, device, inode); shorter lines are
    // skipped.
    if (!(fields >> range >> perms >> offset >> device >> inode)) continue;
    std::string path;
    // The rest of the line after the whitespace is the path, spaces included.
    std::getline(fields >> std::ws, path);
    // Entries such as "[heap]" or with no path are dropped here.
    if (path.empty() || path.front() != '/') continue;
    const auto dash = range.find('-');
    if (dash == std::string::npos) continue;
    TMapping mapping;
    try {
      std::size_t used = 0;
      // For example, "55d0c000-55d0d000" gives start 0x55d0c000 and end 0x55d0d000; all three
      // fields are hex.
      mapping.start = std::stoull(range.substr(0, dash), &used, 16);
      mapping.end = std::stoull(range.substr(dash + 1), &used, 16);
      mapping.offset = std::stoull(offset, &used, 16);
    } catch (const std::exception&) {
      continue;
    }
    // Empty or inverted ranges are skipped.
    if (mapping.end <= mapping.start) continue;
    mapping.path = std::move(path);
    map.push_back(std::move(mapping));
  }
  return map;
}

std::vector<TStackFrame> LocateFrames(const std::vector<std::uintptr_t>& addresses,
                                      const std::vector<TMapping>& map,
                                      bool (*positionIndependent)(const std::string& path)) {
  // Where each file was loaded: the address its offset 0 would have.
  std::map<std::string, std::uintptr_t> loadAddress;
  for (const auto& mapping : map) {
    // Example: start 0x7f0000001000 with offset 0x1000 gives base 0x7f0000000000.
    const std::uintptr_t base = mapping.start - mapping.offset;
    auto [it, added] = loadAddress.emplace(mapping.path, base);
    // Across several mappings of the same file, the lowest base is kept.
    if (!added && base < it->second) it->second = base;
  }
  std::vector<TStackFrame> frames;
  for (std::uintptr_t address : addresses) {
    TStackFrame frame;
    frame.address = address;
    // The first mapping that holds the address wins; an address in no mapping keeps an empty
    // module and moduleAddress 0.
    for (const auto& mapping : map) {
      if (address < mapping.start || address >= mapping.end) continue;
      frame.module = mapping.path;
      frame.moduleAddress =
          positionIndependent(mapping.path) ? address - loadAddress[mapping.path] : address;
      break;
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

bool IsPositionIndependentFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char header[18] = {};
  // A file that is missing or shorter than 18 bytes counts as position independent.
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return true;
  // Byte 5 is EI_DATA (2 means big-endian), and bytes 16 and 17 hold e_type in that byte order.
  const unsigned type = header[5] == 2 ? (header[16] << 8 | header[17])   // big-endian
                                       : (header[17] << 8 | header[16]);  // little-endian
  return type == 3;                                                       // ET_DYN
}

void NameFrames(std::vector<TStackFrame>& frames) {
  std::map<std::string, std::vector<TStackFrame*>> byModule;
  for (auto& frame : frames)
    if (!frame.module.empty()) byModule[frame.module].push_back(&frame);
  for (const auto& [module, moduleFrames] : byModule) {
    std::vector<std::string> args{"addr2line", "-C", "-f", "-e", module};
    for (const TStackFrame* frame : moduleFrames) {
      // A return address points after the call; the call itself names the right line.
      char text[32];
      std::snprintf(text, sizeof text, "0x%zx",
                    static_cast<std::size_t>(frame->moduleAddress ? frame->moduleAddress - 1 : 0));
      args.emplace_back(text);
    }
    // With -f, addr2line prints two lines per address: the function, then "file:line".
    std::istringstream output(RunAndRead(args));
    for (TStackFrame* frame : moduleFrames) {
      std::string function, source;
      // If the output runs short, the remaining frames keep empty names.
      if (!std::getline(output, function) || !std::getline(output, source)) break;
      if (function != "??") frame->function = function;
      if (source.rfind("??", 0) != 0 && source.rfind(':', 0) != 0) frame->source = source;
    }
  }
}

std::string FormatFrames(const std::vector<TStackFrame>& frames) {
  std::ostringstream out;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const TStackFrame& frame = frames[i];
    char address[32];
    // Gives lines such as "#0 0x55d0c123 main at main.cpp:10 (/usr/bin/prog+0x1123)".
    std::snprintf(address, sizeof address, "0x%zx", static_cast<std::size_t>(frame.address));
    out << '#' << i << ' ' << address << ' '
        << (frame.function.empty() ? std::string("??") : frame.function);
    if (!frame.source.empty()) out << " at " << frame.source;
    if (!frame.module.empty()) {
      char offset[32];
      std::snprintf(offset, sizeof offset, "0x%zx", static_cast<std::size_t>(frame.moduleAddress));
      out << " (" << frame.module << '+' << offset << ')';
    }
    out << '\n';
  }
  return out.str();
}

}  // namespace riradevir
