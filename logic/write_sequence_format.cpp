// A register write sequence written out: a C99 header, a text list, a command-line batch.
#include <cstdio>
#include <ostream>
#include <sstream>

#include "logic/board_settings_fields.h"
#include "logic/file_replace.h"
#include "logic/register_dump.h"
#include "logic/ui_text.h"
#include "logic/write_sequence.h"
#include "riradevir_version.h"

namespace riradevir {
namespace {

using TKind = TSequenceStep::TKind;

// Formats a catalogue text, with its arguments filled in, through `translate`.
std::string Say(const TMessageText& text, const TTranslate& translate) {
  return FormatMessage(text, translate);
}

TMessageText Literal(std::string text) {
  return TMessageText::Literal(std::move(text));
}

// Four upper-case hex digits after "0x", for example 26 gives "0x001A". The six characters and the
// terminating zero fit the eight-byte buffer.
std::string Hex(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// "%.15g" keeps up to 15 significant digits and drops trailing zeros, so 50.0 prints as "50" and
// 0.1 as "0.1".
std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// A note stays on its line and inside its comment whatever a path or a caption holds.
std::string OneLine(std::string text, bool cComment) {
  // Line breaks and tabs become spaces, so a note cannot start a new line that the format would
  // read as data.
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  if (cComment)
    for (std::size_t at = text.find("*/"); at != std::string::npos; at = text.find("*/", at))
      text.insert(at + 1, " ");
  return text;
}

// The register a write reaches, with its channel and profile.
TMessageText RegisterNote(const TSequenceStep& step) {
  // A write whose address had no register in the chip map gets a note saying so instead of a name.
  const TRegisterInstance* reg = step.reg;
  if (reg == nullptr) return UI_TEXT("ui", "нет регистра по этому адресу");
  return RegisterPlaceText(RegisterName(reg->id), reg->channel, reg->profile);
}

// GetBoardSetting takes the settings by reference, so it is given a copy. A frequency prints as
// its number; any other field shows text1 when nonzero and text0 when zero.
TMessageText OptionValue(const TBoardSettingField& field, const TBoardSettings& options) {
  TBoardSettings copy = options;
  const double value = GetBoardSetting(copy, field);
  if (field.kind == TSettingKind::Frequency) return Literal(Number(value));
  return TMessageText(value != 0 ? field.text1 : field.text0);
}

// The heading's lines: the program, the source, the options, the mode and its values.
std::vector<std::string> HeadingLines(const TWriteSequence& sequence, const TTranslate& translate) {
  // In order: the program and its version, the source, each board option, then either the started
  // channel with each value as typed and as produced or a note that no mode starts, then the write
  // count and a note on the board notes.
  std::vector<std::string> lines;
  const auto add = [&](const TMessageText& text) { lines.push_back(Say(text, translate)); };
  add({UI_TEXT("ui", "Последовательность записи в регистры микросхемы: riradevir %1"),
       false,
       {Literal(kRiradevirVersion)}});
  add({UI_TEXT("ui", "Источник: %1"), false, {sequence.source.origin}});
  // The heading's colon and the indent of its lines are the file's layout, not the catalogue's.
  add({"%1:", false, {UI_TEXT("ui", "Параметры платы")}});
  for (const TBoardSettingField& field : kBoardSettingFields)
    add({"  %1: %2",
         false,
         {TMessageText(field.caption), OptionValue(field, sequence.source.options)}});
  if (const auto& start = sequence.source.start) {
    // Channels are stored from 0 and shown from 1.
    add({UI_TEXT("ui", "Канал %1: %2"),
         false,
         {Literal(std::to_string(start->channel + 1)),
          TMessageText(SignalModeCaption(start->mode))}});
    // %4, the unit, is used twice: "Frequency: typed 10 MHz, produced 9.99 MHz". The line is
    // nested inside "  %1", so the indent stays out of the catalogue text.
    for (const TActualValue& value : sequence.produced.values) {
      const char* unit = QuantityUnits(value.quantity).unit;
      add({"  %1",
           false,
           {{UI_TEXT("ui", "%1: задано %2 %4, получено %3 %4"),
             false,
             {value.caption, Literal(Number(value.typed)), Literal(Number(value.actual.value)),
              Literal(unit)}}}});
    }
  } else {
    add(UI_TEXT("ui", "Режим не запускается."));
  }
  add({UI_TEXT("ui", "Записей в регистры: %1"),
       false,
       {Literal(std::to_string(sequence.Writes().size()))}});
  add(UI_TEXT("ui",
              "Что делает микроконтроллер платы (не запись в регистр), отмечено там, где это "
              "происходит."));
  return lines;
}

// Writes a block comment with the heading, an include guard, the pair type, the count macro and
// the array. Headings and board notes become comment lines between the array's entries, where they
// happened.
void WriteC(std::ostream& out, const TWriteSequence& sequence, const TTranslate& translate) {
  out << "/*\n";
  for (const std::string& line : HeadingLines(sequence, translate))
    out << " * " << OneLine(line, true) << "\n";
  out << " */\n"
         "#ifndef RIRADEVIR_WRITE_SEQUENCE_H\n"
         "#define RIRADEVIR_WRITE_SEQUENCE_H\n\n"
         "#include <stdint.h>\n\n"
         "/* "
      << OneLine(Say(UI_TEXT("ui", "Одна запись: 16-битный адрес регистра и значение."), translate),
                 true)
      << " */\n"
         "typedef struct {\n"
         "  uint16_t address;\n"
         "  uint16_t value;\n"
         "} riradevir_write_t;\n\n";
  const std::size_t count = sequence.Writes().size();
  out << "#define RIRADEVIR_WRITE_COUNT " << count << "u\n";
  // C has no zero-length arrays, so with no writes only the count macro, 0u, is written.
  if (count > 0) {
    out << "\nstatic const riradevir_write_t riradevir_writes[RIRADEVIR_WRITE_COUNT] = {\n";
    for (const TSequenceStep& step : sequence.steps) {
      if (step.kind == TKind::kWrite)
        out << "  {" << Hex(step.address) << "u, " << Hex(step.value) << "u}, /* "
            << OneLine(Say(RegisterNote(step), translate), true) << " */\n";
      else
        out << "  /* " << OneLine(Say(step.text, translate), true) << " */\n";
    }
    out << "};\n";
  }
  out << "\n#endif /* RIRADEVIR_WRITE_SEQUENCE_H */\n";
}

// Each heading line becomes one '#' line; the text and batch forms share this.
void WriteHashComments(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) out << "# " << OneLine(line, false) << "\n";
}

// A write is "0xADDR 0xVALUE  # note"; every other step is a whole '#' line.
void WriteText(std::ostream& out, const TWriteSequence& sequence, const TTranslate& translate) {
  WriteHashComments(out, HeadingLines(sequence, translate));
  for (const TSequenceStep& step : sequence.steps) {
    if (step.kind == TKind::kWrite)
      out << Hex(step.address) << " " << Hex(step.value) << "  # "
          << OneLine(Say(RegisterNote(step), translate), false) << "\n";
    else
      out << "# " << OneLine(Say(step.text, translate), false) << "\n";
  }
}

// A `write` line of the command-line program for the register the step reaches.
std::string BatchWrite(const TSequenceStep& step) {
  // Requires step.reg to be non-null; WriteBatch only calls it for writes that have one. The
  // channel is written from 1 and left out for common registers. The profile is "all" for
  // kAllProfiles, its number for one profile, and left out when the register has none. For
  // example: "write NAME 0x0001 --channel 2 --profile 3".
  const TRegisterInstance& reg = *step.reg;
  std::string line = "write " + RegisterName(reg.id) + " " + Hex(step.value);
  if (reg.channel != kCommonChannel) line += " --channel " + std::to_string(reg.channel + 1);
  if (reg.profile == kAllProfiles)
    line += " --profile all";
  else if (reg.profile != kNoProfile)
    line += " --profile " + std::to_string(reg.profile);
  return line;
}

void WriteBatch(std::ostream& out, const TWriteSequence& sequence, const TTranslate& translate) {
  WriteHashComments(out, HeadingLines(sequence, translate));
  for (const TSequenceStep& step : sequence.steps) {
    // A write with no register at its address cannot be named in a `write` line, so it stays a
    // comment with its address and value.
    if (step.kind != TKind::kWrite)
      out << "# " << OneLine(Say(step.text, translate), false) << "\n";
    else if (step.reg == nullptr)
      out << "# " << Hex(step.address) << " " << Hex(step.value) << ": "
          << OneLine(Say(RegisterNote(step), translate), false) << "\n";
    else
      out << BatchWrite(step) << "\n";
  }
}

}  // namespace

// Only these exact lower-case names match; anything else, an empty name included, gives no format.
std::optional<TSequenceFormat> SequenceFormatByName(std::string_view name) {
  if (name == "c") return TSequenceFormat::kC;
  if (name == "text") return TSequenceFormat::kText;
  if (name == "batch") return TSequenceFormat::kBatch;
  return std::nullopt;
}

// kBatch breaks out to the final return, which also answers any value outside the enum.
const char* SequenceFormatExtension(TSequenceFormat format) {
  switch (format) {
    case TSequenceFormat::kC:
      return ".h";
    case TSequenceFormat::kText:
      return ".txt";
    case TSequenceFormat::kBatch:
      break;
  }
  return ".batch";
}

void WriteSequence(std::ostream& out, const TWriteSequence& sequence, TSequenceFormat format,
                   const TTranslate& translate) {
  // There is no default: a value outside the three formats writes nothing.
  switch (format) {
    case TSequenceFormat::kC:
      return WriteC(out, sequence, translate);
    case TSequenceFormat::kText:
      return WriteText(out, sequence, translate);
    case TSequenceFormat::kBatch:
      return WriteBatch(out, sequence, translate);
  }
}

void SaveSequence(const std::filesystem::path& path, const TWriteSequence& sequence,
                  TSequenceFormat format, const TTranslate& translate) {
  // The whole text is built in memory first, so ReplaceFile is given it complete; its message is
  // the one a failure reports.
  std::ostringstream text;
  WriteSequence(text, sequence, format, translate);
  ReplaceFile(path, text.str(), UI_TEXT("ui", "Не удалось сохранить последовательность записи."));
}

}  // namespace riradevir
