// fuzz-deps: logic
// What a bootloader answers, as bytes from a device: the information reply read at opening and
// every status, acknowledgement and page CRC of a firmware update. Whatever it answers, the
// update either completes with every page's CRC and the signature confirmed, or stops with a
// message for the user; nothing else escapes and nothing waits.
//
// Input: the replies in the order the program reads them, each a control byte (low two bits:
// 0 and 3 the whole reply, 1 one byte short, 2 the read fails) and the bytes handed over. The
// receive queue always reports enough bytes, so the program never waits for a reply; once the
// input is used up every read fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/FirmwareInterface.h"
#include "logic/FirmwareReader.h"
#include "logic/bootloader_constants.h"
#include "logic/io_layer.h"
#include "logic/usb_backend.h"

namespace {

using namespace riradevir;

class TScriptedBootloader : public TUsbBackend {
 public:
  void Start(const std::uint8_t* data, std::size_t size) {
    data_ = data;
    size_ = size;
    at_ = 0;
    crcs_.clear();
  }
  // The page CRCs handed over, in order.
  const std::vector<std::uint16_t>& Crcs() const { return crcs_; }

  UsbStatus DeviceCount(std::uint32_t& count) override {
    count = 1;
    return kUsbSuccess;
  }
  UsbStatus ProductString(std::uint32_t, std::uint32_t, std::string& text) override {
    text = "Board~";
    return kUsbSuccess;
  }
  UsbStatus Open(std::uint32_t, UsbHandle& handle) override {
    handle = 1;
    return kUsbSuccess;
  }
  UsbStatus Close(UsbHandle) override { return kUsbSuccess; }
  UsbStatus SetTimeouts(std::uint32_t, std::uint32_t) override { return kUsbSuccess; }
  UsbStatus Flush(UsbHandle, bool, bool) override { return kUsbSuccess; }
  UsbStatus Write(UsbHandle, const std::uint8_t*, std::uint32_t count,
                  std::uint32_t& sent) override {
    sent = count;
    return kUsbSuccess;
  }
  UsbStatus QueueStatus(UsbHandle, std::uint32_t& waiting, std::uint8_t& status) override {
    waiting = 0xFFFF;
    status = kUsbRxReady;
    return kUsbSuccess;
  }
  UsbStatus Read(UsbHandle, std::uint8_t* buffer, std::uint32_t wanted,
                 std::uint32_t& got) override {
    got = 0;
    if (at_ >= size_) return kUsbReadError;
    const std::uint8_t control = data_[at_++];
    if ((control & 3) == 2) return kUsbReadError;
    const std::uint32_t handed = (control & 3) == 1 && wanted > 0 ? wanted - 1 : wanted;
    while (got < handed) buffer[got++] = at_ < size_ ? data_[at_++] : 0;
    if (wanted == 2 && got == 2)
      crcs_.push_back(static_cast<std::uint16_t>(buffer[0] << 8 | buffer[1]));
    return kUsbSuccess;
  }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t at_ = 0;
  std::vector<std::uint16_t> crcs_;
};

// Two pages of code, the rest of the flash erased.
const TFirmwareImage& Image() {
  static const TFirmwareImage image = [] {
    TFirmwareImage made;
    for (std::uint32_t page : {9u, 10u}) {
      made.pageUsed[page] = 1;
      for (std::uint32_t i = 0; i < kFlashPageSize; ++i)
        made.data[page * kFlashPageSize + i] = static_cast<std::uint8_t>(i * 7 + page);
    }
    return made;
  }();
  return image;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto bootloader = std::make_shared<TScriptedBootloader>();
  static const bool installed = (SetUsbBackend(bootloader), true);
  (void)installed;
  bootloader->Start(data, size);
  ResetLayerIOForTests();
  TLayerIO& layer = *GetLayerIO();
  try {
    layer.Open(0, kBootloaderMode);
    ProgramFirmware(*GetLayerIO(), Image());
    // Done: both pages came back with their own CRC, and the signature was read back.
    Check(bootloader->Crcs().size() == 2);
    Check(bootloader->Crcs()[0] == PageCrc(Image().data, 9));
    Check(bootloader->Crcs()[1] == PageCrc(Image().data, 10));
    Check(layer.GetDeviceInfo().signature == kValidationSignature);
  } catch (const std::out_of_range&) {
    std::abort();  // a page outside the image: the program's own fault, not the device's
  } catch (const std::logic_error&) {
    // The update stopped with a message for the user.
  }
  ResetLayerIOForTests();
  return 0;
}
