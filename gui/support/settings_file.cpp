/*
 * Resolves the settings file against a start directory and wraps a QSettings in sections. Each
 * section reads and writes its keys under its own path, and each child adds its name to that path
 * after a slash. The file name lives in a function-local static, and SetSettingsFileName changes
 * it for every later opening.
 */
#include "gui/support/settings_file.h"

#include <QDir>

namespace riradevir {

namespace {

QString& FileName() {
  static QString name = "./locals.ini";
  return name;
}

}  // namespace

QString SettingsFileName() {
  return FileName();
}

void SetSettingsFileName(const QString& name) {
  FileName() = name;
}

std::unique_ptr<QSettings> OpenSettingsFile(const QString& startDirectory) {
  // cleanPath folds the "./": with the start directory "/work" the default name becomes
  // "/work/locals.ini".
  const QString path = QDir::cleanPath(QDir(startDirectory).absoluteFilePath(SettingsFileName()));
  return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

CSettingsSection::CSettingsSection(QSettings& settings, QString path, bool loading)
    : settings_(&settings), path_(std::move(path)), loading_(loading) {}

bool CSettingsSection::IsUsable() const {
  return settings_->status() == QSettings::NoError;
}

CSettingsSection CSettingsSection::Child(const QString& name) const {
  return CSettingsSection(*settings_, path_ + '/' + name, loading_);
}

QVariant CSettingsSection::Read(const QString& key) const {
  return settings_->value(Key(key));
}

void CSettingsSection::Write(const QString& key, const QVariant& value) {
  settings_->setValue(Key(key), value);
}

void CSettingsSection::Clear() {
  settings_->remove(path_);
}

}  // namespace riradevir
