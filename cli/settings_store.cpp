/*
 * Reads and rewrites the board settings section of an INI-style file line by line. Both directions
 * find the section by its trimmed header and match keys written as the group, a backslash and the
 * name. Loading sets only the fields whose text the settings rules accept. Storing replaces the
 * matching lines in place, adds missing keys at the section's end, and creates the section if
 * there is none. The text is written to the path with ".new" added and renamed over the file, so a
 * failed write leaves the old file.
 */
#include "cli/settings_store.h"

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "cli/language.h"
#include "logic/board_settings_fields.h"
#include "logic/message.h"
#include "logic/ui_text.h"

namespace riradevir::cli {
namespace {

constexpr char kSettingsSaveMessage[] = UI_TEXT("ui", "Не удалось сохранить настройки.");

}  // namespace
namespace {

const std::string kSection = "[" + std::string(kBoardSettingsFileSection) + "]";

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

std::string FileKey(const TBoardSettingField& key) {
  return std::string(kBoardSettingsGroup) + "\\" + std::string(key.key);
}

// Any line that starts with '[' after trimming is a header, so another section's header ends this
// one.
bool IsSectionHeader(const std::string& line) {
  const std::string text = Trimmed(line);
  return !text.empty() && text.front() == '[';
}

// A missing or unreadable file gives no lines: loading then changes nothing, and storing starts
// from an empty file.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The value's text with the file's quotes undone.
std::string_view Unquoted(std::string_view text) {
  // Only a value quoted at both ends is unquoted, so "\"1\"" gives "1" while a lone quote stays.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return text.substr(1, text.size() - 2);
  return text;
}

std::string ValueText(const TBoardSettings& settings, const TBoardSettingField& key) {
  return StoredSettingText(key, GetBoardSetting(settings, key));
}

}  // namespace

void LoadStoredSettings(const std::filesystem::path& file, TBoardSettings& settings) {
  bool inSection = false;
  for (const std::string& line : ReadLines(file)) {
    if (IsSectionHeader(line)) {
      // A second header for this section is read as well, and a key seen twice ends with its later
      // value.
      inSection = Trimmed(line) == kSection;
      continue;
    }
    const auto equals = line.find('=');
    if (!inSection || equals == std::string::npos) continue;
    const std::string name = Trimmed(std::string_view(line).substr(0, equals));
    for (const TBoardSettingField& key : kBoardSettingsInStoreOrder) {
      if (name != FileKey(key)) continue;
      const std::string text = Trimmed(std::string_view(line).substr(equals + 1));
      if (const auto value = ParseStoredSetting(key, Unquoted(text)))
        SetBoardSetting(settings, key, *value);
    }
  }
}

void StoreSettings(const std::filesystem::path& file, const TBoardSettings& settings) {
  std::vector<std::string> lines = ReadLines(file);
  std::vector<bool> written(kBoardSettingsInStoreOrder.size(), false);
  std::size_t sectionEnd = lines.size();
  bool found = false;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (IsSectionHeader(lines[i])) {
      // The section ends at the next header after it; a section that runs to the end of the file
      // leaves the end at lines.size().
      if (inSection) sectionEnd = i;
      inSection = Trimmed(lines[i]) == kSection;
      found = found || inSection;
      continue;
    }
    const auto equals = lines[i].find('=');
    if (!inSection || equals == std::string::npos) continue;
    const std::string name = Trimmed(std::string_view(lines[i]).substr(0, equals));
    for (std::size_t k = 0; k < kBoardSettingsInStoreOrder.size(); ++k) {
      if (name != FileKey(kBoardSettingsInStoreOrder[k])) continue;
      // A matched line is rewritten as the trimmed name, '=' and the value, which drops any spaces
      // around '='.
      lines[i] = name + "=" + ValueText(settings, kBoardSettingsInStoreOrder[k]);
      written[k] = true;
    }
  }
  std::vector<std::string> added;
  for (std::size_t k = 0; k < kBoardSettingsInStoreOrder.size(); ++k)
    if (!written[k])
      added.push_back(FileKey(kBoardSettingsInStoreOrder[k]) + "=" +
                      ValueText(settings, kBoardSettingsInStoreOrder[k]));
  if (!found) {
    // A new section is set off from text above it by one blank line.
    if (!lines.empty() && !Trimmed(lines.back()).empty()) lines.emplace_back();
    lines.emplace_back(kSection);
    sectionEnd = lines.size();
  }
  // New keys go after the section's last entry, before the blank line that ends it.
  while (found && sectionEnd > 0 && Trimmed(lines[sectionEnd - 1]).empty()) --sectionEnd;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), added.begin(), added.end());

  std::filesystem::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // Each line ends in "\n", so a file with CRLF line ends is written back with LF.
    for (const std::string& line : lines) out << line << "\n";
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      // When the stream failed without setting errno, EIO is reported.
      throw TUserError(FileFailure(kSettingsSaveMessage, file, errno ? errno : EIO));
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error) {
    // The rename's error is kept before the same error_code is reused for the removal.
    const int reason = error.value();
    std::filesystem::remove(temporary, error);
    throw TUserError(FileFailure(kSettingsSaveMessage, file, reason));
  }
}

}  // namespace riradevir::cli
