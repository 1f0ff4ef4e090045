#include "core/import/xml_path_tree.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace kalvento::core::import {
namespace {

// A few hundred names can make a hundred thousand paths and more; the tree records paths up to
// its bound and still counts the ones it holds.
TEST(XmlPathTree, RecordsPathsUpToItsBound) {
  std::string xml = "<Urunler>";
  for (int outer = 0; outer < 400; ++outer) {
    xml += "<Urun>";
    for (int inner = 0; inner < 400; ++inner)
      xml += fmt::format("<A{}><B{}/></A{}>", outer, inner, outer);
    xml += "</Urun>";
  }
  xml += "</Urunler>";
  MemoryFeedStream stream(xml, false);
  std::optional<XmlWalkError> error;
  const XmlPathTree tree = XmlPathTree::gather(stream, error);
  EXPECT_FALSE(error);
  EXPECT_LE(tree.nodes().size(), XmlPathTree::kMaxRecordedPaths + 1);
  EXPECT_EQ(tree.path(2), "/Urunler/Urun");
  EXPECT_EQ(tree.nodes()[2].count, 400);
}

}  // namespace
}  // namespace kalvento::core::import
