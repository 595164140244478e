/*
 * Writes register rows as JSON Lines or as a fixed-width table, and parses either form back into a
 * TRegisterSnapshot keyed by case-folded name, channel and profile. The form is picked by the
 * first non-blank character. Both forms check channel, profile and value with the same parsers.
 * Problems are thrown as TRegisterDumpError with a translatable message: the table parser adds the
 * line number, and the file reader adds the file name and enforces a size cap. A later row with
 * the same key replaces an earlier one.
 */
#include "logic/register_dump.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "logic/chip_ids.h"
#include "logic/file_replace.h"
#include "logic/messages.h"
#include "logic/text_case.h"
#include "logic/ui_text.h"

namespace riradevir {
namespace {

using TJson = nlohmann::ordered_json;

// Each message keeps its catalogue texts and what it is about apart, so that every face shows
// it in its language.
constexpr const char* kSaveMessage = UI_TEXT("ui", "Не удалось сохранить снимок регистров.");
constexpr const char* kNotADumpMessage = UI_TEXT("ui", "Это не снимок регистров.");
// 16 << 20 bytes is 16 MiB; the file reader reads one byte more than this to tell a file at the
// cap from a larger one.
constexpr std::size_t kMaxDumpBytes = std::size_t{16} << 20;

[[noreturn]] void NotADump(const char* pattern, std::string_view what = {}) {
  // The offending text is passed as a literal, so it is shown as it was written and not
  // translated.
  throw TRegisterDumpError({pattern, false, {TMessageText::Literal(std::string(what))}});
}

// "Строка 3: <why>".
[[noreturn]] void AtLine(int number, TMessageText why) {
  throw TRegisterDumpError({UI_TEXT("ui", "Строка %1: %2"),
                            false,
                            {TMessageText::Literal(std::to_string(number)), std::move(why)}});
}

std::string HexText(std::uint32_t value) {
  char text[16];
  // Gives at least four upper-case hex digits, so 26 becomes "0x001A"; 16 bytes are enough for any
  // 32-bit value with its prefix.
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// "1", "2" or "-" (also a JSON null or number read as text).
int ParseChannel(std::string_view text) {
  // Dump channels "1" and "2" map to the internal 0 and 1; any other text, "0" included, is
  // refused.
  if (text == "-") return kCommonChannel;
  if (text == "1") return 0;
  if (text == "2") return 1;
  NotADump(UI_TEXT("ui", "Недопустимый канал (нужно 1, 2 или -): %1"), text);
}

int ParseProfile(std::string_view text) {
  if (text == "-") return kNoProfile;
  if (SameTextIgnoringCase(text, "all")) return kAllProfiles;
  int profile = -1;
  // from_chars refuses a sign or leading space, and the end check refuses trailing text, so "7x"
  // fails; the result must also be below kProfileCount.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), profile);
  if (error != std::errc() || end != text.data() + text.size() || profile < 0 ||
      profile >= kProfileCount)
    NotADump(UI_TEXT("ui", "Недопустимый профиль (нужно 0..63, all или -): %1"), text);
  return profile;
}

// "-", a decimal number or a hexadecimal one with 0x, up to 0xFFFF.
std::optional<std::uint16_t> ParseValue(std::string_view text) {
  if (text == "-") return std::nullopt;
  int base = 10;
  // The size check means a bare "0x" is not taken as a prefix; it is then parsed in base 10, stops
  // at 'x' and is refused. "0x1A2" gives 418.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The empty check catches the text ""; a negative text fails in from_chars for an unsigned
  // value; 70000 fails the range check.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0xFFFF)
    NotADump(UI_TEXT("ui", "Недопустимое значение (нужно 0..0xFFFF или -): %1"), text);
  return static_cast<std::uint16_t>(value);
}

// A JSON member that is a number, null or a string, as the text the table would show.
std::string MemberText(const TJson& item, const char* member) {
  // An item that is not an object is treated as lacking the member.
  const auto found = item.is_object() ? item.find(member) : item.end();
  if (found == item.end() || found->is_structured() || found->is_boolean())
    NotADump(UI_TEXT("ui", "Нет поля %1"), member);
  if (found->is_string()) {
    const std::string& text = found->get_ref<const std::string&>();
    // An empty string means "-", the same as null.
    return text.empty() ? "-" : text;
  }
  // Numbers pass through their JSON text, so 1 becomes "1" and 418 becomes "418", which the text
  // parsers accept; 1.0 becomes "1.0" and is refused.
  return found->is_null() ? "-" : found->dump();
}

[[noreturn]] void JsonError(std::size_t byte) {
  NotADump(UI_TEXT("ui", "Ошибка JSON в байте %1"), std::to_string(byte));
}

// JSON Lines (one register a line, as dumps are written) or one array (as they were).
TJson ParseJsonTree(std::string_view text, bool lines) {
  try {
    // The array form is parsed as one document; in lines mode, each non-blank line is parsed on
    // its own below.
    if (!lines) return TJson::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    JsonError(e.byte);
  }
  TJson tree = TJson::array();
  for (std::size_t start = 0; start < text.size();) {
    // A last line without a trailing newline ends at the text's end, because npos is clamped to
    // size().
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
      try {
        tree.push_back(TJson::parse(line.begin(), line.end()));
      } catch (const nlohmann::json::parse_error& e) {
        // The error's byte count is relative to the line, so the line's start is added to give an
        // offset into the whole text.
        JsonError(start + e.byte);
      }
    }
    // After the last line, start goes past size() and the loop ends.
    start = end + 1;
  }
  return tree;
}

TRegisterSnapshot ParseJson(std::string_view text, bool lines) {
  const TJson tree = ParseJsonTree(text, lines);
  if (!tree.is_array()) NotADump(UI_TEXT("ui", "Это не список регистров."));
  TRegisterSnapshot snapshot;
  for (const TJson& item : tree) {
    // In this order, so that the error names the first member that is wrong.
    const std::string name = MemberText(item, "name");
    const int channel = ParseChannel(MemberText(item, "channel"));
    const int profile = ParseProfile(MemberText(item, "profile"));
    // The address member is not read; the snapshot keys on name, channel and profile only.
    snapshot.Set(name, channel, profile, ParseValue(MemberText(item, "value")));
  }
  return snapshot;
}

TRegisterSnapshot ParseTable(std::string_view text) {
  TRegisterSnapshot snapshot;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string name, channel, profile, address, value, extra;
    // A line whose first word is exactly NAME is taken as the heading and skipped.
    if (!(words >> name) || name == "NAME") continue;  // a blank line, the heading
    // A row must have exactly five words; the address column is read only to count the words.
    if (!(words >> channel >> profile >> address >> value) || (words >> extra))
      AtLine(number, {UI_TEXT("ui", "не строка снимка"), false, {}});
    try {
      const int channelNumber = ParseChannel(channel);
      const int profileNumber = ParseProfile(profile);
      snapshot.Set(name, channelNumber, profileNumber, ParseValue(value));
    } catch (const TRegisterDumpError& e) {
      // Wraps the field error in a message that carries the line number.
      AtLine(number, e.Message());
    }
  }
  return snapshot;
}

}  // namespace

std::string DumpChannelText(int channel) {
  // The internal channels 0 and 1 are written as "1" and "2".
  return channel == kCommonChannel ? "-" : std::to_string(channel + 1);
}

std::string DumpProfileText(int profile) {
  if (profile == kNoProfile) return "-";
  if (profile == kAllProfiles) return "all";
  return std::to_string(profile);
}

std::string DumpValueText(std::optional<std::uint16_t> value) {
  return value ? HexText(*value) : "-";
}

TMessageText RegisterPlaceText(const std::string& name, int channel, int profile) {
  const TMessageText literalName = TMessageText::Literal(name);
  if (channel == kCommonChannel) return literalName;
  const TMessageText channelText = TMessageText::Literal(std::to_string(channel + 1));
  if (profile == kNoProfile)
    return {UI_TEXT("ui", "%1, канал %2"), false, {literalName, channelText}};
  if (profile == kAllProfiles)
    return {UI_TEXT("ui", "%1, канал %2, все профили"), false, {literalName, channelText}};
  return {UI_TEXT("ui", "%1, канал %2, профиль %3"),
          false,
          {literalName, channelText, TMessageText::Literal(std::to_string(profile))}};
}

TJson RegisterDumpRowJson(const TRegisterDumpRow& row) {
  TJson json = {{"name", row.name}};
  // Any negative channel or profile is written as null, which MemberText reads back as "-".
  json["channel"] = row.channel < 0 ? TJson() : TJson(row.channel + 1);
  json["profile"] = row.profile < 0               ? TJson()
                    : row.profile == kAllProfiles ? TJson("all")
                                                  : TJson(row.profile);
  // Address and value are JSON numbers, written in decimal, and ParseValue reads them back in base
  // 10.
  json["address"] = row.address;
  json["value"] = row.value ? TJson(*row.value) : TJson();
  return json;
}

void WriteRegisterDumpJson(std::ostream& out, const std::vector<TRegisterDumpRow>& rows) {
  for (const TRegisterDumpRow& row : rows)
    out << RegisterDumpRowJson(row).dump(-1, ' ', false, TJson::error_handler_t::replace) << "\n";
}

void WriteRegisterDumpTable(std::ostream& out, const std::vector<TRegisterDumpRow>& rows) {
  char line[128];
  // Names longer than 14 characters push the later columns right; the table parser splits on
  // whitespace, so columns need not line up.
  std::snprintf(line, sizeof line, "%-14s %-7s %-7s %-7s %s\n", "NAME", "CHANNEL", "PROFILE",
                "ADDRESS", "VALUE");
  out << line;
  for (const TRegisterDumpRow& row : rows) {
    std::snprintf(line, sizeof line, "%-14s %-7s %-7s %-7s %s\n", row.name.c_str(),
                  DumpChannelText(row.channel).c_str(), DumpProfileText(row.profile).c_str(),
                  HexText(row.address).c_str(), DumpValueText(row.value).c_str());
    out << line;
  }
}

void SaveRegisterDumpJson(const std::filesystem::path& path,
                          const std::vector<TRegisterDumpRow>& rows) {
  std::ostringstream text;
  WriteRegisterDumpJson(text, rows);
  try {
    ReplaceFile(path, text.str(), kSaveMessage);
  } catch (const TUserError& e) {
    // Rethrown with the same message, so callers catch a single error type.
    throw TRegisterDumpError(e.Message());
  }
}

void TRegisterSnapshot::Set(std::string_view name, int channel, int profile,
                            std::optional<std::uint16_t> value) {
  // The key uses the folded name, while the value keeps the spelling given; a later Set for the
  // same key replaces both.
  values_[TKey{FoldedCase(name), channel, profile}] = TValue{std::string(name), value};
}

std::vector<TRegisterSnapshot::TEntry> TRegisterSnapshot::Entries() const {
  std::vector<TEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_)
    entries.push_back({value.name, key.channel, key.profile, value.value});
  return entries;
}

const std::optional<std::uint16_t>* TRegisterSnapshot::Find(std::string_view name, int channel,
                                                            int profile) const {
  const auto found = values_.find(TKey{FoldedCase(name), channel, profile});
  return found == values_.end() ? nullptr : &found->second.value;
}

bool TRegisterSnapshot::Differs(const TRegisterDumpRow& row) const {
  const std::optional<std::uint16_t>* value = Find(row.name, row.channel, row.profile);
  return !value || *value != row.value;
}

TRegisterSnapshot ParseRegisterDump(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // '[' selects the array form and '{' selects JSON Lines; anything else, including blank text,
  // goes to the table parser.
  const bool array = first != std::string_view::npos && text[first] == '[';
  const bool lines = first != std::string_view::npos && text[first] == '{';
  TRegisterSnapshot snapshot = array || lines ? ParseJson(text, lines) : ParseTable(text);
  // A table with only its heading, or a blank text, ends here as not a dump.
  if (snapshot.Size() == 0) NotADump(UI_TEXT("ui", "В нём нет ни одного регистра."));
  return snapshot;
}

TRegisterSnapshot ReadRegisterDumpFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A folder opens as a stream that reads nothing: it is a file that cannot be read.
  std::error_code folder;
  // The error_code overload of is_directory reports failure without throwing; a stream that opened
  // on a folder is reported as EISDIR.
  if (!in || std::filesystem::is_directory(path, folder))
    throw TRegisterDumpError(FileFailure(kFileOpenMessage, path, in ? EISDIR : errno));
  // A dump of every register is some 80 KB; reading stops well past that, so that a device
  // or a huge file chosen by mistake is refused instead of filling the memory.
  std::string text(kMaxDumpBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // gcount is how much was actually read; more than kMaxDumpBytes means the file had at least one
  // byte past the cap.
  text.resize(static_cast<std::size_t>(in.gcount()));
  try {
    if (text.size() > kMaxDumpBytes)
      NotADump(UI_TEXT("ui", "Файл больше, МБ: %1"), std::to_string(kMaxDumpBytes >> 20));
    return ParseRegisterDump(text);
  } catch (const TRegisterDumpError& e) {
    // Every parse error, the size error included, becomes three lines: the not-a-dump message, the
    // path, and the reason.
    throw TRegisterDumpError(
        {"%1\n%2\n%3",
         false,
         {{kNotADumpMessage, false, {}}, TMessageText::Literal(path.string()), e.Message()}});
  }
}

std::vector<TRegisterDumpRow> ChangedRows(const std::vector<TRegisterDumpRow>& rows,
                                          const TRegisterSnapshot& snapshot) {
  std::vector<TRegisterDumpRow> changed;
  // Uses Differs, so rows missing from the snapshot are counted as changed too.
  for (const TRegisterDumpRow& row : rows)
    if (snapshot.Differs(row)) changed.push_back(row);
  return changed;
}

}  // namespace riradevir
