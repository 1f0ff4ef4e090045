#include "core/import/catalog_candidate_index.h"

#include <algorithm>
#include <bit>
#include <span>
#include <tuple>
#include <utility>

#include "core/shared/trim.h"

namespace kalvento::core::import {
namespace {

// Appended candidates are scored one by one until there are this many beside the indexed ones
// (plus a share of them), then everything is indexed again: a run that adds thousands of new
// entries neither scores them all for each value nor indexes the list for each one.
constexpr std::uint32_t kUnindexedCandidates = 64;
constexpr std::uint32_t kUnindexedShare = 64;

// Words are listed under a bucket of each of their trigrams; trigrams that share a bucket
// only bring more words to look at.
constexpr std::uint32_t kTrigramBucketBits = 16;

std::uint32_t trigram_bucket(std::string_view text, std::size_t at) {
  const std::uint32_t trigram =
      static_cast<std::uint32_t>(static_cast<unsigned char>(text[at])) << 16 |
      static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + 1])) << 8 |
      static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + 2]));
  return (trigram * 2654435761u) >> (32 - kTrigramBucketBits);
}

// The distinct buckets of the word's trigrams.
void trigram_buckets(std::string_view word, std::vector<std::uint32_t>& buckets) {
  buckets.clear();
  for (std::size_t at = 0; at + 3 <= word.size(); ++at) {
    buckets.push_back(trigram_bucket(word, at));
  }
  std::sort(buckets.begin(), buckets.end());
  buckets.erase(std::unique(buckets.begin(), buckets.end()), buckets.end());
}

std::size_t text_hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

CatalogCandidateIndex::CatalogCandidateIndex(std::vector<CatalogCandidateRow> rows,
                                             MatchRules rules)
    : rules_(rules), rows_(std::move(rows)) {
  prepared_.reserve(rows_.size());
  reached_.reserve(rows_.size());
  std::size_t label_bytes = 0;
  for (const CatalogCandidateRow& row : rows_) label_bytes += row.label.size();
  text_pool_.reserve(label_bytes);
  word_pool_.reserve(2 * rows_.size());
  for (std::size_t position = 0; position < rows_.size(); ++position) {
    prepare(static_cast<std::uint32_t>(position));
  }
  index_all();
}

void CatalogCandidateIndex::append(CatalogCandidateRow row) {
  rows_.push_back(std::move(row));
  prepare(static_cast<std::uint32_t>(rows_.size() - 1));
  if (rows_.size() - indexed_ > kUnindexedCandidates + indexed_ / kUnindexedShare) index_all();
}

void CatalogCandidateIndex::prepare(std::uint32_t position) {
  const std::string& label = rows_[position].label;
  auto add_text = [&](const std::string& text) {
    const Span span{static_cast<std::uint32_t>(text_pool_.size()),
                    static_cast<std::uint32_t>(text.size())};
    text_pool_ += text;
    const auto first_word = static_cast<std::uint32_t>(word_pool_.size());
    append_word_numbers(text, words_, word_pool_);
    return std::pair{span,
                     Span{first_word, static_cast<std::uint32_t>(word_pool_.size()) - first_word}};
  };
  Prepared& prepared = prepared_.emplace_back();
  std::tie(prepared.full, prepared.full_words) = add_text(match_whole_text(label, rules_));
  if (has_category_levels(label)) {
    std::tie(prepared.leaf, prepared.leaf_words) = add_text(category_leaf_normalized(label));
  } else {
    prepared.leaf = prepared.full;
    prepared.leaf_words = prepared.full_words;
  }
  reached_.push_back(false);
}

void CatalogCandidateIndex::index_all() {
  indexed_ = static_cast<std::uint32_t>(rows_.size());
  indexed_words_ = static_cast<std::uint32_t>(words_.size());
  // Each position under the words of its text and of its leaf (once when they are the same).
  auto for_each_word = [&](auto&& visit) {
    for (std::uint32_t position = 0; position < indexed_; ++position) {
      const Prepared& prepared = prepared_[position];
      for (std::uint32_t at = 0; at < prepared.full_words.size; ++at) {
        visit(word_pool_[prepared.full_words.begin + at], position);
      }
      if (prepared.leaf_words.begin == prepared.full_words.begin) continue;
      for (std::uint32_t at = 0; at < prepared.leaf_words.size; ++at) {
        visit(word_pool_[prepared.leaf_words.begin + at], position);
      }
    }
  };
  word_starts_.assign(indexed_words_ + 1, 0);
  for_each_word([&](std::uint32_t word, std::uint32_t) { ++word_starts_[word + 1]; });
  for (std::uint32_t word = 0; word < indexed_words_; ++word) {
    word_starts_[word + 1] += word_starts_[word];
  }
  positions_by_word_.resize(word_starts_.back());
  std::vector<std::uint32_t> next(word_starts_.begin(), word_starts_.end() - 1);
  for_each_word([&](std::uint32_t word, std::uint32_t position) {
    positions_by_word_[next[word]++] = position;
  });

  compared_heads_.assign(std::bit_ceil(std::max<std::size_t>(2 * indexed_, 64)), 0);
  compared_next_.assign(indexed_, 0);
  const std::size_t mask = compared_heads_.size() - 1;
  longest_compared_ = 0;
  for (std::uint32_t position = 0; position < indexed_; ++position) {
    const std::string_view key = compared(position);
    if (key.empty()) continue;
    std::uint32_t& head = compared_heads_[text_hash(key) & mask];
    compared_next_[position] = head;
    head = position + 1;
    longest_compared_ = std::max(longest_compared_, key.size());
  }
  trigram_starts_.clear();
  words_by_trigram_.clear();
}

MatchTextView CatalogCandidateIndex::text_of(std::uint32_t position) const {
  const Prepared& prepared = prepared_[position];
  auto text = [&](Span span) { return std::string_view(text_pool_).substr(span.begin, span.size); };
  auto words = [&](Span span) {
    return std::span<const std::uint32_t>(word_pool_).subspan(span.begin, span.size);
  };
  return {text(prepared.full), text(prepared.leaf), words(prepared.full_words),
          words(prepared.leaf_words)};
}

std::string_view CatalogCandidateIndex::compared(std::uint32_t position) const {
  const Span span =
      rules_ == MatchRules::Category ? prepared_[position].leaf : prepared_[position].full;
  return std::string_view(text_pool_).substr(span.begin, span.size);
}

std::vector<std::uint32_t> CatalogCandidateIndex::words_containing(std::string_view part) {
  std::vector<std::uint32_t> found;
  auto keep_if_contains = [&](std::uint32_t number) {
    if (words_.word(number).find(part) != std::string::npos) found.push_back(number);
  };
  if (part.size() < 3) {
    for (std::uint32_t number = 0; number < indexed_words_; ++number) keep_if_contains(number);
    return found;
  }
  std::vector<std::uint32_t> buckets;
  if (trigram_starts_.empty()) {
    trigram_starts_.assign((1u << kTrigramBucketBits) + 1, 0);
    for (std::uint32_t number = 0; number < indexed_words_; ++number) {
      trigram_buckets(words_.word(number), buckets);
      for (const std::uint32_t bucket : buckets) ++trigram_starts_[bucket + 1];
    }
    for (std::size_t bucket = 1; bucket < trigram_starts_.size(); ++bucket) {
      trigram_starts_[bucket] += trigram_starts_[bucket - 1];
    }
    words_by_trigram_.resize(trigram_starts_.back());
    std::vector<std::uint32_t> next(trigram_starts_.begin(), trigram_starts_.end() - 1);
    for (std::uint32_t number = 0; number < indexed_words_; ++number) {
      trigram_buckets(words_.word(number), buckets);
      for (const std::uint32_t bucket : buckets) words_by_trigram_[next[bucket]++] = number;
    }
  }
  // A word that contains the part is listed under the bucket of each of its trigrams: the
  // smallest bucket names the fewest words to look at.
  trigram_buckets(part, buckets);
  std::uint32_t smallest = buckets.front();
  for (const std::uint32_t bucket : buckets) {
    if (trigram_starts_[bucket + 1] - trigram_starts_[bucket] <
        trigram_starts_[smallest + 1] - trigram_starts_[smallest]) {
      smallest = bucket;
    }
  }
  for (std::uint32_t at = trigram_starts_[smallest]; at < trigram_starts_[smallest + 1]; ++at) {
    keep_if_contains(words_by_trigram_[at]);
  }
  return found;
}

std::vector<CatalogCandidateIndex::Scored> CatalogCandidateIndex::scored_above_zero(
    std::string_view value) {
  const MatchText text = match_text(value, words_, rules_);
  const std::string& key = rules_ == MatchRules::Category ? text.leaf : text.full;
  // Without the compared text every score is 0.
  if (key.empty()) return {};
  std::vector<std::uint32_t> reached;
  auto reach = [&](std::uint32_t position) {
    if (reached_[position]) return;
    reached_[position] = true;
    reached.push_back(position);
  };
  auto positions_of = [&](std::uint32_t word) {
    if (word >= indexed_words_) return std::span<const std::uint32_t>();
    return std::span<const std::uint32_t>(positions_by_word_)
        .subspan(word_starts_[word], word_starts_[word + 1] - word_starts_[word]);
  };
  // Labels sharing a word with the value, in the whole text or in the leaf.
  for (const auto* words : {&text.full_words, &text.leaf_words}) {
    for (const std::uint32_t word : *words) {
      for (const std::uint32_t position : positions_of(word)) reach(position);
    }
  }
  // Labels whose compared text lies within the value's.
  for (std::size_t start = 0; start < key.size(); ++start) {
    const std::size_t longest = std::min(longest_compared_, key.size() - start);
    for (std::size_t length = 1; length <= longest; ++length) {
      const std::string_view part = std::string_view(key).substr(start, length);
      const std::size_t mask = compared_heads_.size() - 1;
      for (std::uint32_t next = compared_heads_[text_hash(part) & mask]; next != 0;
           next = compared_next_[next - 1]) {
        if (compared(next - 1) == part) reach(next - 1);
      }
    }
  }
  // Labels whose compared text contains the value's. Words are single-blank separated, so a
  // containing label holds every inner word of the value whole (and shares it, above); with at
  // most two words, it holds a word that contains the value's first word.
  const std::vector<std::string_view> value_words = shared::split_whitespace(key);
  if (value_words.size() <= 2) {
    for (const std::uint32_t word : words_containing(value_words.front())) {
      for (const std::uint32_t position : positions_of(word)) {
        if (!reached_[position] && compared(position).find(key) != std::string_view::npos) {
          reach(position);
        }
      }
    }
  }
  // The candidates appended since the list was last indexed.
  for (auto position = indexed_; position < rows_.size(); ++position) reach(position);

  std::vector<Scored> scored;
  const MatchTextView value_text = text.view();
  for (const std::uint32_t position : reached) {
    reached_[position] = false;
    const std::int64_t score = catalog_match_score(value_text, text_of(position), rules_);
    if (score > 0) scored.push_back({position, score});
  }
  return scored;
}

std::optional<CatalogMatch> CatalogCandidateIndex::best_match(std::string_view value) {
  if (rows_.empty()) return std::nullopt;
  // Every candidate not scored scores 0, so with no score above 0 the last candidate wins.
  Scored best{static_cast<std::uint32_t>(rows_.size() - 1), 0};
  for (const Scored& candidate : scored_above_zero(value)) {
    if (candidate.score > best.score ||
        (candidate.score == best.score && candidate.position > best.position)) {
      best = candidate;
    }
  }
  const CatalogCandidateRow& row = rows_[best.position];
  return CatalogMatch{row.id, row.label, best.score};
}

std::vector<XmlCatalogSuggestion> CatalogCandidateIndex::suggestions(std::string_view value) {
  std::vector<Scored> scored = scored_above_zero(value);
  auto before = [&](const Scored& a, const Scored& b) {
    if (a.score != b.score) return a.score > b.score;
    const std::string& label_a = rows_[a.position].label;
    const std::string& label_b = rows_[b.position].label;
    if (label_a != label_b) return label_a < label_b;
    return a.position < b.position;
  };
  const auto kept = std::min<std::size_t>(scored.size(), 3);
  std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(kept),
                    scored.end(), before);
  std::vector<XmlCatalogSuggestion> suggestions;
  for (std::size_t i = 0; i < kept; ++i) {
    const CatalogCandidateRow& row = rows_[scored[i].position];
    suggestions.push_back({row.id, row.label, scored[i].score});
  }
  return suggestions;
}

}  // namespace kalvento::core::import
