#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalvento::core::import {

// The path of the element a streaming XML reader stands in ("/Urunler/Urun/Fiyat"), grown as an
// element opens and cut back as it closes; a close without an open leaves it as it is.
class ElementPath {
 public:
  void enter(std::string_view name) {
    lengths_.push_back(path_.size());
    path_.append("/").append(name);
  }
  void leave() {
    if (lengths_.empty()) return;
    path_.resize(lengths_.back());
    lengths_.pop_back();
  }
  const std::string& text() const { return path_; }
  // Inside `ancestor`'s element, not the element itself.
  bool below(std::string_view ancestor) const {
    return path_.size() > ancestor.size() && path_[ancestor.size()] == '/' &&
           path_.starts_with(ancestor);
  }

 private:
  std::string path_;
  std::vector<std::size_t> lengths_;  // the path's length before each open element
};

}  // namespace kalvento::core::import
