/*
 * Tests CPropertyGrid on its own, without the main frame: building a tree of categories and rows,
 * which rows are listed under expanded parents, the before-insert hook, rows bound to an owner's
 * variable, and the notifications edits send. The PropertyGridTest fixture installs a notify
 * handler that records every call together with the row's value at that moment, so tests can check
 * both how many notices were sent and what the row held when the owner heard. Most tests edit
 * through TypeText and ShownValue without showing the grid. ShownPropertyGridTest shows the grid
 * and drives its real in-place editors with keys and focus.
 */
#include "gui/propertygrid/property_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "gui/propertygrid/grid_button.h"
#include "gui/propertygrid/grid_item_bool.h"
#include "gui/propertygrid/grid_item_double.h"
#include "gui/propertygrid/grid_item_enum.h"
#include "gui/propertygrid/grid_item_number.h"

namespace riradevir {
namespace {

// Counts the before-insert hook.
class TCountingItem : public CPropertyGridItem {
 public:
  using CPropertyGridItem::CPropertyGridItem;
  // Counts each run of the hook; it starts at zero when the row is created.
  void OnBeforeInsert() override { ++inserts; }
  int inserts = 0;
};

// A row with an in-place button that edits itself with its unchanged text when clicked.
class TButtonItem : public CPropertyGridItem {
 public:
  explicit TButtonItem(QString caption) : CPropertyGridItem(std::move(caption)) {}
  // A button row has no text editor; its in-place button is its only control.
  TValueEditor Editor() const override { return TValueEditor::kNone; }
  QWidget* InplaceWidget(QWidget* viewport) override {
    // The button is made once, on first request, as a child of the viewport; QPointer turns null
    // if the viewport deletes it, so a new one is made then.
    if (!button_) {
      button_ = new CPropertyGridButton("Нажать", viewport);
      // Reports a change with the row's unchanged value, so every press notifies, unlike typing an
      // unchanged text.
      QObject::connect(button_, &QPushButton::clicked, [this] { OnValueChanged(Value()); });
    }
    return button_;
  }

 private:
  QPointer<QPushButton> button_;
};

struct TNotice {
  int code;
  CPropertyGridItem* item;
  // Taken inside the handler, so it shows whether the row held the new value before the owner was
  // told.
  QString valueSeen;  // the row's value when the owner heard of it
};

class PropertyGridTest : public ::testing::Test {
 protected:
  PropertyGridTest() {
    // Records every notification in order; returning 0 is the handler's answer to the grid.
    grid.SetNotifyHandler([this](int code, CPropertyGridItem* item) {
      notices.push_back({code, item, item->Value()});
      return 0;
    });
  }

  CPropertyGrid grid;
  std::vector<TNotice> notices;
};

TEST_F(PropertyGridTest, BuildsATreeOfAnyDepthAndFindsRows) {
  CPropertyGridCategory* common = grid.AddCategory("Общие");
  auto* stage = common->AddChildItem(std::make_unique<CPropertyGridPlainItem>("Стадия 1"));
  auto* deep = stage->AddChildItem(std::make_unique<CPropertyGridItem>("Фаза/амплитуда", "1"));
  grid.AddCategory("Канал 1")->AddChildItem(std::make_unique<CPropertyGridItem>("Стадия 1"));

  // FindPath matches one caption per level from the top, so a missing level returns null.
  EXPECT_EQ(grid.FindPath({"Общие", "Стадия 1", "Фаза/амплитуда"}), deep);
  EXPECT_EQ(grid.FindPath({"Общие", "нет"}), nullptr);
  EXPECT_EQ(grid.FindItem("Стадия 1"), stage);  // the first in display order
  EXPECT_EQ(grid.FindItem("Фаза/амплитуда"), deep);
  EXPECT_EQ(deep->Parent(), stage);
  EXPECT_EQ(common->Parent(), nullptr);
  // Levels are counted from the top: the category is 0, the stage 1, the deepest row 2.
  EXPECT_EQ(deep->IndentLevel(), 2);
  EXPECT_EQ(stage->IndexInParent(), 0);
}

TEST_F(PropertyGridTest, ListsOnlyRowsUnderExpandedParents) {
  CPropertyGridCategory* category = grid.AddCategory("К");
  auto* parent = category->AddChildItem(std::make_unique<CPropertyGridItem>("Родитель"));
  auto* child = parent->AddChildItem(std::make_unique<CPropertyGridItem>("Дочерняя"));
  using Rows = std::vector<CPropertyGridItem*>;

  // A new category starts collapsed, so its children are not listed.
  EXPECT_EQ(grid.ListedItems(), Rows({category}));
  category->Expand();
  EXPECT_EQ(grid.ListedItems(), Rows({category, parent}));
  parent->Expand();
  EXPECT_EQ(grid.ListedItems(), Rows({category, parent, child}));
  // Collapsing the category hides the grandchild as well, even though its own parent stays
  // expanded.
  category->Collapse();
  EXPECT_FALSE(child->IsListed());
  EXPECT_EQ(grid.ListedItems(), Rows({category}));
}

TEST_F(PropertyGridTest, BeforeInsertRunsWheneverARowEntersTheVisibleList) {
  CPropertyGridCategory* category = grid.AddCategory("К");
  auto* row = category->AddChildItem(std::make_unique<TCountingItem>("Строка"));
  EXPECT_EQ(row->inserts, 0) << "added under a collapsed category";

  category->Expand();
  EXPECT_EQ(row->inserts, 1);
  // Refresh re-inserts every listed row, so the hook runs again.
  grid.Refresh();
  EXPECT_EQ(row->inserts, 2);

  auto* added = category->AddChildItem(std::make_unique<TCountingItem>("Новая"));
  EXPECT_EQ(added->inserts, 1) << "added under an expanded category";

  // Rows under a collapsed category are left out of a refresh.
  category->Collapse();
  grid.Refresh();
  EXPECT_EQ(row->inserts, 2) << "collapsed rows are not re-inserted";
}

TEST_F(PropertyGridTest, RowsBuiltAndExpandedBeforeAddingAreListedWhenAdded) {
  auto category = std::make_unique<CPropertyGridCategory>("К");
  auto* row = category->AddChildItem(std::make_unique<TCountingItem>("Строка"));
  category->Expand();
  // The hook does not run while the category is outside a grid.
  EXPECT_EQ(row->inserts, 0);

  // Adding an already expanded subtree lists its rows at once and runs the hook for each.
  grid.AddItem(std::move(category));
  EXPECT_EQ(row->inserts, 1);
  EXPECT_TRUE(row->IsListed());
}

// Spans are taken at the view's next layout, not one full layout per row while a grid is
// built; they must be there whenever the view is asked where a row is.
TEST_F(PropertyGridTest, CategoriesSpanTheWholeRowOnceTheViewIsLaidOut) {
  CPropertyGridItem* first = grid.AddCategory("Первая");
  first->Expand();
  first->AddChildItem(std::make_unique<CPropertyGridItem>("Строка", "1"));
  first->AddChildItem(std::make_unique<CPropertyGridCategory>("Вложенная"));
  grid.AddCategory("Вторая");
  auto* view = grid.findChild<QTreeView*>();
  const QAbstractItemModel* model = view->model();
  const QModelIndex top = model->index(0, 0);
  // Asking for a row's position forces the pending layout, which sets the spans.
  view->visualRect(top);
  // Both top-level categories and the nested category span the row, while the plain row at index 0
  // under the first category does not.
  EXPECT_TRUE(view->isFirstColumnSpanned(0, {}));
  EXPECT_TRUE(view->isFirstColumnSpanned(1, {}));
  EXPECT_TRUE(view->isFirstColumnSpanned(1, top));
  EXPECT_FALSE(view->isFirstColumnSpanned(0, top));

  // A category added after a layout gets its span at the next one.
  grid.AddCategory("Третья");
  view->visualRect(top);
  EXPECT_TRUE(view->isFirstColumnSpanned(2, {}));
}

TEST_F(PropertyGridTest, RemovingARowDeletesItWithItsChildren) {
  CPropertyGridCategory* category = grid.AddCategory("К");
  category->Expand();
  auto* first = category->AddChildItem(std::make_unique<CPropertyGridItem>("Профиль"));
  first->AddChildItem(std::make_unique<CPropertyGridItem>("Частота"));
  auto* second = category->AddChildItem(std::make_unique<CPropertyGridItem>("Профиль"));
  // The row being removed is selected, so the selection must not outlive it.
  grid.Select(first);

  first->Remove();
  EXPECT_EQ(category->ChildCount(), 1);
  EXPECT_EQ(grid.FindItem("Частота"), nullptr);
  // With the first row gone, the duplicate caption now finds the second.
  EXPECT_EQ(grid.FindItem("Профиль"), second);

  grid.Clear();
  EXPECT_TRUE(grid.TopLevelItems().empty());
  // Clear drops every row and leaves no row selected.
  EXPECT_EQ(grid.SelectedItem(), nullptr);
}

// Each bound row kind: an edit writes the owner's variable, and a variable changed elsewhere
// is shown when the rows are re-inserted.
struct TBindingCase {
  // Name shown in traces.
  const char* name;
  // Adds a row bound to the case's variable under `parent`.
  std::function<CPropertyGridItem*(CPropertyGridItem* parent)> add;
  // The text typed into the row; it must be accepted by the row.
  QString typed;
  // True when the typed text reached the owner's variable.
  std::function<bool()> variableHoldsTyped;
  // Changes the variable behind the grid's back.
  std::function<void()> changeVariableElsewhere;
  // What the row shows after the refresh re-reads the variable.
  QString shownAfterRefresh;
};

TEST_F(PropertyGridTest, BoundRowsWriteTheirVariableAndShowItWhenReinserted) {
  QString text = "начало";
  double number = 1.5;
  std::int32_t integer = 7;
  std::int32_t flag = 0;
  bool boolean = false;
  std::int32_t choice = 0;

  const TBindingCase cases[] = {
      {"text",
       [&](CPropertyGridItem* p) {
         return p->AddChildItem(std::make_unique<CPropertyGridItem>("Текст", "", &text));
       },
       "конец", [&] { return text == "конец"; }, [&] { text = "снаружи"; }, "снаружи"},
      {"double",
       [&](CPropertyGridItem* p) {
         return p->AddChildItem(
             std::make_unique<CPropertyGridItemDouble>("Число", 0, "%.2f", &number));
       },
       "2.25", [&] { return number == 2.25; }, [&] { number = 3; }, "3.00"},
      {"integer",
       [&](CPropertyGridItem* p) {
         return p->AddChildItem(std::make_unique<CPropertyGridItemNumber>("Целое", 0, &integer));
       },
       "-12", [&] { return integer == -12; }, [&] { integer = 40; }, "40"},
      {"flag",
       [&](CPropertyGridItem* p) {
         // A bool row over an int32 variable, showing its own texts for true and false.
         auto row = std::make_unique<CPropertyGridItemBool>("ЦАП", &flag);
         row->SetTrueFalseText("Включен", "Отключен");
         return p->AddChildItem(std::move(row));
       },
       "Включен", [&] { return flag == 1; }, [&] { flag = 0; }, "Отключен"},
      {"bool",
       [&](CPropertyGridItem* p) {
         return p->AddChildItem(std::make_unique<CPropertyGridItemBool>("Флаг", &boolean));
       },
       "Да", [&] { return boolean; }, [&] { boolean = false; }, "Нет"},
      {"choice",
       [&](CPropertyGridItem* p) {
         auto row = std::make_unique<CPropertyGridItemEnum>("Метод", 0, &choice);
         // AddChoice returns the row, so choices can be chained; each pairs shown text with the
         // value stored.
         row->AddChoice("Параллельный интерфейс", 0).AddChoice("Интерфейс SPI", 1);
         return p->AddChildItem(std::move(row));
       },
       "Интерфейс SPI", [&] { return choice == 1; }, [&] { choice = 0; }, "Параллельный интерфейс"},
  };

  CPropertyGridCategory* category = grid.AddCategory("К");
  category->Expand();
  for (const TBindingCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPropertyGridItem* row = c.add(category);
    // TypeText returns true when the row took the text as an edit.
    ASSERT_TRUE(grid.TypeText(row, c.typed));
    EXPECT_TRUE(c.variableHoldsTyped());
    EXPECT_EQ(grid.ShownValue(row), c.typed);

    c.changeVariableElsewhere();
    // The row keeps its own value until it is re-inserted.
    EXPECT_EQ(row->Value(), c.typed) << "the row follows only when re-inserted";
    // Refresh re-inserts the row, which reads its variable again.
    grid.Refresh();
    EXPECT_EQ(grid.ShownValue(row), c.shownAfterRefresh);
  }
}

TEST_F(PropertyGridTest, ABoundRowStartsAtItsVariable) {
  double number = 4.5;
  std::int32_t choice = 1;
  auto* category = grid.AddCategory("К");
  // An empty format shows the number as it is, "4.5".
  auto* numberRow =
      category->AddChildItem(std::make_unique<CPropertyGridItemDouble>("Ч", 0, "", &number));
  auto* choiceRow =
      category->AddChildItem(std::make_unique<CPropertyGridItemEnum>("В", 0, &choice));
  // Choices added after the row was built still show the variable's value as its choice text.
  choiceRow->AddChoice("Все", 1).AddChoice("0", 2);

  EXPECT_EQ(numberRow->Value(), "4.5");
  // Binding reads the variable; the default 0 given to the row does not overwrite it.
  EXPECT_EQ(number, 4.5);
  EXPECT_EQ(choiceRow->Value(), "Все");
}

TEST_F(PropertyGridTest, EveryEditNotifiesTheOwnerOnceAfterTheRowTookTheValue) {
  auto* category = grid.AddCategory("К");
  auto* row = category->AddChildItem(std::make_unique<CPropertyGridItemDouble>("Ч", 1.0));
  std::vector<CPropertyGridItem*> signalled;
  // The signal is a second way to hear of edits, and must fire once per edit like the handler.
  QObject::connect(&grid, &CPropertyGrid::valueChanged,
                   [&](CPropertyGridItem* item) { signalled.push_back(item); });

  EXPECT_TRUE(grid.TypeText(row, "2.5"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].code, CPropertyGrid::kValueChangedCode);
  EXPECT_EQ(notices[0].item, row);
  // The value seen by the handler is the new one, so the row took the value before notifying.
  EXPECT_EQ(notices[0].valueSeen, "2.5");
  EXPECT_EQ(signalled, std::vector<CPropertyGridItem*>({row}));
  EXPECT_EQ(grid.SelectedItem(), row) << "an edited row is the selected row";

  // A text the row rejects is still an edit: the owner hears of it, the row keeps its value.
  EXPECT_TRUE(grid.TypeText(row, "abc"));
  EXPECT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].valueSeen, "2.5");

  // Leaving the editor with the text unchanged is no edit.
  EXPECT_TRUE(grid.TypeText(row, "2.5"));
  EXPECT_EQ(notices.size(), 2u);
}

// A check box row shows no text, so any typed text fails for it.
TEST_F(PropertyGridTest, RefusedEditsChangeNothingAndNotifyNobody) {
  auto* category = grid.AddCategory("К");
  auto* text = category->AddChildItem(std::make_unique<CPropertyGridItem>("Т", "было"));
  auto* readOnly = category->AddChildItem(std::make_unique<CPropertyGridItem>("Р", "было"));
  readOnly->SetReadOnly(true);
  auto* plain = category->AddChildItem(std::make_unique<CPropertyGridPlainItem>("Стадия"));
  auto* choice = category->AddChildItem(std::make_unique<CPropertyGridItemEnum>("В"));
  choice->AddChoice("Выключено", 0).AddChoice("Внешние выходы", 1);
  auto* check = category->AddChildItem(std::make_unique<CPropertyGridItemBool>("Ф"));
  check->SetCheckBoxStyle(true);

  struct Case {
    const char* name;
    CPropertyGridItem* row;
    QString typed;
  };
  const Case cases[] = {
      {"read-only row", readOnly, "стало"},
      {"row without a value", plain, "стало"},
      {"text that is no choice", choice, "Внешние"},
      {"text that is no state of the check box", check, "1"},
      {"category", category, "стало"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString before = c.row->Value();
    EXPECT_FALSE(grid.TypeText(c.row, c.typed));
    EXPECT_EQ(c.row->Value(), before);
  }
  // A disabled grid refuses edits even on an otherwise editable row.
  grid.setEnabled(false);
  EXPECT_FALSE(grid.TypeText(text, "стало"));
  EXPECT_EQ(text->Value(), "было");
  // None of the refused edits notified the owner.
  EXPECT_TRUE(notices.empty());

  grid.setEnabled(true);
  readOnly->SetReadOnly(false);
  // Clearing read-only makes the row editable again.
  EXPECT_TRUE(grid.TypeText(readOnly, "стало"));
  EXPECT_EQ(readOnly->Value(), "стало");
}

TEST_F(PropertyGridTest, ValuesDifferingFromTheirDefaultAreBoldWhileHighlighting) {
  auto* category = grid.AddCategory("К");
  category->Expand();
  auto* row = category->AddChildItem(std::make_unique<CPropertyGridItem>("Р", "00 00"));
  auto* noDefault = category->AddChildItem(std::make_unique<CPropertyGridItem>("Б", "01"));
  // Bold marking is only shown while highlighting is on.
  grid.SetHighlightChangedValues(true);
  row->SetDefaultValue("00 00");

  // A value equal to its default is not bold.
  EXPECT_FALSE(grid.IsShownBold(row));
  grid.TypeText(row, "01 A2");
  EXPECT_TRUE(grid.IsShownBold(row));
  EXPECT_FALSE(grid.IsShownBold(noDefault)) << "a row without a default is never bold";
  EXPECT_FALSE(grid.IsShownBold(category));

  // Moving the default to the current value removes the bold.
  row->SetDefaultValue("01 A2");
  EXPECT_FALSE(grid.IsShownBold(row));
  // The value now differs from its default, but with highlighting off it is not bold.
  row->SetDefaultValue("FF FF");
  grid.SetHighlightChangedValues(false);
  EXPECT_FALSE(grid.IsShownBold(row));
}

TEST_F(PropertyGridTest, CheckBoxRowsToggleThroughTheCheckState) {
  std::int32_t flag = 0;
  auto* category = grid.AddCategory("Регистр CTR");
  category->Expand();
  auto* check = category->AddChildItem(std::make_unique<CPropertyGridItemBool>("[14]", &flag));
  check->SetCheckBoxStyle(true);
  auto* view = grid.findChild<QTreeView*>();
  // The value cell: column 1 of the first row under the category, which is row 0.
  const QModelIndex cell = view->model()->index(0, 1, view->model()->index(0, 0));

  // A check box row shows its state through the check state, not as text.
  EXPECT_EQ(grid.ShownValue(check), "");
  EXPECT_EQ(cell.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
  // Setting the check state acts as a user click: it writes the variable and notifies once.
  view->model()->setData(cell, Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(check->GetBool());
  ASSERT_EQ(notices.size(), 1u);

  check->SetReadOnly(true);
  // Read-only removes the checkable flag, and the following setData leaves the variable unchanged.
  EXPECT_FALSE(cell.flags() & Qt::ItemIsUserCheckable);
  view->model()->setData(cell, Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_EQ(flag, 1);
}

TEST_F(PropertyGridTest, ButtonRowsNotifyOnEveryPressUnlessReadOnly) {
  auto* category = grid.AddCategory("Регистр CLR");
  category->Expand();
  auto* row = category->AddChildItem(std::make_unique<TButtonItem>("[4] LS1_start"));
  // The in-place button exists once the row is listed under an expanded category.
  ASSERT_NE(grid.InplaceWidgetOf(row), nullptr);

  // Each press notifies, even though the value stays the same.
  EXPECT_TRUE(grid.PressButton(row));
  EXPECT_TRUE(grid.PressButton(row));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].item, row);

  // Read-only and a disabled grid each refuse a press without notifying.
  row->SetReadOnly(true);
  EXPECT_FALSE(grid.PressButton(row));
  row->SetReadOnly(false);
  grid.setEnabled(false);
  EXPECT_FALSE(grid.PressButton(row));
  EXPECT_EQ(notices.size(), 2u);
}

TEST_F(PropertyGridTest, RefreshKeepsTheSelectionAndTheDescriptionFollowsIt) {
  auto* category = grid.AddCategory("К");
  category->Expand();
  auto* first = category->AddChildItem(std::make_unique<CPropertyGridItem>("Первая", "1"));
  auto* second = category->AddChildItem(std::make_unique<CPropertyGridItem>("Вторая", "2"));
  first->SetDescription("Описание первой");
  second->SetDescription("Описание второй");
  std::vector<CPropertyGridItem*> selections;
  QObject::connect(&grid, &CPropertyGrid::selectionChanged,
                   [&](CPropertyGridItem* item) { selections.push_back(item); });

  grid.Select(second);
  grid.Refresh();
  // Refresh keeps the selection, and the one signal shows it did not announce the same row again.
  EXPECT_EQ(grid.SelectedItem(), second);
  EXPECT_TRUE(second->IsSelected());
  EXPECT_EQ(selections, std::vector<CPropertyGridItem*>({second}));

  // The description panel is found among the grid's labels by the selected row's text.
  const auto labels = grid.findChildren<QLabel*>();
  const bool described = std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
    return label->text() == "Описание второй";
  });
  EXPECT_TRUE(described);

  EXPECT_TRUE(grid.IsDescriptionShown());
  grid.ShowDescription(false);
  EXPECT_FALSE(grid.IsDescriptionShown());
}

TEST_F(PropertyGridTest, TooltipsShowTheDescriptionOrAskTheirSourceEachTime) {
  auto* category = grid.AddCategory("К");
  category->Expand();
  auto* described = category->AddChildItem(std::make_unique<CPropertyGridItem>("Первая", "1"));
  auto* sourced = category->AddChildItem(std::make_unique<CPropertyGridItem>("Вторая", "2"));
  auto* bare = category->AddChildItem(std::make_unique<CPropertyGridItem>("Третья", "3"));
  described->SetDescription("Описание");
  sourced->SetDescription("Не это");
  int asked = 0;
  sourced->SetToolTipSource([&] { return QString("Подсказка %1").arg(++asked); });

  const QAbstractItemModel* model = grid.findChild<QTreeView*>()->model();
  const QModelIndex parent = model->index(0, 0);
  auto tip = [&](int row) { return model->index(row, 1, parent).data(Qt::ToolTipRole); };
  // A row with a description shows it as its tooltip.
  EXPECT_EQ(tip(0).toString(), "Описание");
  // A tooltip source replaces the description and is called each time the tooltip is asked for, as
  // its counter shows.
  EXPECT_EQ(tip(1).toString(), "Подсказка 1");
  EXPECT_EQ(tip(1).toString(), "Подсказка 2");
  // A row with neither has no tooltip at all: the data is invalid, not an empty text.
  EXPECT_FALSE(tip(2).isValid());
  EXPECT_EQ(bare->ToolTip(), "");
}

// The shown grid with its real editors: the same path as TypeText.
class ShownPropertyGridTest : public PropertyGridTest {
 protected:
  // The grid is shown and made active so that opened editors can take keyboard focus.
  void SetUp() override {
    grid.resize(400, 300);
    category = grid.AddCategory("К");
    category->Expand();
    number = category->AddChildItem(std::make_unique<CPropertyGridItemNumber>("Целое", 5));
    choice = category->AddChildItem(std::make_unique<CPropertyGridItemEnum>("Выбор"));
    choice->AddChoice("Микроконтроллер", 0).AddChoice("Внешние входы", 1);
    last = category->AddChildItem(std::make_unique<CPropertyGridItem>("Текст", "т"));
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  }

  template <class Editor>
  Editor* OpenEditor() {
    // Processing events lets the editor that Select opens take focus; the cast yields null when
    // the focus widget is of another type.
    QApplication::processEvents();
    return qobject_cast<Editor*>(QApplication::focusWidget());
  }

  CPropertyGridCategory* category = nullptr;
  CPropertyGridItemNumber* number = nullptr;
  CPropertyGridItemEnum* choice = nullptr;
  CPropertyGridItem* last = nullptr;
};

TEST_F(ShownPropertyGridTest, TypingIntoTheInplaceEditorEditsTheRowOnce) {
  grid.setFocus();
  grid.Select(number);
  auto* edit = OpenEditor<QLineEdit>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "5");

  // Selecting the text first makes the typed keys replace it.
  edit->selectAll();
  QTest::keyClicks(edit, "42");
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();  // the editor commits on a queued call
  EXPECT_EQ(number->GetNumber(), 42);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].item, number);

  // Moving on commits the editor again, with an unchanged text: no second notification.
  grid.Select(last);
  QApplication::processEvents();
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(ShownPropertyGridTest, ChoosingFromTheDropDownEditsTheRow) {
  grid.setFocus();
  grid.Select(choice);
  auto* combo = OpenEditor<QComboBox>();
  ASSERT_NE(combo, nullptr);
  // A non-editable drop-down offers only the listed choices.
  EXPECT_FALSE(combo->isEditable());
  ASSERT_EQ(combo->count(), 2);

  combo->setCurrentIndex(1);
  // Changing the index in code does not emit activated, so the test emits it as a user pick would.
  emit combo->activated(1);
  EXPECT_EQ(choice->GetEnum(), 1);
  EXPECT_EQ(grid.ShownValue(choice), "Внешние входы");
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(ShownPropertyGridTest, TabMovesTheSelectionFromRowToRow) {
  grid.setFocus();
  grid.Select(category);
  QApplication::processEvents();
  // Tab moves from the category to each row in turn, and stays on the last row at the end.
  const std::vector<CPropertyGridItem*> order = {number, choice, last, last};
  for (CPropertyGridItem* expected : order) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(grid.SelectedItem(), expected) << expected->Caption().toStdString();
  }
  // Backtab from the last row goes back to the one before.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QApplication::processEvents();
  EXPECT_EQ(grid.SelectedItem(), choice);
  EXPECT_TRUE(notices.empty()) << "passing through editors edits nothing";
}

}  // namespace
}  // namespace riradevir
