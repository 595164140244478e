// The programming sequence: unlock the flash, clear the signature page, write and check
// every used page, sign the image, check the signature, lock the flash again.

#include <cstdio>
#include <stdexcept>
#include <string>

#include "logic/FirmwareInterface.h"
#include "logic/FirmwareReader.h"
#include "logic/bootloader_constants.h"
#include "logic/errors.h"
#include "logic/firmware_devices.h"
#include "logic/io_layer.h"
#include "logic/message.h"
#include "logic/ui_text.h"
#include "logic/usb_link.h"

namespace riradevir {
namespace {

TFirmwareError UnknownDevice(std::uint8_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return TFirmwareError(
      {UI_TEXT("ui", "Неизвестный код устройства: %1"), false, {TMessageText::Literal(text)}});
}

TMessageText PageMessage(const char* pattern, std::uint32_t page) {
  return {pattern, false, {TMessageText::Literal(std::to_string(page))}};
}

}  // namespace

void ProgramFirmware(TLayerIO& layer, const TFirmwareImage& image,
                     const TFirmwareProgress& progress) {
  if (layer.Link().Emulated()) return;
  if (image.data.size() < kFirmwareImageSize || image.pageUsed.size() < kFirmwarePageCount)
    throw TFirmwareError(UI_TEXT("ui", "Порченая прошивка."));

  TUsbLink& link = layer.Link();
  const UsbHandle handle = layer.GetHandle();
  // The last page comes from the device, not from the image. An unknown device is refused
  // before the keys unlock its flash; with no open device the key step fails without
  // sending anything, and its message is the one the user can act on.
  const std::uint8_t code = layer.GetDeviceInfo().deviceCode;
  const TFirmwareDevice* device = FindFirmwareDevice(code);
  if (device == nullptr && handle != kInvalidUsbHandle) throw UnknownDevice(code);
  if (!SetFlashKeys(link, handle, kFlashKey1, kFlashKey2)) {
    if (handle != kInvalidUsbHandle && !layer.CheckPresent()) throw TBoardUnpluggedError();
    throw TFirmwareError(UI_TEXT("ui", "Ошибка установки кодов флеш-ключей."));
  }
  if (device == nullptr) throw UnknownDevice(code);  // not reached

  const auto lastPage = static_cast<std::uint8_t>(device->lastPage);
  std::uint32_t total = 0;
  for (std::uint32_t page = kFirstApplicationPage; page <= lastPage; ++page)
    if (image.pageUsed[page] != 0) ++total;
  // A step that fails because the board has left the bus says so, and nothing more is sent.
  const auto fail = [&](const TMessageText& message) {
    if (!layer.CheckPresent()) throw TBoardUnpluggedError();
    throw TFirmwareError(message);
  };
  const auto report = [&](TFirmwareStep step, std::uint32_t page, std::uint32_t done) {
    if (progress) progress(step, page, done, total);
  };

  if (!ErasePage(link, handle, lastPage))
    fail({UI_TEXT("ui", "Ошибка удаления страницы проверки сигнатуры"), false, {}});
  report(TFirmwareStep::kErase, lastPage, 0);

  std::uint32_t done = 0;
  for (std::uint32_t page = kFirstApplicationPage; page <= lastPage; ++page) {
    if (image.pageUsed[page] == 0) continue;
    std::uint16_t crc = 0;
    if (!WritePage(link, handle, image.data, static_cast<std::uint8_t>(page), crc))
      fail(PageMessage(UI_TEXT("ui", "Ошибка записи странцы %1"), page));
    if (PageCrc(image.data, page) != crc)
      throw TFirmwareError(
          PageMessage(UI_TEXT("ui", "Неправильная контрольная сумма у страницы %1"), page));
    report(TFirmwareStep::kWrite, page, ++done);
  }

  if (!WriteSignature(link, handle))
    fail({UI_TEXT("ui", "Ошибка записи проверочной подписи."), false, {}});
  layer.GetBootloaderInfo(layer.GetDeviceInfo());
  if (layer.GetDeviceInfo().signature != kValidationSignature)
    fail({UI_TEXT("ui", "Ошибка проверки подписи"), false, {}});
  if (!SetFlashKeys(link, handle, 0x00, 0x00))
    fail({UI_TEXT("ui", "Ошибка очистки кодов флеш-ключей"), false, {}});
  report(TFirmwareStep::kSign, lastPage, done);
}

}  // namespace riradevir
