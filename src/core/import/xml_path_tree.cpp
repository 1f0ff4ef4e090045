/*
 * Condenses the event stream of an XML walk into one node per distinct element path, with counts
 * and attribute names, and answers questions about those paths. gather drives the walk; Gatherer
 * keeps the stack of open nodes and grows the tree through child and note_attribute. nodes_,
 * child_index_ and attribute_index_ share one numbering, so they must grow together. The queries
 * then follow parent links up or children lists down from a node number.
 */
#include "core/import/xml_path_tree.h"

#include <algorithm>

namespace kalvento::core::import {

class XmlPathTree::Gatherer : public XmlEvents {
 public:
  explicit Gatherer(XmlPathTree& tree) : tree_(tree) {}

  void start_element(std::string_view name, std::span<const XmlAttribute> attributes) override {
    open_.push_back(count(name, attributes));
  }
  void empty_element(std::string_view name, std::span<const XmlAttribute> attributes) override {
    count(name, attributes);
  }
  void end_element() override {
    // Entry 0, the document, stays at the bottom, so open_.back() in count has something to read.
    if (open_.size() > 1) open_.pop_back();
  }
  void text(std::string_view) override {}

 private:
  std::size_t count(std::string_view name, std::span<const XmlAttribute> attributes) {
    const std::size_t node = tree_.child(open_.back(), name);
    // start_element still pushes this marker, so the matching end pops it and whatever opens
    // inside is left unrecorded too.
    if (node == kUnrecorded) return node;
    ++tree_.nodes_[node].count;
    for (const XmlAttribute& attribute : attributes) tree_.note_attribute(node, attribute.name);
    return node;
  }

  XmlPathTree& tree_;
  std::vector<std::size_t> open_ = {0};
};

XmlPathTree XmlPathTree::gather(FeedStream& stream, std::optional<XmlWalkError>& error) {
  XmlPathTree tree;
  Gatherer gatherer(tree);
  XmlWalk walk(stream, gatherer);
  walk.want_text(false);
  while (walk.advance()) {
  }
  // Read after the loop, when the walk is over; on an error the tree keeps what was counted before
  // it.
  error = walk.error();
  return tree;
}

std::size_t XmlPathTree::child(std::size_t parent, std::string_view name) {
  if (parent == kUnrecorded) return kUnrecorded;
  const auto found = child_index_[parent].find(name);
  if (found != child_index_[parent].end()) return found->second;
  // nodes_ also holds the document, hence ">": at size 20,000 one more path is added, at 20,001
  // none. Known paths were found above and go on being counted.
  if (nodes_.size() > kMaxRecordedPaths) return kUnrecorded;
  const std::size_t node = nodes_.size();
  Node created;
  created.parent = parent;
  created.name = std::string(name);
  created.depth = nodes_[parent].depth + 1;
  nodes_.push_back(std::move(created));
  // The parent is reached by its number again because the push_back above may have moved the
  // nodes.
  nodes_[parent].children.push_back(node);
  child_index_.emplace_back();
  attribute_index_.emplace_back();
  child_index_[parent].emplace(std::string(name), node);
  return node;
}

void XmlPathTree::note_attribute(std::size_t node, std::string_view name) {
  if (attribute_index_[node].contains(name)) return;
  attribute_index_[node].emplace(name);
  nodes_[node].attributes.emplace_back(name);
}

std::string XmlPathTree::path(std::size_t node) const {
  std::vector<std::size_t> chain;
  // For the path "/a/b" the chain holds b, then a, and is read backwards below; node 0 leaves it
  // empty.
  for (std::size_t at = node; at != 0; at = nodes_[at].parent) chain.push_back(at);
  std::string text;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    text.append("/").append(nodes_[*it].name);
  }
  return text;
}

bool XmlPathTree::is_below(std::size_t node, std::size_t ancestor) const {
  // Equal depth is refused here, so a node is not below itself.
  if (nodes_[node].depth <= nodes_[ancestor].depth) return false;
  std::size_t at = node;
  while (nodes_[at].depth > nodes_[ancestor].depth) at = nodes_[at].parent;
  // Both are now at the same depth: from depth 5 to an ancestor at depth 2 takes three steps up.
  return at == ancestor;
}

std::vector<XmlPathTree::Field> XmlPathTree::fields_below(std::size_t node) const {
  const std::string node_path = path(node);
  std::vector<Field> fields;
  // Braced initialisers run left to right, so the path is built from `name` before `name` is moved
  // away.
  auto add = [&](std::string name) { fields.push_back({node_path + "/" + name, std::move(name)}); };
  // Each pending node with its path relative to `node` ("" for `node` itself).
  std::vector<std::pair<std::size_t, std::string>> pending = {{node, ""}};
  while (!pending.empty()) {
    auto [id, relative] = std::move(pending.back());
    pending.pop_back();
    const Node& current = nodes_[id];
    const std::string own = relative.empty() ? std::string() : relative + "/";
    for (const std::string& attribute : current.attributes) add(own + "@" + attribute);
    // An element counts as a field when no element lies below it, whatever its attributes.
    if (id != node && current.children.empty()) add(relative);
    for (const std::size_t child : current.children) {
      pending.emplace_back(child, own + nodes_[child].name);
    }
  }
  // The stack visits the last child first, so document order is already lost before the sort.
  std::sort(fields.begin(), fields.end(),
            [](const Field& a, const Field& b) { return a.path < b.path; });
  return fields;
}

}  // namespace kalvento::core::import
