// export: the chip's register writes that give a freshly powered board a configuration's state,
// as a C header, a text list or a batch of `write` lines. Works out the sequence on a board
// model of its own, so it needs no board.
#include <memory>
#include <optional>
#include <ostream>

#include "cli/arguments.h"
#include "cli/language.h"
#include "cli/subcommands.h"
#include "logic/board_settings_fields.h"
#include "logic/config_file.h"
#include "logic/mode_checks.h"
#include "logic/ui_catalogue.h"
#include "logic/ui_text.h"
#include "logic/value_rules.h"
#include "logic/write_sequence.h"
#include "sim/startup_backend.h"

namespace riradevir::cli {
namespace {

// The optional members stay empty unless their option was given; format starts as "c", which the
// help shows as the default.
struct TExportArgs {
  std::optional<std::string> path;
  std::optional<std::string> start;
  std::optional<int> channel;
  std::string format = "c";
  std::optional<std::string> output;
};

void DefineExport(CLI::App& app, TExportArgs& args) {
  app.add_option("FILE.ebs", args.path,
                 "The configuration file; without it the stored settings and new channels");
  CLI::Option* start =
      app.add_option("--start", args.start, "harmonic, modulation or lfm, with that channel's data")
          ->check(CLI::IsMember({"harmonic", "modulation", "lfm"}));
  CLI::Option* channel = app.add_option("--channel", args.channel, "Channel 1 or 2 of --start")
                             ->check(ChannelNumber());
  // --start and --channel each need the other, so PlanExport can dereference args.channel whenever
  // args.start is set.
  start->needs(channel);
  channel->needs(start);
  app.add_option("--format", args.format, "c (a C99 header), text (0xADDR 0xVALUE) or batch")
      ->check(CLI::IsMember({"c", "text", "batch"}))
      ->capture_default_str();
  app.add_option("-o,--output", args.output, "Write to this file instead of the output");
}

// What planning leaves for the run: config is set only when a FILE.ebs was named, and path keeps
// that name for messages.
struct TExportJob {
  std::optional<TConfiguration> config;
  std::string path;
  std::optional<TSequenceStart> start;
  TSequenceFormat format = TSequenceFormat::kC;
  std::optional<std::string> output;
};

// Without a file the options come from the settings passed in: the stored settings when the plan
// runs, or the settings the earlier batch lines leave when it is checked.
TSequenceSource SourceOf(const TExportJob& job, const TBoardSettings& stored) {
  TSequenceSource source;
  if (job.config) {
    source = SequenceSourceOf(*job.config, TMessageText::Literal(job.path));
  } else {
    source.options = stored;
    source.origin = {UI_TEXT("ui", "сохранённые настройки (%1) и новые каналы"),
                     false,
                     {TMessageText::Literal(kSettingsFileName)}};
  }
  source.start = job.start;
  return source;
}

void RunExport(TSession& session, const TExportJob& job) {
  const TWriteSequence sequence =
      RecordWriteSequence(SourceOf(job, session.stored), sim::MakeFreshBoardBackend);
  const TTranslate translate = CatalogueTranslator(CliLanguage());
  if (job.output)
    SaveSequence(*job.output, sequence, job.format, translate);
  else
    WriteSequence(session.out, sequence, job.format, translate);
}

TPlan PlanExport(const TExportArgs& args) {
  auto job = std::make_shared<TExportJob>();
  // The parser has already limited the format to c, text or batch.
  job->format = *SequenceFormatByName(args.format);
  job->output = args.output;
  // The channel as typed becomes an index: --start lfm --channel 2 gives the lfm mode on index 1.
  if (args.start) job->start = TSequenceStart{*SignalModeByName(*args.start), *args.channel - 1};
  if (args.path) {
    job->path = *args.path;
    try {
      // The file is read during planning; any failure becomes, through
      // ThrowConfigurationFileError, an error that names the file.
      job->config = ReadConfigurationFile(*args.path);
    } catch (const std::exception& e) {
      ThrowConfigurationFileError(*args.path, e);
    }
  }
  // Export needs no board link, but it still has a check, because the start mode is checked
  // against the clock.
  return {TLink::kNone, [job](TSession& session) { RunExport(session, *job); },
          [job](TBoardSettings& settings) {
            // The mode is checked with the clock it will be worked out with.
            const TSequenceSource source = SourceOf(*job, settings);
            // Without --start, nothing here depends on the settings.
            if (!source.start) return;
            try {
              CheckChannelStart(source.start->mode,
                                source.channels[static_cast<std::size_t>(source.start->channel)],
                                source.start->channel, source.options.clockFreq);
            } catch (const TValueRangeError& e) {
              // Without a file the values came from the settings, so the range error passes on
              // unchanged (exit status 2); with a file it becomes a file error.
              if (!job->config) throw;
              // What the file holds is wrong, not the command line: a file error.
              throw TUserError(
                  {kConfigValueMessage, false, {TMessageText::Literal(job->path), e.Message()}});
            }
          }};
}

}  // namespace

void AddExportSubcommands(TSubcommandSet& set, CLI::App& app) {
  set.Add(app, "export",
          "Write the chip's register writes that give a fresh board a configuration's state",
          TExportArgs{}, DefineExport, PlanExport);
}

}  // namespace riradevir::cli
