#pragma once
// Asks for the comment stored with a configuration file.

#include <QDialog>
#include <QString>

class QLineEdit;

namespace riradevir {

class CCommentDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CCommentDialog(QWidget* parent = nullptr);

  // The text typed, taken when the dialog ends with OK; empty before.
  const QString& Comment() const { return comment_; }
  QLineEdit* Edit() const { return edit_; }

  void accept() override;

 private:
  QLineEdit* edit_;
  QString comment_;
};

}  // namespace riradevir
