#pragma once
// Objects that keep their state between runs in a named sub-section of the settings file.

#include <QString>

#include "gui/support/settings_file.h"

namespace riradevir {

class CGuiSaver {
 public:
  explicit CGuiSaver(QString name) : name_(std::move(name)) {}
  virtual ~CGuiSaver() = default;

  const QString& Name() const { return name_; }

  virtual bool Load(CSettingsSection& section) = 0;
  virtual void Save(CSettingsSection& section) = 0;

  // Reads or writes, as the section was opened.
  bool Exchange(CSettingsSection& section);

 private:
  QString name_;
};

// The saver's sub-section of `sectionName`, read or written through Exchange.
bool RestoreSaver(QSettings& settings, const QString& sectionName, CGuiSaver& saver);
void StoreSaver(QSettings& settings, const QString& sectionName, CGuiSaver& saver);

}  // namespace riradevir
