#include "logic/FirmwareReader.h"

#include <fstream>
#include <stdexcept>
#include <utility>

#include "eventlog/event_log.h"
#include "logic/bootloader_constants.h"
#include "logic/firmware_devices.h"
#include "logic/ui_text.h"

RIRADEVIR_LOG_SOURCE("FirmwareLoader", "logic/FirmwareReader.cpp")

namespace riradevir {
namespace {

constexpr char kCannotOpen[] = UI_TEXT("ui", "Невозможно открыть файл.");
constexpr char kEndOfFile[] = UI_TEXT("ui", "Достигнут конец файла.");
constexpr char kNoColon[] = UI_TEXT("ui", "Символ двоеточия не найден. Ошибка анализа файла.");
constexpr char kAddressOutOfRange[] = UI_TEXT(
    "ui", "Адрес, указанный в файле, выходит за допустимые пределы!\nОбработка остановлена!");
constexpr char kBadChecksum[] = UI_TEXT("ui", "Неправильная контрольная сумма");
constexpr char kUnknownRecord[] = UI_TEXT("ui", "Неизвестный тип записи");
constexpr char kNoLastPage[] = UI_TEXT("ui", "Невозможно найти последнюю страницу");
constexpr char kWrongDevice[] =
    UI_TEXT("ui", "Выбранная микропрограмма не подходит для данного устройства");
constexpr char kBadDeviceCode[] = UI_TEXT("ui", "Неправильный код устройства");

constexpr std::uint8_t kDataRecord = 0;
constexpr std::uint8_t kEndOfFileRecord = 1;

// Reads the text exactly as far as the records ask, so nothing after the end-of-file
// record is ever looked at.
class THexText {
 public:
  explicit THexText(std::istream& in) : in_(in) {}

  char Char() {
    char c = 0;
    if (!in_.get(c)) throw std::logic_error(kEndOfFile);
    return c;
  }

  std::uint8_t Byte() {
    const std::uint8_t high = Nibble(Char());
    return static_cast<std::uint8_t>(high << 4 | Nibble(Char()));
  }

 private:
  // Only upper-case digits count; anything else reads as 0 and so spoils the checksum.
  static std::uint8_t Nibble(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return 0;
  }

  std::istream& in_;
};

void ReadDataRecord(THexText& text, std::uint8_t count, std::uint32_t address,
                    std::uint8_t checksum, TFirmwareImage& image) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t value = text.Byte();
    const std::uint32_t target = address + i;  // no 16-bit wrap: 0xFFFF + 1 is out of range
    if (target < kFirstApplicationAddress || target >= kFirmwareImageSize)
      throw std::logic_error(kAddressOutOfRange);
    image.data[target] = value;
    image.pageUsed[target / kFlashPageSize] = 1;
    checksum = static_cast<std::uint8_t>(checksum + value);
  }
  checksum = static_cast<std::uint8_t>(checksum + text.Byte());
  if (checksum != 0) throw std::logic_error(kBadChecksum);
  // The line end is taken as two bytes whatever they are: a file with one-byte line
  // ends then fails at the colon of its next record.
  text.Char();
  text.Char();
}

void ReadRecords(std::istream& in, TFirmwareImage& image) {
  THexText text(in);
  for (;;) {
    if (text.Char() != ':') throw std::logic_error(kNoColon);
    const std::uint8_t count = text.Byte();
    const std::uint8_t addressHigh = text.Byte();
    const std::uint8_t addressLow = text.Byte();
    const std::uint8_t type = text.Byte();
    const auto checksum = static_cast<std::uint8_t>(count + addressHigh + addressLow + type);
    if (type == kDataRecord) {
      ReadDataRecord(text, count, static_cast<std::uint32_t>(addressHigh << 8 | addressLow),
                     checksum, image);
    } else if (type == kEndOfFileRecord) {
      LOG_INFO("Паршивка успешно распарсена");
      return;
    } else {
      throw std::logic_error(kUnknownRecord);
    }
  }
}

// The highest used page, never page 0; throws when the file wrote nothing.
std::uint32_t FindLastPage(const TFirmwareImage& image) {
  for (std::uint32_t page = kFirmwarePageCount - 1; page >= 1; --page)
    if (image.pageUsed[page] != 0) return page;
  throw std::logic_error(kNoLastPage);
}

TFirmwareInfo ReadInfo(const TFirmwareImage& image) {
  const std::uint32_t lastPage = FindLastPage(image);
  if (!IsFirmwareLastPage(lastPage)) throw std::logic_error(kWrongDevice);
  const std::uint32_t end = (lastPage + 1) * kFlashPageSize;
  TFirmwareInfo info;
  info.deviceCode = image.data[end - 5];
  info.versionMajor = image.data[end - 4];
  info.versionMinor = image.data[end - 3];
  const TFirmwareDevice* device = FindFirmwareDevice(info.deviceCode);
  if (device == nullptr) throw std::logic_error(kBadDeviceCode);
  info.description = device->description;
  return info;
}

}  // namespace

TFirmwareImage::TFirmwareImage()
    : data(kFirmwareImageSize, 0xFF), pageUsed(kFirmwarePageCount, 0) {}

TFirmwareInfo TFirmwareImage::LoadHexFile(const std::filesystem::path& path) {
  std::error_code error;
  // A directory opens as a stream on this platform but cannot be read.
  if (std::filesystem::is_directory(path, error)) throw std::logic_error(kCannotOpen);
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw std::logic_error(kCannotOpen);
  return LoadHex(in);
}

TFirmwareInfo TFirmwareImage::LoadHex(std::istream& in) {
  TFirmwareImage loaded;
  ReadRecords(in, loaded);
  loaded.info = ReadInfo(loaded);
  std::swap(data, loaded.data);
  std::swap(pageUsed, loaded.pageUsed);
  std::swap(info, loaded.info);
  return info;
}

}  // namespace riradevir
