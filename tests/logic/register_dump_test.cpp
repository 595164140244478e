/*
 * Round-trips register dumps: rows taken from a fresh register set are written as JSON and as a
 * text table, parsed back into a snapshot, and compared with ChangedRows and Differs. Matching
 * goes by name regardless of letter case, by channel and by profile, with rows counting channels
 * from 0 and dumps from 1. Malformed text, a file that cannot be read and a file that cannot be
 * saved each raise TRegisterDumpError. Its message says why, and for files it also names the path.
 */
#include "logic/register_dump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "logic/chip_ids.h"
#include "logic/registers_set.h"

namespace riradevir {
namespace {

using ::testing::HasSubstr;

// Every register of a fresh set, with a few values that are not zero.
std::vector<TRegisterDumpRow> SampleRows() {
  // Every 97th row that holds a value gets a distinct one: 0x1111, then 0x2222 and so on. Rows
  // without a value stay empty.
  TRegistersSet registers;
  std::vector<TRegisterDumpRow> rows = StoredRegisterValues(registers);
  std::uint16_t next = 1;
  for (std::size_t i = 0; i < rows.size(); i += 97)
    if (rows[i].value) rows[i].value = static_cast<std::uint16_t>(next++ * 0x1111);
  return rows;
}

std::string JsonOf(const std::vector<TRegisterDumpRow>& rows) {
  std::ostringstream out;
  WriteRegisterDumpJson(out, rows);
  return out.str();
}

std::string TableOf(const std::vector<TRegisterDumpRow>& rows) {
  std::ostringstream out;
  WriteRegisterDumpTable(out, rows);
  return out.str();
}

TEST(RegisterDump, BothFormsReadBackAsTheRowsTheyWereWrittenFrom) {
  std::vector<TRegisterDumpRow> rows = SampleRows();
  // More than 800 rows make sure the 97-row stride touches several registers.
  ASSERT_GT(rows.size(), 800u);
  // The JSON text and the table text must both parse back to a snapshot that matches every row.
  for (const std::string& text : {JsonOf(rows), TableOf(rows)}) {
    const TRegisterSnapshot snapshot = ParseRegisterDump(text);
    EXPECT_EQ(snapshot.Size(), rows.size());
    EXPECT_TRUE(ChangedRows(rows, snapshot).empty());

    std::vector<TRegisterDumpRow> later = rows;
    // Flipping the top bit of row 5 and bumping the last row gives exactly two changes, reported
    // in row order. An empty last value becomes 1, which still counts as a change.
    later[5].value = static_cast<std::uint16_t>(*later[5].value ^ 0x8000);
    later.back().value = static_cast<std::uint16_t>(later.back().value.value_or(0) + 1);
    const auto changed = ChangedRows(later, snapshot);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].name, later[5].name);
    EXPECT_EQ(changed[1].name, later.back().name);
  }
}

// A name in another letter case still matches, and a value may be given as a hex string.
TEST(RegisterDump, RegistersMatchByNameInAnyCaseChannelAndProfile) {
  const TRegisterSnapshot snapshot = ParseRegisterDump(
      R"([{"name":"sel_reg","channel":null,"profile":null,"address":2,"value":258},
          {"name":"Offset","channel":2,"profile":9,"address":9366,"value":"0x0077"},
          {"name":"LS_CTR","channel":1,"profile":"all","address":1,"value":null}])");
  // These rows count channels from 0, so channel 1 matches the dump's 2. An empty value matches
  // the dump's null.
  const TRegisterDumpRow cases[] = {
      {"SEL_REG", kCommonChannel, kNoProfile, 2, 0x0102},
      {"Offset", 1, 9, 0x2496, 0x77},
      {"LS_CTR", 0, kAllProfiles, 1, std::nullopt},
  };
  for (const TRegisterDumpRow& row : cases) EXPECT_FALSE(snapshot.Differs(row)) << row.name;

  // A row differs when its value changes, when it sits on a channel or profile the dump does not
  // list, or when it has a value where the dump had null.
  const TRegisterDumpRow differing[] = {
      {"SEL_REG", kCommonChannel, kNoProfile, 2, 0x0103},  // another value
      {"Offset", 0, 9, 0x1496, 0x77},                      // the other channel
      {"Offset", 1, 8, 0x2486, 0x77},                      // another profile: not listed
      {"LS_CTR", 0, kAllProfiles, 1, 0},                   // a value where there was none
  };
  for (const TRegisterDumpRow& row : differing) EXPECT_TRUE(snapshot.Differs(row)) << row.name;
}

TEST(RegisterDump, ATextThatIsNotADumpIsRefusedSayingWhy) {
  struct Case {
    const char* text;
    const char* why;
  };
  // Empty, blank, empty-array and header-only texts all fail for having no register at all. The
  // other cases fail on their first bad line, key or field value.
  const Case cases[] = {
      {"", "нет ни одного регистра"},
      {"  \n\n", "нет ни одного регистра"},
      {"[]", "нет ни одного регистра"},
      {"NAME CHANNEL PROFILE ADDRESS VALUE\n", "нет ни одного регистра"},
      // One register a line (JSON Lines, as dumps are written): each line a register.
      {R"({"name":"SEL_REG"})", "Нет поля channel"},
      {"{\"name\":\"A\",\"channel\":null,\"profile\":null,\"value\":1}\n{\"name\"",
       "Ошибка JSON в байте 61"},
      {R"([{"name":"SEL_REG")", "Ошибка JSON в байте"},
      {"[1, 2]", "Нет поля name"},
      {R"([{"name":"SEL_REG","channel":null,"profile":null}])", "Нет поля value"},
      {R"([{"name":["x"],"channel":null,"profile":null,"value":1}])", "Нет поля name"},
      {R"([{"name":"A","channel":3,"profile":null,"value":1}])",
       "Недопустимый канал (нужно 1, 2 или -): 3"},
      {R"([{"name":"A","channel":1,"profile":64,"value":1}])",
       "Недопустимый профиль (нужно 0..63, all или -): 64"},
      {R"([{"name":"A","channel":1,"profile":-1,"value":1}])",
       "профиль (нужно 0..63, all или -): -1"},
      {R"([{"name":"A","channel":null,"profile":null,"value":65536}])",
       "Недопустимое значение (нужно 0..0xFFFF или -): 65536"},
      {R"([{"name":"A","channel":null,"profile":null,"value":1.5}])",
       "значение (нужно 0..0xFFFF или -): 1.5"},
      {"SEL_REG - - 0x0002\n", "Строка 1: не строка снимка"},
      {"NAME\nSEL_REG - - 0x0002 0x0001 extra\n", "Строка 2: не строка снимка"},
      {"SEL_REG x - 0x0002 0x0001\n", "Строка 1: Недопустимый канал (нужно 1, 2 или -): x"},
      {"SEL_REG - - 0x0002 0xZZ\n", "Строка 1: Недопустимое значение (нужно 0..0xFFFF или -): ZZ"},
      {"SEL_REG - - 0x0002 0x\n", "Строка 1: Недопустимое значение (нужно 0..0xFFFF или -): 0x"},
  };
  for (const Case& c : cases) {
    // Only TRegisterDumpError is caught, so any other exception fails the test; text that parses
    // is reported through ADD_FAILURE.
    try {
      ParseRegisterDump(c.text);
      ADD_FAILURE() << "taken: " << c.text;
    } catch (const TRegisterDumpError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.why)) << c.text;
    }
  }
}

TEST(RegisterDump, FilesAreSavedWholeAndTheirErrorsNameThem) {
  testing::TTempDir dir;
  const std::vector<TRegisterDumpRow> rows = SampleRows();
  const auto path = dir.Path() / "before.json";
  // The saved file must hold exactly the text the stream writer produces and must read back with
  // no changed row.
  SaveRegisterDumpJson(path, rows);
  EXPECT_TRUE(ChangedRows(rows, ReadRegisterDumpFile(path)).empty());
  std::ifstream saved(path);
  const std::string text((std::istreambuf_iterator<char>(saved)), {});
  EXPECT_EQ(text, JsonOf(rows));

  try {
    // Saving into a folder that does not exist throws instead of creating the folder.
    SaveRegisterDumpJson(dir.Path() / "missing" / "x.json", rows);
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const TRegisterDumpError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Не удалось сохранить снимок регистров."));
  }

  const auto notADump = dir.Path() / "notes.txt";
  std::ofstream(notADump) << "hello\n";
  const auto missing = dir.Path() / "nothing.json";
  // /dev/zero never ends, so reading it has to stop at the size limit. Each of the three errors
  // must name the file as well as the reason.
  const std::filesystem::path endless = "/dev/zero";
  for (const auto& [file, why] :
       {std::pair{notADump, "Это не снимок регистров.\n"},
        std::pair{missing, "Не удалось открыть файл"}, std::pair{endless, "Файл больше, МБ: 16"}}) {
    try {
      ReadRegisterDumpFile(file);
      ADD_FAILURE() << file;
    } catch (const TRegisterDumpError& e) {
      EXPECT_THAT(e.what(), HasSubstr(file.string()));
      EXPECT_THAT(e.what(), HasSubstr(why));
    }
  }
}

}  // namespace
}  // namespace riradevir
