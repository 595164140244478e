/*
 * Tests the hexadecimal number rows and the button rows of a property grid. Each test starts from
 * a grid holding one expanded category, with a notify handler that records every notice and then
 * calls an optional per-test hook. Hex rows are checked by typing text and comparing the parsed
 * number, the bound variable and the shown text. Button rows are checked by pressing them and
 * counting the notices and toggles that follow.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>
#include <vector>

#include "gui/items/item_button.h"
#include "gui/items/item_factories.h"
#include "gui/items/item_number_hex.h"
#include "gui/propertygrid/property_grid.h"

namespace riradevir {
namespace {

class HexAndButtonItemsTest : public ::testing::Test {
 protected:
  HexAndButtonItemsTest() {
    // Expanded up front because a button row under a collapsed parent has no button until its
    // parent is expanded.
    category = grid.AddCategory("Регистр CLR");
    category->Expand();
    // The notice is recorded before the hook runs, so a hook that removes the row still leaves its
    // notice counted.
    grid.SetNotifyHandler([this](int code, CPropertyGridItem* item) {
      notices.push_back({code, item});
      if (onNotice) onNotice(item);
      return 0;
    });
  }

  struct TNotice {
    int code;
    CPropertyGridItem* item;
  };

  CPropertyGrid grid;
  CPropertyGridCategory* category = nullptr;
  std::vector<TNotice> notices;
  std::function<void(CPropertyGridItem*)> onNotice;
};

TEST_F(HexAndButtonItemsTest, HexRowsReadAndShowHexadecimal) {
  struct Case {
    const char* typed;
    std::int32_t number;
    const char* shown;
  };
  // Trailing junk is ignored ("1fz" reads 0x1F); "ffffffff" wraps to -1 in 32 bits; "100000000"
  // needs nine digits, so it overflows and the previous 7 stays.
  const Case cases[] = {
      {"1f", 31, "0x1F"},
      {"0x1F", 31, "0x1F"},
      {"1F", 31, "0x1F"},
      {"  0X1f", 31, "0x1F"},
      {"1fz", 31, "0x1F"},
      {"5", 5, "0x05"},
      {"123", 0x123, "0x123"},
      {"0", 0, "0x00"},
      {"ffffffff", -1, "0xFFFFFFFF"},
      {"-1", -1, "0xFFFFFFFF"},
      {"0xg", 0, "0x00"},
      {"0x", 0, "0x00"},
      // no hexadecimal number: the previous number stays
      {"zz", 7, "0x07"},
      {"", 7, "0x07"},
      {"100000000", 7, "0x07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Starting at 7 shows when the previous number is kept, and removing the row after each case
    // keeps the cases independent.
    std::int32_t var = 7;
    auto* row = category->AddChildItem(std::make_unique<CItemNumberHex>("[13:8] Pr_2", var, &var));
    EXPECT_EQ(row->Value(), "0x07");
    grid.TypeText(row, c.typed);
    EXPECT_EQ(row->GetNumber(), c.number);
    EXPECT_EQ(var, c.number);
    EXPECT_EQ(grid.ShownValue(row), c.shown);
    row->Remove();
  }
}

TEST_F(HexAndButtonItemsTest, HexRowsShowTheirVariableWhenReinserted) {
  std::int32_t var = 0;
  auto* row = category->AddChildItem(std::make_unique<CItemNumberHex>("[4:0] cmx", 0, &var));
  // Constructed with 0, the row must show the variable's new value after Refresh rather than its
  // initial number.
  var = 0x1A;  // a refresh of the fields read the board
  grid.Refresh();
  EXPECT_EQ(row->GetNumber(), 0x1A);
  EXPECT_EQ(grid.ShownValue(row), "0x1A");
}

TEST_F(HexAndButtonItemsTest, EachPressTogglesTheRowAndNotifiesOnceWithTheValueUnchanged) {
  CCustomItemButton* row = AddButtonItem(category, "[4] LS1_start", "Установить", "Запуск");
  EXPECT_EQ(row->Caption(), "[4] LS1_start");
  EXPECT_EQ(row->Description(), "Запуск");
  EXPECT_FALSE(row->IsPressed());
  EXPECT_FALSE(row->IsWholeRow());
  ASSERT_NE(row->Button(), nullptr) << "listed rows have their button";
  EXPECT_EQ(row->Button()->text(), "Установить");
  EXPECT_EQ(grid.InplaceWidgetOf(row), row->Button());
  // Kept so the checks after the press can show that pressing toggles the state without changing
  // Value.
  const QString value = row->Value();

  ASSERT_TRUE(grid.PressButton(row));
  EXPECT_TRUE(row->IsPressed());
  EXPECT_FALSE(row->IsReleased());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].code, CPropertyGrid::kValueChangedCode);
  EXPECT_EQ(notices[0].item, row);
  EXPECT_EQ(row->Value(), value);

  ASSERT_TRUE(grid.PressButton(row));
  EXPECT_FALSE(row->IsPressed());
  EXPECT_EQ(notices.size(), 2u);

  // A read-only row refuses the press and sends no notice, so the count stays at 2.
  row->SetReadOnly(true);  // a locked pane
  EXPECT_FALSE(grid.PressButton(row));
  EXPECT_EQ(notices.size(), 2u);
}

TEST_F(HexAndButtonItemsTest, AButtonUnderACollapsedParentAppearsWhenExpanded) {
  category->Collapse();
  CCustomItemButton* row = AddButtonItem(category, "[0] Clr_ph1", "Установить", "");
  EXPECT_EQ(row->Button(), nullptr);
  EXPECT_FALSE(grid.PressButton(row));
  category->Expand();
  EXPECT_NE(row->Button(), nullptr);
  EXPECT_TRUE(grid.PressButton(row));
}

TEST_F(HexAndButtonItemsTest, AWholeRowButtonHasNoCaptionAndCoversTheRow) {
  auto* row = category->AddChildItem(
      std::make_unique<CCustomItemButton>("Подпись", "Сбросить", true, true));
  EXPECT_EQ(row->Caption(), "");
  EXPECT_TRUE(row->IsPressed());
  EXPECT_TRUE(row->InplaceWidgetCoversRow());
  EXPECT_EQ(grid.InplaceWidgetOf(row), row->Button());
  EXPECT_TRUE(grid.PressButton(row));
  EXPECT_FALSE(row->IsPressed());
}

TEST_F(HexAndButtonItemsTest, TheOwnerMayRemoveTheRowFromItsNotification) {
  CCustomItemButton* row = AddButtonItem(category, "[9] link_start", "Установить", "");
  // The button pointer is taken before the press, because the hook removes the row and it can no
  // longer be asked for its button.
  QPushButton* button = row->Button();
  onNotice = [](CPropertyGridItem* item) { item->Remove(); };
  ASSERT_TRUE(grid.PressButton(row));
  EXPECT_EQ(category->ChildCount(), 0);
  button->click();  // a click still queued for the dead row does nothing
  EXPECT_EQ(notices.size(), 1u);
}

}  // namespace
}  // namespace riradevir
