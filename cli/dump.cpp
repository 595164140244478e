/*
 * Writes register rows as an aligned table or a JSON list, and reads an earlier dump in either
 * form back into a map keyed by lower-cased name, channel text and profile text, holding value
 * text. ChangedRows builds the same keys from live rows with ChannelText, ProfileText and
 * ValueText and keeps those whose text differs or is absent. JSON is recognised by a leading '[';
 * anything else is parsed as the table.
 */
#include "cli/dump.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cli/arguments.h"
#include "cli/language.h"
#include "logic/chip_ids.h"
#include "logic/text_case.h"

namespace riradevir::cli {
namespace {

std::string ValueText(const TDumpRow& row) {
  // "-" stands for no value, the same text both readers store for a null or empty value.
  return row.value ? HexWord(*row.value) : "-";
}

TDumpKey Key(const std::string& name, const std::string& channel, const std::string& profile) {
  // The name and profile are case-folded while the channel is compared as given, so "ALL" and
  // "all" are the same profile.
  return {FoldedCase(name), channel, FoldedCase(profile)};
}

// A JSON member that is a number, null or a string, as the text the table would show.
std::string JsonMemberText(const TJson& item, const char* member) {
  // An item that is not an object is treated as lacking the member, so it fails like a missing
  // one.
  const auto found = item.is_object() ? item.find(member) : item.end();
  if (found == item.end() || found->is_structured() || found->is_boolean())
    throw std::logic_error(std::string("no \"") + member + "\"");
  if (found->is_string()) {
    const std::string& text = found->get_ref<const std::string&>();
    return text.empty() ? "-" : text;
  }
  // Numbers come out through dump(), so 3 becomes "3".
  return found->is_null() ? "-" : found->dump();
}

TDumpValues ReadJsonDump(const std::string& text) {
  const TJson tree = TJson::parse(text);
  if (!tree.is_array()) throw std::logic_error("not a list of registers");
  TDumpValues values;
  for (const TJson& item : tree) {
    std::string value = JsonMemberText(item, "value");
    // A JSON number is turned into HexWord text (418 becomes "0x01A2"), so it compares equal to
    // the table's value column; values above 0xFFFF are refused.
    if (value != "-") value = HexWord(ParseUnsigned(value, 0xFFFF, "value"));
    // A register listed twice keeps its later value.
    values[Key(JsonMemberText(item, "name"), JsonMemberText(item, "channel"),
               JsonMemberText(item, "profile"))] = value;
  }
  return values;
}

TDumpValues ReadTableDump(std::istream& in) {
  TDumpValues values;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string name, channel, profile, address, value, extra;
    if (!(words >> name)) continue;
    if (name == "NAME") continue;  // the heading
    // A dump line must have exactly five words; the reported line number counts blank lines too.
    if (!(words >> channel >> profile >> address >> value) || (words >> extra))
      throw std::logic_error("line " + std::to_string(number) + ": not a dump line");
    values[Key(name, channel, profile)] = value;
  }
  return values;
}

}  // namespace

TJson DumpRowJson(const TDumpRow& row) {
  TJson json = {{"name", row.name}};
  // Channels are 1-based in JSON, and a negative channel or profile is null.
  json["channel"] = row.channel < 0 ? TJson() : TJson(row.channel + 1);
  json["profile"] = row.profile < 0               ? TJson()
                    : row.profile == kAllProfiles ? TJson("all")
                                                  : TJson(row.profile);
  json["address"] = row.address;
  json["value"] = row.value ? TJson(*row.value) : TJson();
  return json;
}

void WriteDumpTable(std::ostream& out, const std::vector<TDumpRow>& rows) {
  char line[128];
  std::snprintf(line, sizeof line, "%-14s %-7s %-7s %-7s %s\n", "NAME", "CHANNEL", "PROFILE",
                "ADDRESS", "VALUE");
  out << line;
  for (const TDumpRow& row : rows) {
    // Columns are padded to 14 and 7 characters; a longer name shifts the rest of its line, and
    // snprintf cuts the line at 127 characters.
    std::snprintf(line, sizeof line, "%-14s %-7s %-7s %-7s %s\n", row.name.c_str(),
                  ChannelText(row.channel).c_str(), ProfileText(row.profile).c_str(),
                  HexWord(row.address).c_str(), ValueText(row).c_str());
    out << line;
  }
}

void WriteDumpJson(std::ostream& out, const std::vector<TDumpRow>& rows) {
  // One register a line, so that grep and diff can take the list as well.
  out << "[";
  for (std::size_t i = 0; i < rows.size(); ++i)
    out << (i ? ",\n " : "\n ") << JsonText(DumpRowJson(rows[i]));
  out << "\n]\n";
}

TDumpValues ReadDumpText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Empty or blank text goes to the table reader and yields an empty map.
  if (first != std::string::npos && text[first] == '[') return ReadJsonDump(text);
  std::istringstream stream(text);
  return ReadTableDump(stream);
}

TDumpValues ReadDumpFile(const std::filesystem::path& path) {
  // Binary mode keeps a CR at each line end, which the table reader then skips as whitespace.
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::logic_error(Say("Не удалось открыть файл: ", "Cannot open the file: ") +
                           path.string());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    return ReadDumpText(text);
  } catch (const std::exception& e) {
    throw std::logic_error(path.string() + ": not a register dump (" + e.what() + ")");
  }
}

std::vector<TDumpRow> ChangedRows(const std::vector<TDumpRow>& rows, const TDumpValues& previous) {
  std::vector<TDumpRow> changed;
  for (const TDumpRow& row : rows) {
    const auto found =
        previous.find(Key(row.name, ChannelText(row.channel), ProfileText(row.profile)));
    // A row the earlier dump lacks counts as changed; earlier entries with no live row are
    // ignored.
    if (found == previous.end() || found->second != ValueText(row)) changed.push_back(row);
  }
  return changed;
}

}  // namespace riradevir::cli
