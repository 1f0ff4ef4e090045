#include "core/import/catalog_candidate_index.h"

#include <algorithm>
#include <limits>

#include "core/shared/trim.h"

namespace kalvento::core::import {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

std::uint32_t trigram(std::string_view text, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[at])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + 2]));
}

void add_position(std::vector<std::vector<std::uint32_t>>& index,
                  const std::vector<std::uint32_t>& words, std::uint32_t position) {
  for (const std::uint32_t word : words) {
    if (word >= index.size()) index.resize(word + 1);
    index[word].push_back(position);
  }
}

}  // namespace

CatalogCandidateIndex::CatalogCandidateIndex(std::vector<CatalogCandidateRow> rows,
                                             MatchRules rules)
    : rules_(rules), rows_(std::move(rows)) {
  texts_.reserve(rows_.size());
  by_compared_.reserve(rows_.size());
  same_compared_before_.reserve(rows_.size());
  for (std::size_t position = 0; position < rows_.size(); ++position) {
    add_text(static_cast<std::uint32_t>(position));
  }
}

const std::string& CatalogCandidateIndex::compared(const MatchText& text) const {
  return rules_ == MatchRules::Category ? text.leaf : text.full;
}

void CatalogCandidateIndex::append(CatalogCandidateRow row) {
  rows_.push_back(std::move(row));
  add_text(static_cast<std::uint32_t>(rows_.size() - 1));
}

void CatalogCandidateIndex::add_text(std::uint32_t position) {
  const MatchText& text = texts_.emplace_back(match_text(rows_[position].label, words_));
  add_position(by_full_word_, text.full_words, position);
  if (text.leaf_words != text.full_words) add_position(by_leaf_word_, text.leaf_words, position);
  same_compared_before_.push_back(kNone);
  const std::string& key = compared(text);
  if (!key.empty()) {
    const auto [last, added] = by_compared_.try_emplace(std::hash<std::string>{}(key), position);
    if (!added) {
      same_compared_before_[position] = last->second;
      last->second = position;
    }
    longest_compared_ = std::max(longest_compared_, key.size());
  }
  reached_.push_back(false);
}

std::vector<std::uint32_t> CatalogCandidateIndex::words_containing(std::string_view part) {
  for (; trigram_words_ < words_.size(); ++trigram_words_) {
    const std::string& word = words_.word(static_cast<std::uint32_t>(trigram_words_));
    for (std::size_t at = 0; at + 3 <= word.size(); ++at) {
      std::vector<std::uint32_t>& holders = words_by_trigram_[trigram(word, at)];
      if (holders.empty() || holders.back() != trigram_words_) {
        holders.push_back(static_cast<std::uint32_t>(trigram_words_));
      }
    }
  }
  std::vector<std::uint32_t> found;
  auto keep_if_contains = [&](std::uint32_t number) {
    if (words_.word(number).find(part) != std::string::npos) found.push_back(number);
  };
  if (part.size() < 3) {
    for (std::uint32_t number = 0; number < words_.size(); ++number) keep_if_contains(number);
    return found;
  }
  // A word that contains the part holds each of its trigrams: the rarest one names the fewest
  // words to look at.
  const std::vector<std::uint32_t>* rarest = nullptr;
  for (std::size_t at = 0; at + 3 <= part.size(); ++at) {
    const auto holders = words_by_trigram_.find(trigram(part, at));
    if (holders == words_by_trigram_.end()) return found;
    if (!rarest || holders->second.size() < rarest->size()) rarest = &holders->second;
  }
  for (const std::uint32_t number : *rarest) keep_if_contains(number);
  return found;
}

std::vector<CatalogCandidateIndex::Scored> CatalogCandidateIndex::scored_above_zero(
    std::string_view value) {
  const MatchText text = match_text(value, words_);
  const std::string& key = compared(text);
  // Without the compared text every score is 0.
  if (key.empty()) return {};
  std::vector<std::uint32_t> reached;
  auto reach = [&](std::uint32_t position) {
    if (reached_[position]) return;
    reached_[position] = true;
    reached.push_back(position);
  };
  auto reach_all = [&](const std::vector<std::vector<std::uint32_t>>& by_word, std::uint32_t word) {
    if (word >= by_word.size()) return;
    for (const std::uint32_t position : by_word[word]) reach(position);
  };
  // Labels sharing a word with the value, in the whole text or in the leaf.
  for (const auto* words : {&text.full_words, &text.leaf_words}) {
    for (const std::uint32_t word : *words) {
      reach_all(by_full_word_, word);
      reach_all(by_leaf_word_, word);
    }
  }
  // Labels whose compared text lies within the value's.
  for (std::size_t start = 0; start < key.size(); ++start) {
    const std::size_t longest = std::min(longest_compared_, key.size() - start);
    for (std::size_t length = 1; length <= longest; ++length) {
      const std::string_view part = std::string_view(key).substr(start, length);
      const auto last = by_compared_.find(std::hash<std::string_view>{}(part));
      if (last == by_compared_.end()) continue;
      for (std::uint32_t position = last->second; position != kNone;
           position = same_compared_before_[position]) {
        if (compared(texts_[position]) == part) reach(position);
      }
    }
  }
  // Labels whose compared text contains the value's. Words are single-blank separated, so a
  // containing label holds every inner word of the value whole (and shares it, above); with at
  // most two words, it holds a word that contains the value's first word.
  const std::vector<std::string_view> value_words = shared::split_whitespace(key);
  if (value_words.size() <= 2) {
    auto reach_containing = [&](const std::vector<std::vector<std::uint32_t>>& by_word,
                                std::uint32_t word) {
      if (word >= by_word.size()) return;
      for (const std::uint32_t position : by_word[word]) {
        if (!reached_[position] && compared(texts_[position]).find(key) != std::string::npos) {
          reach(position);
        }
      }
    };
    for (const std::uint32_t word : words_containing(value_words.front())) {
      reach_containing(by_full_word_, word);
      reach_containing(by_leaf_word_, word);
    }
  }
  std::vector<Scored> scored;
  for (const std::uint32_t position : reached) {
    reached_[position] = false;
    const std::int64_t score = catalog_match_score(text, texts_[position], rules_);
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
