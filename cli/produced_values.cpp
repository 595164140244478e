/*
 * Prints the values a started mode produces, and builds the plan that starts a mode. With --json,
 * each value is its own one-line object in base units; otherwise the values form a tab-separated
 * table under a heading. ModeStartPlan's plan checks the start against the clock in the settings
 * it is given, then starts the mode on the board and prints what it produces.
 */
#include "cli/produced_values.h"

#include <cstdio>
#include <ostream>

#include "cli/json_output.h"
#include "cli/language.h"
#include "logic/io_wrapper.h"
#include "logic/mode_checks.h"
#include "logic/mode_start.h"

namespace riradevir::cli {
namespace {

std::string Number(double value) {
  char text[40];
  // Fifteen significant digits print 0.1 as "0.1", where seventeen would show binary noise.
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

}  // namespace

void WriteProducedValues(TSession& session, const TSignalPreview& produced) {
  if (session.json) {
    for (const TActualValue& value : produced.values) {
      const TSignalQuantity q = value.quantity;
      WriteJsonLine(session.out, {{"caption", Say(value.caption)},
                                  {"quantity", QuantityUnits(q).name},
                                  {"typed", InBaseUnits(q, value.typed)},
                                  {"produced", InBaseUnits(q, value.actual.value)},
                                  {"step", InBaseUnits(q, value.actual.step)}});
    }
    return;
  }
  session.out << "QUANTITY\tTYPED\tPRODUCED\tSTEP\tUNIT\n";
  for (const TActualValue& value : produced.values) {
    session.out << Say(value.caption) << "\t" << Number(value.typed) << "\t"
                << Number(value.actual.value) << "\t" << Number(value.actual.step) << "\t"
                << QuantityUnits(value.quantity).unit << "\n";
  }
}

TPlan ModeStartPlan(TSignalMode mode, const TChannelSetup& setup, int channel) {
  return {TLink::kNormal,
          [mode, setup, channel](TSession& session) {
            // StartChannelMode gets a non-const copy, since the setup captured by a non-mutable
            // lambda is const.
            TChannelSetup started = setup;
            WriteProducedValues(session, StartChannelMode(session.wrapper, mode, started, channel));
          },
          [mode, setup, channel](TBoardSettings& settings) {
            CheckChannelStart(mode, setup, channel, settings.clockFreq);
          }};
}

}  // namespace riradevir::cli
