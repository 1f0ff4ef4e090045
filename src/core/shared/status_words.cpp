/*
 * Turns a status into its Turkish word from a single table, either directly or as a SQL CASE
 * expression built from the same rows, so a summary made inside a query reads like one made in
 * C++. Both ways lower-case the status before comparing it.
 */
#include "core/shared/status_words.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "core/shared/ascii_case.h"

namespace kalvento::core::shared {
namespace {

// Keys are lower-case; the marketplaces write their batch states in capitals.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kWords{{
    {"success", "başarılı"},
    {"failed", "hatalı"},
    {"failure", "hatalı"},
    {"error", "hatalı"},
    {"pending", "bekliyor"},
    {"waiting", "bekliyor"},
    {"submitted", "gönderildi"},
    {"queued", "kuyrukta"},
    {"created", "oluşturuldu"},
    {"running", "çalışıyor"},
    {"in_progress", "işleniyor"},
    {"processing", "işleniyor"},
    {"completed", "tamamlandı"},
    {"completed_with_errors", "hatalarla tamamlandı"},
}};

}  // namespace

std::string status_word(std::string_view status) {
  const std::string key = ascii_lowercase(status);
  for (const auto& [word, text] : kWords) {
    if (key == word) return std::string(text);
  }
  return std::string(status);
}

// The words go between single quotes unescaped, so no entry of kWords may hold a quote. A NULL
// column matches no WHEN and reaches ELSE, which gives the NULL back.
std::string status_word_sql(std::string_view column) {
  std::string sql = fmt::format("CASE lower({})", column);
  for (const auto& [word, text] : kWords) sql += fmt::format(" WHEN '{}' THEN '{}'", word, text);
  return sql + fmt::format(" ELSE {} END", column);
}

}  // namespace kalvento::core::shared
