#include "gui/panes/options_pane.h"

#include <QVariant>

#include "logic/io_wrapper.h"

namespace riradevir {

namespace {

// A missing or malformed entry keeps the value it would overwrite.
void ReadInt(const CSettingsSection& section, const char* key, std::int32_t& value) {
  bool ok = false;
  const int read = section.Read(key).toInt(&ok);
  if (ok) value = read;
}

void ReadDouble(const CSettingsSection& section, const char* key, double& value) {
  bool ok = false;
  const double read = section.Read(key).toDouble(&ok);
  if (ok) value = read;
}

void ReadBool(const CSettingsSection& section, const char* key, std::int32_t& value) {
  const QVariant read = section.Read(key);
  if (read.isValid()) value = read.toBool() ? 1 : 0;
}

}  // namespace

COptionsPane::COptionsPane() : CBasicSinglePane(false, true), CGuiSaver("GeneralOptions") {}

void COptionsPane::ReloadAfterConnect() {
  settings_ = GetIOWrapper()->GetSettings();
  ShowValues();
}

bool COptionsPane::Load(CSettingsSection& section) {
  if (!section.IsUsable()) return false;
  TBoardSettings settings = GetIOWrapper()->GetSettings();
  ReadDouble(section, "clock_freq", settings.clockFreq);
  ReadInt(section, "synthetik_control", settings.ddsControl);
  ReadInt(section, "modulation_control", settings.modulationControl);
  ReadInt(section, "transfer_method", settings.transferMethod);
  ReadInt(section, "control_signals", settings.controlSignals);
  ReadBool(section, "adc1", settings.dacEnabled[0]);
  ReadBool(section, "adc2", settings.dacEnabled[1]);
  GetIOWrapper()->ApplySettings(settings);
  settings_ = settings;
  ShowValues();
  return true;
}

void COptionsPane::Save(CSettingsSection& section) {
  section.Clear();
  section.Write("clock_freq", settings_.clockFreq);
  section.Write("synthetik_control", settings_.ddsControl);
  section.Write("modulation_control", settings_.modulationControl);
  section.Write("transfer_method", settings_.transferMethod);
  section.Write("control_signals", settings_.controlSignals);
  section.Write("adc1", settings_.dacEnabled[0] != 0);
  section.Write("adc2", settings_.dacEnabled[1] != 0);
}

void COptionsPane::ShowValues() {}

}  // namespace riradevir
