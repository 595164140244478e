#include "logic/registers_set.h"

#include <stdexcept>

#include "logic/chip_map.h"
#include "logic/messages.h"
#include "logic/ui_text.h"

namespace riradevir {

namespace {

std::shared_ptr<TRegistersSet>& Instance() {
  static std::shared_ptr<TRegistersSet> instance;
  return instance;
}

}  // namespace

TRegistersSet::TRegistersSet() {
  for (const auto& instance : RegisterInstances()) {
    const TRegister reg =
        Add(instance.address, instance.access, instance.id, instance.channel, instance.profile);
    for (const auto& field : instance.info->fields) reg->AddField(field.id, field.low, field.high);
  }
}

TRegister TRegistersSet::Add(std::uint16_t address, int access, int id, int channel, int profile) {
  auto reg = std::make_shared<TRegisterImpl>(address, access);
  const auto [position, inserted] = registers_.emplace(TRegisterKey(id, channel, profile), reg);
  if (!inserted) throw std::logic_error(UI_TEXT("ui", "Такой регистр уже есть"));
  return position->second;
}

TRegister TRegistersSet::Get(TRegisterKey key) const {
  const auto found = registers_.find(key);
  if (found == registers_.end()) throw std::logic_error(kRegisterNotFoundMessage);
  return found->second;
}

std::shared_ptr<TRegistersSet> GetRegistersSet() {
  auto& instance = Instance();
  // Kept only once complete: a failed build leaves the set empty for the next call.
  if (!instance) instance = std::make_shared<TRegistersSet>();
  return instance;
}

void ResetRegistersSetForTests() {
  Instance().reset();
}

}  // namespace riradevir
