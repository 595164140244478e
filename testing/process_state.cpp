/*
 * Returns the process-wide single instances to a fresh state for tests by calling each one's own
 * reset function in sequence.
 */
#include "testing/process_state.h"

#include "eventlog/event_log.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"

namespace riradevir {

void ResetProcessState() {
  ResetIOWrapperForTests();
  ResetLayerIOForTests();
  ResetRegistersSetForTests();
  ResetEventLogForTests();
  SetEmulationMode(false);
}

}  // namespace riradevir
