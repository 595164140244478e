#pragma once
// The about box.

#include <QDialog>

namespace riradevir {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace riradevir
