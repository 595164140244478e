#pragma once
// A row of the property grid: caption, value text, children. Row classes override the
// set-value and before-insert hooks; the grid only ever talks to rows through this class.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace riradevir {

class CPropertyGrid;

// How the value column of a row is edited.
enum class TValueEditor {
  kNone,      // categories, plain rows, rows with their own in-place widget
  kText,      // a line edit with the value text
  kList,      // a drop-down of ChoiceTexts(), no free text
  kCheckBox,  // a check box; the value text is one of two ChoiceTexts() (on, off)
};

class CPropertyGridItem {
 public:
  // A generic text row. With `bind`, the row writes every new value text into *bind and
  // shows *bind (instead of `value`) whenever it is (re)inserted into the visible list.
  explicit CPropertyGridItem(QString caption, QString value = {}, QString* bind = nullptr);
  virtual ~CPropertyGridItem();
  CPropertyGridItem(const CPropertyGridItem&) = delete;
  CPropertyGridItem& operator=(const CPropertyGridItem&) = delete;

  // --- tree ---
  // Appends the row as the last child and returns it; the parent owns it.
  template <class T>
  T* AddChildItem(std::unique_ptr<T> child) {
    T* raw = child.get();
    AdoptChild(std::move(child));
    return raw;
  }
  // Deletes this row and its children. Nothing may use the row afterwards.
  void Remove();
  // Deletes every child row.
  void RemoveChildren();
  // The parent row; nullptr for a top-level row (categories) and for a detached row.
  CPropertyGridItem* Parent() const;
  int ChildCount() const { return static_cast<int>(children_.size()); }
  CPropertyGridItem* Child(int index) const;
  std::vector<CPropertyGridItem*> Children() const;
  // Position among the parent's children; -1 when detached.
  int IndexInParent() const;
  // The first child with this caption, or nullptr.
  CPropertyGridItem* FindChild(const QString& caption) const;
  // 0 for top-level rows.
  int IndentLevel() const;
  // The grid the row belongs to, nullptr until it is added under one.
  CPropertyGrid* Grid() const { return grid_; }

  // --- state ---
  void Expand() { SetExpanded(true); }
  void Collapse() { SetExpanded(false); }
  void SetExpanded(bool expanded);
  bool IsExpanded() const { return expanded_; }
  // In the visible list: part of a grid with every ancestor expanded.
  bool IsListed() const;
  void Select();
  bool IsSelected() const;

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  // The value text the row shows.
  const QString& Value() const { return value_; }
  // Default-value text: once set, the value is drawn in bold while it differs from it (in
  // a grid that highlights changed values). A row without one is never bold.
  std::optional<QString> DefaultValue() const { return defaultValue_; }
  void SetDefaultValue(const QString& text);
  bool IsValueChanged() const { return defaultValue_ && *defaultValue_ != value_; }
  const QString& Description() const { return description_; }
  void SetDescription(const QString& text);
  // The text of the row's tooltip: what `source` says when one is set (asked each time the
  // tooltip is shown, so it can follow values kept elsewhere), otherwise the description.
  void SetToolTipSource(std::function<QString()> source) { toolTipSource_ = std::move(source); }
  QString ToolTip() const;
  // A read-only row refuses edits and disables its in-place widget.
  bool IsReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);

  // --- hooks ---
  // Typed text in. The base stores it as the value text (and into the bound string);
  // row classes parse it and call the base with the text they want shown.
  virtual void SetValue(const QString& text);
  // Runs whenever the row is (re)inserted into the visible list: added under a listed,
  // expanded parent, its parent expanded, or the grid refreshed. The base shows the bound
  // string.
  virtual void OnBeforeInsert();
  // An edit: CheckEdit(text); SetValue(text), then the grid's value-changed notification
  // with this row. The grid calls it after the in-place editor; in-place widgets call it
  // directly. An edit that CheckEdit refuses leaves the row as it was and goes to the grid's
  // refusal handler instead of the notification.
  void OnValueChanged(const QString& text);
  // Throws for typed text the row's value rule refuses; text the row cannot read at all is
  // left to SetValue. The base runs the check set with SetEditCheck.
  virtual void CheckEdit(const QString& text) const;
  void SetEditCheck(std::function<void(const QString& text)> check) {
    editCheck_ = std::move(check);
  }

  virtual TValueEditor Editor() const { return TValueEditor::kText; }
  // The texts of a kList or kCheckBox row, in list order (kCheckBox: on, off).
  virtual QStringList ChoiceTexts() const { return {}; }
  virtual bool IsCategory() const { return false; }
  // A marked row is drawn on the grid's mark colour (a difference to look at).
  virtual bool IsMarked() const { return false; }
  // A row may place a widget of its own over its value column (or the whole row). The grid
  // calls this whenever the row is listed; the row creates the widget on the first call as
  // a child of `viewport` and returns the same widget afterwards. The grid's view may delete
  // it when the row leaves the model, so rows keep it in a QPointer.
  virtual QWidget* InplaceWidget(QWidget* viewport);
  virtual bool InplaceWidgetCoversRow() const { return false; }

  // Rebinds the bound string (nullptr unbinds); the value is shown on the next insert.
  void BindToString(QString* bind) { bindString_ = bind; }

 protected:
  // Tells the grid that what the row shows has changed.
  void Changed();

 private:
  friend class CPropertyGrid;
  struct TRootTag {};
  CPropertyGridItem(TRootTag, CPropertyGrid* grid);

  void AdoptChild(std::unique_ptr<CPropertyGridItem> child);
  void RemoveChild(CPropertyGridItem* child);
  void SetGridRecursive(CPropertyGrid* grid);

  QString caption_;
  QString value_;
  std::optional<QString> defaultValue_;
  QString description_;
  std::function<QString()> toolTipSource_;
  std::function<void(const QString&)> editCheck_;
  QString* bindString_ = nullptr;
  bool readOnly_ = false;
  bool expanded_ = false;
  bool isRoot_ = false;
  CPropertyGrid* grid_ = nullptr;
  CPropertyGridItem* parent_ = nullptr;
  std::vector<std::unique_ptr<CPropertyGridItem>> children_;
};

// A category: a bold heading row spanning both columns, without a value.
class CPropertyGridCategory : public CPropertyGridItem {
 public:
  explicit CPropertyGridCategory(QString caption) : CPropertyGridItem(std::move(caption)) {}
  TValueEditor Editor() const override { return TValueEditor::kNone; }
  bool IsCategory() const override { return true; }
};

// A plain row: a caption and children, no value to edit.
class CPropertyGridPlainItem : public CPropertyGridItem {
 public:
  explicit CPropertyGridPlainItem(QString caption) : CPropertyGridItem(std::move(caption)) {}
  TValueEditor Editor() const override { return TValueEditor::kNone; }
};

}  // namespace riradevir
