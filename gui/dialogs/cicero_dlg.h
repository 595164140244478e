#pragma once
// Shows the configuration comment; edits made in the box are not kept.

#include <QDialog>

class QPlainTextEdit;

namespace riradevir {

class CCiceroDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CCiceroDlg(const QString& text, QWidget* parent = nullptr);

  QPlainTextEdit* TextBox() const { return box_; }

 private:
  QPlainTextEdit* box_;
};

}  // namespace riradevir
