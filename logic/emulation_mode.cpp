/*
 * Keeps the emulation flag in an atomic, false at start, so reads and writes from different
 * threads do not race.
 */
#include "logic/emulation_mode.h"

#include <atomic>

namespace riradevir {
namespace {
std::atomic<bool> gEmulationMode{false};
}

bool EmulationMode() { return gEmulationMode.load(); }
void SetEmulationMode(bool on) { gEmulationMode.store(on); }

}  // namespace riradevir
