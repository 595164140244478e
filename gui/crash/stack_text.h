#pragma once
// Turns the raw stack of a crashed process into text, from the helper process: addresses
// are located in the crashed process's memory map and named from the files on disk.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace riradevir {

// One line of a /proc/PID/maps listing that maps a file.
struct TMapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  std::uintptr_t offset = 0;
  std::string path;
};

// Lines without a file path (heap, stack, anonymous memory) and malformed lines are left
// out.
std::vector<TMapping> ParseMemoryMap(std::istream& in);

struct TStackFrame {
  std::uintptr_t address = 0;
  std::string module;                // empty when no mapped file holds the address
  std::uintptr_t moduleAddress = 0;  // the address as the module's symbols know it
  std::string function;              // empty when unknown
  std::string source;                // "file:line", empty when unknown
};

// Finds each address's module. `positionIndependent` tells for a module path whether its
// addresses are relative to its load address (shared libraries, PIE programs).
std::vector<TStackFrame> LocateFrames(const std::vector<std::uintptr_t>& addresses,
                                      const std::vector<TMapping>& map,
                                      bool (*positionIndependent)(const std::string& path));

// True for an ELF file of type ET_DYN.
bool IsPositionIndependentFile(const std::string& path);

// Names functions and source lines with addr2line, one run per module; frames it cannot
// name keep empty names.
void NameFrames(std::vector<TStackFrame>& frames);

// One line per frame: "#N 0xADDRESS function at file:line (module+0xOFFSET)".
std::string FormatFrames(const std::vector<TStackFrame>& frames);

}  // namespace riradevir
