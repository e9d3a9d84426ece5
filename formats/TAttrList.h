// The attribute list of a scanned tag, kept sorted by name for binary search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/TAttr.h"

namespace formats {

// Sorted by name in ascending byte order. An attribute whose name is already present goes in
// front of the earlier one, so among equal names the index order is the reverse of the order
// in the tag. Out-of-range indices give empty strings rather than failing, because handlers
// index freely into lists they did not build.
class TAttrList {
 public:
  int Count() const { return static_cast<int>(order_.size()); }
  const std::string& Name(int index) const;
  const std::string& Value(int index) const;
  // The value of the attribute with exactly this name, or an empty string. With duplicates it
  // is the value written first in the tag, the same one a handler ends with when it walks the
  // indices and keeps the last value it meets.
  const std::string& Value(std::string_view name) const;
  // Index of the first attribute with this name in sorted order, or -1.
  int IndexOf(std::string_view name) const;

  void Add(std::string_view name, std::string_view value);
  void Clear() {
    order_.clear();
    used_ = 0;
  }

 private:
  friend class TXmlScanner;
  // The scanner appends a whole tag's attributes and sorts once, so that a tag with very many
  // attributes costs n log n rather than the n squared of inserting one by one.
  std::string& Append(std::string_view name);
  void SortAppended();

  // Nodes outlive Clear() so that their strings keep their capacity from tag to tag: a scanner
  // that reads one reply after another then allocates nothing for its attributes.
  std::vector<TAttr> pool_;
  std::vector<std::uint32_t> order_;  // indices into pool_, sorted by name
  std::size_t used_ = 0;
};

}  // namespace formats
