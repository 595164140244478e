/*
 * Exchange picks Load or Save by the section's mode. The two free functions open the saver's named
 * child of a section, for reading or for writing, and hand it to Exchange.
 */
#include "gui/support/gui_saver.h"

namespace riradevir {

bool CGuiSaver::Exchange(CSettingsSection& section) {
  if (section.IsLoading()) return Load(section);
  Save(section);
  return true;
}

bool RestoreSaver(QSettings& settings, const QString& sectionName, CGuiSaver& saver) {
  CSettingsSection sub = CSettingsSection(settings, sectionName, true).Child(saver.Name());
  return saver.Exchange(sub);
}

void StoreSaver(QSettings& settings, const QString& sectionName, CGuiSaver& saver) {
  CSettingsSection sub = CSettingsSection(settings, sectionName, false).Child(saver.Name());
  saver.Exchange(sub);
}

}  // namespace riradevir
