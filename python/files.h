#pragma once
// Configuration and firmware files: read whole before anything reaches a board.

#include <pybind11/functional.h>
#include <pybind11/pybind11.h>

#include <filesystem>
#include <optional>
#include <string>

#include "logic/FirmwareReader.h"
#include "logic/config_file.h"

namespace riradevir::python {

// OSError when it cannot be opened, FileFormatError when it holds no configuration.
TConfiguration ReadConfigFile(const std::filesystem::path& path);
// OSError when it cannot be opened, FileFormatError when it holds no image.
TFirmwareImage LoadImage(const std::filesystem::path& path);

// read_config(): the file as plain data.
pybind11::dict ConfigDict(const std::filesystem::path& path);

// update_firmware(): the image written to a board in its bootloader.
void UpdateFirmware(const std::filesystem::path& path, std::optional<int> device,
                    std::optional<pybind11::function> progress,
                    const std::optional<std::string>& virtualBoard,
                    const std::optional<std::string>& serial);

}  // namespace riradevir::python
