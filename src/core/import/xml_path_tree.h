#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/import/feed_stream.h"
#include "core/import/xml_walk.h"

namespace kalvento::core::import {

// The element paths of a document, each with how many elements it has and the names of the
// attributes seen on them: what the analyzer's structure pass gathers. Each path is held as its
// last name and a link to its parent, so that memory grows with the number of paths, not with
// their depth. Few names can still make many paths; past kMaxRecordedPaths, new paths (and
// what lies below them) are not recorded.
class XmlPathTree {
 public:
  static constexpr std::size_t kMaxRecordedPaths = 20'000;

  struct Node {
    std::size_t parent = 0;  // the document itself (node 0) is its own parent
    std::string name;        // the last segment; "" for the document
    std::int64_t depth = 0;
    std::int64_t count = 0;
    std::vector<std::size_t> children;
    std::vector<std::string> attributes;  // distinct names, as first seen
  };

  // A leaf element path (no element below it) or an attribute path under a node.
  struct Field {
    std::string path;
    std::string name;  // relative to the node
  };

  // Walks the stream to its end or to its first XML error (kept in `error`).
  static XmlPathTree gather(FeedStream& stream, std::optional<XmlWalkError>& error);

  const std::vector<Node>& nodes() const { return nodes_; }
  // "/" and the names from the root down to the node, joined with "/"; "" for the document.
  std::string path(std::size_t node) const;
  // Whether `node` lies below `ancestor`.
  bool is_below(std::size_t node, std::size_t ancestor) const;
  // The attribute paths and leaf element paths below a node, by path in byte order.
  std::vector<Field> fields_below(std::size_t node) const;

 private:
  class Gatherer;

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  using ChildIndex = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;
  using AttributeIndex = std::unordered_set<std::string, NameHash, std::equal_to<>>;

  // The node of a path not recorded, and of everything below it.
  static constexpr std::size_t kUnrecorded = static_cast<std::size_t>(-1);

  std::size_t child(std::size_t parent, std::string_view name);
  void note_attribute(std::size_t node, std::string_view name);

  std::vector<Node> nodes_ = {Node{}};
  std::vector<ChildIndex> child_index_ = {ChildIndex{}};
  std::vector<AttributeIndex> attribute_index_ = {AttributeIndex{}};
};

}  // namespace kalvento::core::import
