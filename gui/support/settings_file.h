#pragma once
// The program's settings file and named sections of it.

#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace riradevir {

// The settings file, relative to the start directory: "./locals.ini" unless changed.
QString SettingsFileName();
void SetSettingsFileName(const QString& name);

// The settings file resolved against `startDirectory`, in INI format.
std::unique_ptr<QSettings> OpenSettingsFile(const QString& startDirectory);

// A section of the settings file opened either for reading or for writing.
class CSettingsSection {
 public:
  CSettingsSection(QSettings& settings, QString path, bool loading);

  bool IsLoading() const { return loading_; }
  // False when the file exists but cannot be read or parsed.
  bool IsUsable() const;
  const QString& Path() const { return path_; }
  CSettingsSection Child(const QString& name) const;

  // A missing key gives an invalid QVariant.
  QVariant Read(const QString& key) const;
  void Write(const QString& key, const QVariant& value);
  // Removes every entry of the section.
  void Clear();

 private:
  QString Key(const QString& key) const { return path_ + '/' + key; }

  QSettings* settings_;
  QString path_;
  bool loading_;
};

}  // namespace riradevir
