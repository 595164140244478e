/*
 * Reads configuration and firmware files for Python and runs firmware updates. ReadConfigFile and
 * LoadImage first check that the file opens, then parse it without the interpreter's lock and turn
 * parse failures into FileFormatError. ConfigDict turns a configuration it has read into a dict.
 * UpdateFirmware loads an image, connects in bootloader mode on a board context of its own, and
 * programs the board.
 */
#include "python/files.h"

#include "logic/device_choice.h"
#include "logic/device_entry.h"
#include "logic/io_wrapper.h"
#include "python/board.h"
#include "python/board_calls.h"
#include "python/errors.h"
#include "python/records.h"

namespace py = pybind11;

namespace riradevir::python {

TConfiguration ReadConfigFile(const std::filesystem::path& path) {
  RequireReadable(path);
  TConfiguration config;
  try {
    py::gil_scoped_release release;
    // The loader reports through three callbacks, for the comment, the settings and each channel's
    // block, and these fill config in place.
    LoadConfigurationFile(path, {[&](const std::string& c) { config.comment = c; },
                                 [&](const TBoardSettings& options) { config.options = options; },
                                 [&](int channel, const TChannelConfiguration& block) {
                                   config.channels[static_cast<std::size_t>(channel)] = block;
                                 }});
  } catch (const std::exception& e) {
    // The release guard has been destroyed by the time this handler runs, so RaiseConfigFileError
    // builds its Python objects with the interpreter's lock held.
    RaiseConfigFileError(path, e);
  }
  return config;
}

TFirmwareImage LoadImage(const std::filesystem::path& path) {
  RequireReadable(path);
  TFirmwareImage image;
  try {
    py::gil_scoped_release release;
    image.LoadHexFile(path);
  } catch (const std::exception& e) {
    RaiseConfigFileError(path, e);
  }
  return image;
}

py::dict ConfigDict(const std::filesystem::path& path) {
  const TConfiguration config = ReadConfigFile(path);
  py::dict result;
  result["comment"] = config.comment;
  result["settings"] = SettingsDict(config.options);
  py::list channels;
  for (const auto& block : config.channels) channels.append(ChannelDict(block));
  result["channels"] = channels;
  return result;
}

void UpdateFirmware(const std::filesystem::path& path, std::optional<int> device,
                    std::optional<py::function> progress,
                    const std::optional<std::string>& virtualBoard,
                    const std::optional<std::string>& serial) {
  // This is checked before the image is read, so a call giving both never touches the file.
  if (device && serial) throw py::value_error("give device or serial, not both");
  const TFirmwareImage image = LoadImage(path);
  TFirmwareProgress report;
  if (progress) {
    report = [&progress](TFirmwareStep step, std::uint32_t page, std::uint32_t done,
                         std::uint32_t total) {
      // Any step other than erase or write is reported as "sign".
      const char* name = step == TFirmwareStep::kErase   ? "erase"
                         : step == TFirmwareStep::kWrite ? "write"
                                                         : "sign";
      // The report runs inside OnBoard without the interpreter's lock, so the lock is taken back
      // before the Python call.
      py::gil_scoped_acquire acquire;
      (*progress)(name, page, done, total);
    };
  }
  TBoardContext context(SharedBus(virtualBoard));
  OnBoard(context, [&] {
    TIOWrapper* wrapper = &context.Wrapper();
    wrapper->Connect(ChooseDevice(*wrapper, kBootloaderMode, device, serial), kBootloaderMode);
    try {
      wrapper->UpdateFirmware(image, report);
    } catch (...) {
      try {
        wrapper->Disconnect();
      } catch (const std::exception&) {
        // The first failure is the one to report.
      }
      throw;
    }
    wrapper->Disconnect();
  });
}

}  // namespace riradevir::python
