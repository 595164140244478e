// The chip map against the register set built from it, its own invariants, the ids the
// board control uses, and the presentation the register views read.
#include "logic/chip_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "logic/chip_ids.h"
#include "logic/registers_set.h"

namespace riradevir {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The set is default-constructed once on first use and shared by every test that compares against
// it.
const TRegistersSet& BuiltSet() {
  static const TRegistersSet set;
  return set;
}

// Expected order: common ids 0 to 12 with no channel or profile. Then, per channel, come ids 13 to
// 41, six profile registers 53 to 58 for each of the 65 profile indices 0 to 64, and finally ids
// 42 to 52. That makes 13 + 2 × (29 + 390 + 11) = 873 instances.
TEST(ChipMap, InstancesComeInBuildOrder) {
  using Key = std::tuple<int, int, int>;
  std::vector<Key> expected;
  for (int id = 0; id <= 12; ++id) expected.emplace_back(id, -1, -1);
  for (int channel : {0, 1}) {
    for (int id = 13; id <= 41; ++id) expected.emplace_back(id, channel, -1);
    for (int profile = 0; profile <= 64; ++profile) {
      for (int id = 53; id <= 58; ++id) expected.emplace_back(id, channel, profile);
    }
    for (int id = 42; id <= 52; ++id) expected.emplace_back(id, channel, -1);
  }

  std::vector<Key> actual;
  for (const auto& instance : RegisterInstances()) {
    actual.emplace_back(instance.id, instance.channel, instance.profile);
  }
  EXPECT_EQ(actual, expected);
}

// Address and access must match the map for each instance, and the set insert fails on any address
// reused across all 873 instances.
TEST(ChipMap, EveryInstanceHasItsOwnAddressInTheSet) {
  std::set<std::uint16_t> addresses;
  for (const auto& instance : RegisterInstances()) {
    const auto reg = BuiltSet().Get(instance.id, instance.channel, instance.profile);
    EXPECT_EQ(reg->GetAddress(), instance.address) << instance.id;
    EXPECT_EQ(reg->GetAccess(), instance.access) << instance.id;
    EXPECT_TRUE(addresses.insert(instance.address).second)
        << "address 0x" << std::hex << instance.address << " twice";
  }
}

TEST(ChipMap, RegisterIdsAreUniqueAndComplete) {
  std::set<int> ids;
  for (const auto table : {CommonRegisters(), ChannelRegisters(), ProfileRegisters()}) {
    for (const auto& info : table) EXPECT_TRUE(ids.insert(info.id).second) << info.id;
  }
  // 59 distinct ids, the smallest 0 and the largest 58, means the ids run 0 to 58 without gaps; 13
  // + 40 + 6 = 59 puts each id in exactly one table.
  EXPECT_EQ(ids.size(), 59U);
  EXPECT_EQ(*ids.begin(), 0);
  EXPECT_EQ(*ids.rbegin(), 58);
  EXPECT_EQ(CommonRegisters().size(), 13U);
  EXPECT_EQ(ChannelRegisters().size(), 40U);
  EXPECT_EQ(ProfileRegisters().size(), 6U);
  // The first id past the end throws std::logic_error with that exact text.
  EXPECT_THAT([] { RegisterInfo(59); },
              ThrowsMessage<std::logic_error>(StrEq("Регистр не найден")));
}

TEST(ChipMap, FieldsAreDisjointBitRangesWithUniqueIds) {
  std::set<int> fieldIds;
  std::set<int> withFields;
  for (const auto table : {CommonRegisters(), ChannelRegisters(), ProfileRegisters()}) {
    for (const auto& info : table) {
      if (!info.fields.empty()) withFields.insert(info.id);
      unsigned used = 0;
      for (const auto& field : info.fields) {
        EXPECT_TRUE(fieldIds.insert(field.id).second) << "field " << field.id;
        EXPECT_LE(field.low, field.high) << "field " << field.id;
        EXPECT_LE(field.high, 15) << "field " << field.id;
        // This is the mask of the field's bits: for low 3 and high 4 it is ((1 << 2) - 1) << 3 =
        // 0x18. A non-zero overlap with the bits already used in that register means two fields
        // share a bit.
        const unsigned bits = ((1U << (field.high - field.low + 1)) - 1) << field.low;
        EXPECT_EQ(used & bits, 0U) << "field " << field.id << " overlaps";
        used |= bits;
      }
    }
  }
  // There are 49 distinct field ids, the largest being 48, spread over registers 2 to 7 and 13
  // only.
  EXPECT_EQ(fieldIds.size(), 49U);
  EXPECT_EQ(*fieldIds.rbegin(), 48);
  EXPECT_EQ(withFields, (std::set<int>{2, 3, 4, 5, 6, 7, 13}));
}

// The fields of the set's registers are those of the map, in every copy of a register.
TEST(ChipMap, SetRegistersCarryTheMapFields) {
  for (const auto& instance : RegisterInstances()) {
    const auto& fields =
        BuiltSet().Get(instance.id, instance.channel, instance.profile)->GetFields();
    // Each copy of a register, in every channel and profile, has exactly the map's field count and
    // each field's bit range.
    ASSERT_EQ(fields.size(), instance.info->fields.size()) << instance.id;
    for (const auto& expected : instance.info->fields) {
      const auto found = fields.find(expected.id);
      ASSERT_NE(found, fields.end()) << "field " << expected.id;
      EXPECT_EQ(found->second->GetLow(), expected.low) << "field " << expected.id;
      EXPECT_EQ(found->second->GetHigh(), expected.high) << "field " << expected.id;
    }
  }
}

// The named ids the board control addresses registers and fields by name the map's entries.
TEST(ChipMap, NamedIdsMatchTheMap) {
  struct Named {
    int id;
    std::string name;
  };
// Stringizes the identifier, so each entry pairs an id constant with its own spelling.
#define NAMED(ns, name) \
  { ns::name, #name }
  const Named registers[] = {
      NAMED(reg, SWRST),       NAMED(reg, DEVID),       NAMED(reg, SEL_REG),
      NAMED(reg, CTR),         NAMED(reg, SYNC),        NAMED(reg, CLR),
      NAMED(reg, LINK),        NAMED(reg, ROUTE),       NAMED(reg, TC_L),
      NAMED(reg, TC_H),        NAMED(reg, T_CAPTURE),   NAMED(reg, T_SEL_STATE),
      NAMED(reg, T_E_SEL),     NAMED(reg, LS_CTR),      NAMED(reg, LS_CRFMIN),
      NAMED(reg, TSW),         NAMED(reg, LS_TPH1_LOW), NAMED(reg, LS_TPH2_LOW),
      NAMED(reg, LS_TPH3_LOW), NAMED(reg, LS_TPH4_LOW), NAMED(reg, LS_F1_LOW),
      NAMED(reg, LS_F2_LOW),   NAMED(reg, LS_Ph1),      NAMED(reg, LS_Ph2),
      NAMED(reg, LS_dF1_LOW),  NAMED(reg, LS_dF2_LOW),  NAMED(reg, T_dPh_LOW),
      NAMED(reg, T_P),         NAMED(reg, T_Mul),       NAMED(reg, T_Offset),
      NAMED(reg, T_SEL),       NAMED(reg, T_out1),      NAMED(reg, T_out4),
      NAMED(reg, dPh_LOW),     NAMED(reg, dPh_MID),     NAMED(reg, dPh_HIGH),
      NAMED(reg, Ph),          NAMED(reg, Mul),         NAMED(reg, Offset),
  };
  for (const auto& named : registers) {
    // "LS_F1_LOW" is the LOW member of the group LS_F1.
    std::string name = named.name;
    // A grouped register's identifier splits at its last underscore: LS_F1_LOW gives the group
    // name LS_F1 and the register name LOW. Registers without a group, such as LS_Ph1, are
    // compared by their whole identifier.
    const auto part = name.rfind('_');
    const TGroupInfo* group = FindGroupOf(named.id);
    if (group != nullptr) {
      EXPECT_EQ(group->name, name.substr(0, part)) << named.name;
      name = name.substr(part + 1);
    }
    EXPECT_EQ(RegisterInfo(named.id).name, name) << named.name;
  }

  // Two map names differ from their identifiers: fld::link_on is named "on", and fld::autoRepeat
  // is named "auto", which is a C++ keyword and so cannot be an identifier.
  const Named fields[] = {
      NAMED(fld, Pr_1),           NAMED(fld, Pr_2),
      NAMED(fld, LS1_stage),      NAMED(fld, LS2_stage),
      NAMED(fld, CMP_on),         NAMED(fld, DAC1_on),
      NAMED(fld, DAC2_on),        NAMED(fld, cmx),
      NAMED(fld, CSYNC_OE),       NAMED(fld, CSYNC_IE),
      NAMED(fld, CSYNC_DIV),      NAMED(fld, SPI_master),
      NAMED(fld, SYNC_del),       NAMED(fld, SEL_IE),
      NAMED(fld, SEL_OE),         NAMED(fld, SYNC_Phase),
      NAMED(fld, SYNC_Out_Phase), NAMED(fld, bist_clr),
      NAMED(fld, link_clr),       NAMED(fld, link_start),
      NAMED(fld, link_stop),      NAMED(fld, LS2_stop),
      NAMED(fld, LS1_stop),       NAMED(fld, LS2_start),
      NAMED(fld, LS1_start),      NAMED(fld, Clr_fq2),
      NAMED(fld, Clr_fq1),        NAMED(fld, Clr_ph2),
      NAMED(fld, Clr_ph1),        NAMED(fld, clk_mode),
      {fld::link_on, "on"},       NAMED(fld, pdith2),
      NAMED(fld, pdith1),         NAMED(fld, adith1),
      NAMED(fld, adith2),         NAMED(fld, sum),
      NAMED(fld, LS_on),          NAMED(fld, PA_bypass),
      NAMED(fld, frq_reset_3),    NAMED(fld, frq_reset_1),
      NAMED(fld, ph_reset_3),     NAMED(fld, ph_reset_1),
      NAMED(fld, s2_on),          NAMED(fld, s4_on),
      NAMED(fld, corr_enable),    NAMED(fld, s2_f0),
      NAMED(fld, s4_f0),          {fld::autoRepeat, "auto"},
      NAMED(fld, corr_fscale),
  };
#undef NAMED
  std::vector<std::pair<int, std::string>> mapFields;
  for (const auto& info : CommonRegisters()) {
    for (const auto& field : info.fields) mapFields.emplace_back(field.id, field.name);
  }
  for (const auto& field : RegisterInfo(reg::LS_CTR).fields) {
    mapFields.emplace_back(field.id, field.name);
  }
  // The map fields come from the common registers and LS_CTR. Equal counts, plus each named pair
  // being contained, make the two lists match, since the field ids are unique.
  ASSERT_EQ(mapFields.size(), std::size(fields));
  for (const auto& named : fields) {
    EXPECT_THAT(mapFields, ::testing::Contains(std::pair{named.id, named.name})) << named.name;
  }
}

// Renders display rows as space-separated text: a register by its map name, a group as "group"
// plus the group's name, and the profile selector as "selector".
std::string RowsText(const std::vector<TDisplayItem>& rows) {
  std::string text;
  for (const auto& row : rows) {
    if (!text.empty()) text += ' ';
    switch (row.kind) {
      case TDisplayItem::Kind::Register:
        text += std::string(RegisterInfo(row.id).name);
        break;
      case TDisplayItem::Kind::Group:
        text += "group " + std::string(FindGroupOf(row.id)->name);
        break;
      case TDisplayItem::Kind::ProfileSelector:
        text += "selector";
        break;
    }
  }
  return text;
}

TEST(ChipMapPresentation, CategoriesAndTheirRows) {
  std::vector<std::pair<std::string, int>> categories;
  for (const auto& category : Categories()) {
    categories.emplace_back(category.caption, category.channel);
  }
  EXPECT_THAT(categories, ElementsAre(std::pair<std::string, int>{"Общие", -1},
                                      std::pair<std::string, int>{"Канал 1", 0},
                                      std::pair<std::string, int>{"Канал 2", 1}));

  // Common rows use channel -1, channels 0 and 1 share one row layout, and channel 2 throws.
  EXPECT_EQ(RowsText(CategoryRows(-1)),
            "SWRST DEVID SEL_REG CTR SYNC CLR LINK ROUTE TC_L TC_H T_CAPTURE T_SEL_STATE "
            "T_E_SEL");
  const std::string channelRows =
      "LS_CTR LS_CRFMIN TSW group LS_TPH1 group LS_TPH2 group LS_TPH3 group LS_TPH4 "
      "group LS_F1 group LS_F2 LS_Ph1 LS_Ph2 group LS_dF1 group LS_dF2 selector group T_dPh "
      "T_P T_Mul T_Offset T_SEL T_out1 T_out2 T_out3 T_out4";
  EXPECT_EQ(RowsText(CategoryRows(0)), channelRows);
  EXPECT_EQ(RowsText(CategoryRows(1)), channelRows);
  // These are the rows under the profile selector: the dPh group and the Ph, Mul and Offset
  // registers.
  EXPECT_EQ(RowsText(ProfileSelectorRows()), "group dPh Ph Mul Offset");
  EXPECT_THAT([] { CategoryRows(2); },
              ThrowsMessage<std::logic_error>(StrEq("channel number is invalid")));
}

TEST(ChipMapPresentation, GroupMembersAreLowMidHigh) {
  // Each of the 10 groups has LOW at lowId, with MID and HIGH at the offsets kGroupMid and
  // kGroupHigh. FindGroupOf maps a member back to its group, and LS_Ph1 belongs to none.
  ASSERT_EQ(RegisterGroups().size(), 10U);
  for (const auto& group : RegisterGroups()) {
    EXPECT_EQ(RegisterInfo(group.lowId).name, "LOW") << group.name;
    EXPECT_EQ(RegisterInfo(group.lowId + kGroupMid).name, "MID") << group.name;
    EXPECT_EQ(RegisterInfo(group.lowId + kGroupHigh).name, "HIGH") << group.name;
    EXPECT_EQ(FindGroupOf(group.lowId + kGroupHigh), &group) << group.name;
  }
  EXPECT_EQ(FindGroupOf(reg::LS_Ph1), nullptr);
}

TEST(ChipMapPresentation, TextsKeepTheirExactForm) {
  // Spelling, bit ranges and line breaks as the chip's documentation has them.
  EXPECT_EQ(RegisterInfo(reg::CLR).description,
            "Очистка акумуляторов фазы, запуск и остановка ЛЧМ");
  // Offsets from a group's LOW id reach its other members, here the MID register of LS_F2.
  EXPECT_EQ(RegisterInfo(reg::LS_F2_LOW + kGroupMid).description,
            "Регистр начальной частоты ЛЧМ 2 [31:26]");
  EXPECT_EQ(RegisterInfo(reg::LS_TPH2_LOW).description,
            "Регистр длительности 2-ой фазы ЛЧМ-сигнала [15:0]");
  EXPECT_EQ(FindGroupOf(reg::LS_TPH2_LOW)->description,
            "Регистры длительности 2-ой фазы ЛЧМ-сигнала");
  EXPECT_EQ(FindGroupOf(reg::dPh_LOW)->description, "Регистр приращения фазы");
  EXPECT_EQ(RegisterInfo(reg::SEL_REG).fields[2].description,
            "Запись: запуск соответствующей стадии ЛЧМ в 1 канале;\nЧтение: текущая стадия ЛЧМ "
            "в 1 канале");
}

TEST(ChipMapPresentation, ProfileChoices) {
  const auto choices = ProfileChoices();
  // There are 65 choices: the all-profiles entry first, then "0" to "63".
  ASSERT_EQ(choices.size(), 65U);
  EXPECT_EQ(choices.front(), "Все");
  EXPECT_EQ(choices[1], "0");
  EXPECT_EQ(choices.back(), "63");
  EXPECT_EQ(kProfileChoiceCaption, "Профиль");

  // The all-profiles choice maps to 64, the extra profile index seen in the build order. Only
  // exact decimal strings 0 to 63 map to themselves; "64", a leading zero, a sign, empty text and
  // non-numeric text all give -1.
  const std::pair<std::string, int> cases[] = {
      {"Все", 64}, {"0", 0},   {"5", 5}, {"63", 63}, {"64", -1},
      {"05", -1},  {"-1", -1}, {"", -1}, {"x", -1},
  };
  for (const auto& [choice, profile] : cases) {
    EXPECT_EQ(ProfileOfChoice(choice), profile) << choice;
  }
}

std::string PaneText(int id) {
  std::string text;
  for (const TFieldInfo* field : FieldRows(id)) {
    if (!text.empty()) text += ", ";
    // The array is indexed by FieldRowKind cast to int, so its order follows the kind values 0, 1
    // and 2.
    static const char* const kinds[] = {"N", "CB", "B"};
    // FieldLabel gives "[high:low] name", or "[bit] name" for a one-bit field, as the expected
    // texts show.
    text += FieldLabel(*field) + " " + kinds[static_cast<int>(FieldRowKind(id, *field))];
  }
  return text;
}

TEST(ChipMapFieldsPane, RegistersTitlesAndRows) {
  std::vector<std::string> titles;
  // The field pane lists the common registers that have fields, then LS_CTR once per channel; only
  // the LS_CTR titles carry a channel suffix.
  for (const auto& reg : FieldRegisters())
    titles.push_back(FormatMessage(RegisterTitle(reg.id, reg.channel)));
  EXPECT_THAT(titles, ElementsAre("Регистр SEL_REG", "Регистр CTR", "Регистр SYNC", "Регистр CLR",
                                  "Регистр LINK", "Регистр ROUTE", "Регистр LS_CTR (Канал 1)",
                                  "Регистр LS_CTR (Канал 2)"));

  EXPECT_EQ(PaneText(reg::SEL_REG),
            "[15:14] LS2_stage N, [13:8] Pr_2 N, [7:6] LS1_stage N, [5:0] Pr_1 N");
  // CTR bits 11 to 5 hold no field, so its rows skip from [12] to [4:0].
  EXPECT_EQ(PaneText(reg::CTR), "[14] CMP_on CB, [13] DAC2_on CB, [12] DAC1_on CB, [4:0] cmx N");
  EXPECT_EQ(PaneText(reg::LINK), "[4:3] clk_mode N, [0] on CB");
  EXPECT_EQ(PaneText(reg::CLR),
            "[11] bist_clr B, [10] link_clr B, [9] link_start B, [8] link_stop B, "
            "[7] LS2_stop B, [6] LS1_stop B, [5] LS2_start B, [4] LS1_start B, [3] Clr_fq2 B, "
            "[2] Clr_fq1 B, [1] Clr_ph2 B, [0] Clr_ph1 B");
  EXPECT_EQ(kFieldButtonCaption, "Установить");
}

}  // namespace
}  // namespace riradevir

namespace riradevir {
namespace {

TEST(ChipMapNames, EveryRegisterIsFoundByItsNameInAnyCase) {
  std::set<std::string> names;
  for (const auto table : {CommonRegisters(), ChannelRegisters(), ProfileRegisters()}) {
    for (const auto& info : table) {
      // Names must be unique across the tables, and a lowercase lookup still finds each one, so
      // the search does not require the stored case.
      const std::string name = RegisterName(info.id);
      EXPECT_TRUE(names.insert(name).second) << name;
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(FindRegisterByName(lower), info.id) << name;
    }
  }
  // A grouped register's name joins the group and the member, as in LS_F1_MID; an ungrouped one
  // keeps its own name.
  EXPECT_EQ(RegisterName(reg::LS_F1_LOW + kGroupMid), "LS_F1_MID");
  EXPECT_EQ(RegisterName(reg::dPh_HIGH), "dPh_HIGH");
  EXPECT_EQ(RegisterName(reg::SEL_REG), "SEL_REG");
  // A member caption alone, and the empty string, find nothing.
  EXPECT_EQ(FindRegisterByName("LOW"), -1);  // a caption inside a group is no name
  EXPECT_EQ(FindRegisterByName(""), -1);
}

}  // namespace
}  // namespace riradevir
