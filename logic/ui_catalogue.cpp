/*
 * Reads the built-in English translation file once, on first use, into a map from Russian source
 * text to finished translation, finding the message, source and translation elements by plain text
 * search rather than a full XML parser. CatalogueText looks a text up whole; TranslateText tries
 * the whole text and then each line; UserMessage formats a message error through
 * CatalogueTranslator or translates any other error's text by lines. Any language other than
 * English, and any text the map lacks, comes back unchanged.
 */
#include "logic/ui_catalogue.h"

#include <map>
#include <optional>

#include "logic/errors.h"

// The translation file's bytes (cmake/EmbedFile.cmake).
extern const unsigned char kUiCatalogueEnglish[];
extern const unsigned kUiCatalogueEnglishSize;

namespace riradevir {
namespace {

// Replaces only the five named XML entities; any other '&' sequence, numeric references included,
// is copied as it stands: "a &lt;b&gt;" becomes "a <b>".
std::string Unescaped(std::string_view text) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, character] : kEntities) {
        if (text.substr(i, entity.size()) == entity) {
          out += character;
          // Moves i to the entity's last byte, so the loop's ++i lands just after it: "&amp;"
          // found at 3 leaves i at 7.
          i += entity.size() - 1;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i];
  }
  return out;
}

// The text between `open` (a tag, maybe with attributes) and `close` after `from`; the tag
// itself in `tag`.
std::optional<std::string_view> Element(std::string_view xml, std::string_view name,
                                        std::size_t& from, std::string_view& tag) {
  const std::string open = "<" + std::string(name);
  const std::string close = "</" + std::string(name) + ">";
  const std::size_t start = xml.find(open, from);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t tagEnd = xml.find('>', start);
  if (tagEnd == std::string_view::npos) return std::nullopt;
  tag = xml.substr(start, tagEnd + 1 - start);
  // A self-closing element has no text; an empty translation is then skipped as unfinished.
  if (tag.ends_with("/>")) {
    from = tagEnd + 1;
    return std::string_view();
  }
  // The first closing tag after the open tag ends the element; `from` moves past it so that the
  // next call finds the next element.
  const std::size_t end = xml.find(close, tagEnd);
  if (end == std::string_view::npos) return std::nullopt;
  from = end + close.size();
  return xml.substr(tagEnd + 1, end - tagEnd - 1);
}

// Source text to its finished English translation.
const std::map<std::string, std::string, std::less<>>& English() {
  // Built once by the static initialiser and never freed, so lookups made late in the process's
  // exit still find it.
  static const auto* catalogue = [] {
    auto* entries = new std::map<std::string, std::string, std::less<>>;
    const std::string_view xml(reinterpret_cast<const char*>(kUiCatalogueEnglish),
                               kUiCatalogueEnglishSize);
    std::size_t at = 0;
    std::string_view tag;
    while (const auto message = Element(xml, "message", at, tag)) {
      std::size_t inner = 0;
      std::string_view sourceTag;
      std::string_view translationTag;
      const auto source = Element(*message, "source", inner, sourceTag);
      // Shares `inner` with the source search, so the translation is looked for only after the
      // source ends.
      const auto translation = Element(*message, "translation", inner, translationTag);
      // Unfinished, vanished and obsolete entries carry a type.
      if (!source || !translation || translation->empty() ||
          translationTag.find("type=") != std::string_view::npos)
        continue;
      // When a source appears twice, emplace keeps the first translation.
      entries->emplace(Unescaped(*source), Unescaped(*translation));
    }
    return entries;
  }();
  return *catalogue;
}

}  // namespace

std::string CatalogueText(std::string_view russian, TLanguage language) {
  if (language == TLanguage::kEnglish) {
    const auto& english = English();
    if (const auto found = english.find(russian); found != english.end()) return found->second;
  }
  return std::string(russian);
}

TTranslate CatalogueTranslator(TLanguage language) {
  return [language](const std::string& text) { return CatalogueText(text, language); };
}

std::string TranslateText(std::string_view text, TLanguage language) {
  if (language != TLanguage::kEnglish) return std::string(text);
  const auto& english = English();
  if (const auto found = english.find(text); found != english.end()) return found->second;
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    // On the last line end is npos, so end - start is huge and substr takes the rest of the text.
    const std::string_view line = text.substr(start, end - start);
    // "Title\nname.txt", when only "Title" is in the catalogue, becomes its translation followed
    // by "\nname.txt".
    out += CatalogueText(line, language);
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

std::string UserMessage(const std::exception& error, TLanguage language) {
  if (const auto* message = dynamic_cast<const TMessageError*>(&error))
    return FormatMessage(message->Message(), CatalogueTranslator(language));
  return TranslateText(UserErrorText(error), language);
}

}  // namespace riradevir
