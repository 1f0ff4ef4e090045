/*
 * Finds texts that hold the replacement character, counts the fields of a record that have one,
 * and words the Turkish warning for that count.
 */
#include "core/import/damaged_text.h"

#include <fmt/format.h>

#include <algorithm>

namespace kalvento::core::import {
namespace {

// Its UTF-8 bytes, so that a plain substring search finds it without decoding the text.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

bool is_damaged_text(std::string_view text) {
  return text.find(kReplacementCharacter) != std::string_view::npos;
}

std::size_t damaged_field_count(const XmlRecord& record) {
  std::size_t count = 0;
  for (const XmlField& field : record.fields()) {
    // The search stops at the first damaged text, so a field with three of them still counts once.
    if (std::any_of(field.texts.begin(), field.texts.end(),
                    [](const std::string& text) { return is_damaged_text(text); })) {
      ++count;
    }
  }
  // Variants are records too, so the same count runs on them at every depth.
  for (const XmlRecord& variant : record.variants()) count += damaged_field_count(variant);
  return count;
}

std::string damaged_text_warning(std::size_t fields) {
  return fmt::format(
      "XML'de {} alanda okunamayan karakter (�) var: besleme UTF-8 değil, büyük olasılıkla "
      "windows-1254 (Türkçe) kodlamasında ve bunu bildirmiyor. Tedarikçiden XML'in ilk satırına "
      "<?xml version=\"1.0\" encoding=\"windows-1254\"?> yazmasını ya da beslemeyi UTF-8 olarak "
      "vermesini isteyin. Kayıtlı ürünlerin metinleri bu alanlarla değiştirilmedi.",
      fields);
}

}  // namespace kalvento::core::import
