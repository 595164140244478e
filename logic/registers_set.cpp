/*
 * Builds the register set from the chip map's register instances and keeps each register under its
 * packed (id, channel, profile) key; every register shares the set's layer source.
 */
#include "logic/registers_set.h"

#include <stdexcept>

#include "logic/chip_map.h"
#include "logic/messages.h"
#include "logic/ui_text.h"

namespace riradevir {

TRegistersSet::TRegistersSet(TLayerSource* source) : source_(source) {
  for (const auto& instance : RegisterInstances()) {
    const TRegister reg =
        Add(instance.address, instance.access, instance.id, instance.channel, instance.profile);
    for (const auto& field : instance.info->fields) reg->AddField(field.id, field.low, field.high);
  }
}

TRegister TRegistersSet::Add(std::uint16_t address, int access, int id, int channel, int profile) {
  auto reg = std::make_shared<TRegisterImpl>(address, access, source_);
  // emplace leaves an existing entry in place, so a duplicate key throws and the first register
  // stays.
  const auto [position, inserted] = registers_.emplace(TRegisterKey(id, channel, profile), reg);
  if (!inserted) throw std::logic_error(UI_TEXT("ui", "Такой регистр уже есть"));
  return position->second;
}

TRegister TRegistersSet::Get(TRegisterKey key) const {
  const auto found = registers_.find(key);
  if (found == registers_.end()) throw std::logic_error(kRegisterNotFoundMessage);
  return found->second;
}

}  // namespace riradevir
