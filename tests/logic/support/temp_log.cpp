/*
 * Gives a test a real file event log: the constructor makes a fresh folder under the system
 * temporary directory and points the event log at Events.log inside it. Every reader opens that
 * file again, decodes it from Windows-1251 to UTF-8 and splits it into lines or messages. The
 * destructor resets the log and then deletes the folder.
 */
#include "logic/support/temp_log.h"

#include <iconv.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "eventlog/event_log.h"

namespace riradevir::testing {

std::string Cp1251ToUtf8(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  std::string in = bytes;
  // Each Windows-1251 byte becomes at most three UTF-8 bytes, so four per byte leaves room; an
  // empty input still gets four bytes and comes back empty after the resize.
  std::string out(in.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // outLeft is the room iconv left unused, so the resize keeps only the converted bytes.
  out.resize(out.size() - outLeft);
  return out;
}

namespace {
std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "riradevir-log-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in pattern in place, so the returned path names the folder it
  // created.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}
}  // namespace

TTempLog::TTempLog(const std::string& extraSetup) : dir_(MakeTempDir()) {
  ResetEventLogForTests();
  InitEventLog("RiraDevir", "dest=file://" + File().string() + " " + extraSetup);
}

TTempLog::~TTempLog() {
  ResetEventLogForTests();
  std::error_code ignored;
  // The error_code form reports a failed removal instead of throwing out of the destructor.
  std::filesystem::remove_all(dir_, ignored);
}

std::string TTempLog::Text() const {
  std::ifstream in(File(), std::ios::binary);
  return Cp1251ToUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
}

std::vector<std::string> TTempLog::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(Text());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> TTempLog::Messages() const {
  // time (9) + process (25) + space + position (20) + space
  constexpr std::size_t kMessageColumn = 9 + 25 + 1 + 20 + 1;
  std::vector<std::string> messages;
  for (auto& line : Lines()) {
    // kMessageColumn is 56, so shorter lines are skipped and a line of exactly 56 bytes gives an
    // empty message.
    if (line.size() < kMessageColumn) continue;
    std::string message = line.substr(kMessageColumn);
    for (std::string_view prefix : {"[ERROR] ", "[WARN] "}) {
      // For example, a 56-byte header followed by "[WARN] Busy" gives the message "Busy".
      if (message.rfind(prefix, 0) == 0) message.erase(0, prefix.size());
    }
    messages.push_back(message);
  }
  return messages;
}

bool TTempLog::Contains(std::string_view text) const {
  return Text().find(text) != std::string::npos;
}

}  // namespace riradevir::testing
