#pragma once
// A file event log in a fresh temporary folder for one test, read back as UTF-8.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/temp_dir.h"

namespace riradevir::testing {

class TTempLog {
 public:
  // Sets the event log up as the program does, with the file in a temporary folder.
  explicit TTempLog(const std::string& extraSetup = "");
  ~TTempLog();
  TTempLog(const TTempLog&) = delete;
  TTempLog& operator=(const TTempLog&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path File() const { return dir_ / "Events.log"; }
  // The file's text, decoded from Windows-1251.
  std::string Text() const;
  std::vector<std::string> Lines() const;
  // The message parts of the lines (what follows the position and the level prefix).
  std::vector<std::string> Messages() const;
  bool Contains(std::string_view text) const;

 private:
  std::filesystem::path dir_;
};

// Windows-1251 bytes as UTF-8.
std::string Cp1251ToUtf8(const std::string& bytes);

}  // namespace riradevir::testing
