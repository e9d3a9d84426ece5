// The sorted attribute list: insertion in name order and binary search by name.
#include "formats/TAttrList.h"

#include <algorithm>

namespace formats {

namespace {

const std::string kEmpty;

// Byte order as std::string compares, deciding on the first byte without a library call: the
// attributes of one tag mostly differ there.
inline bool lessThan(std::string_view a, std::string_view b) {
  if (!a.empty() && !b.empty() && a[0] != b[0]) {
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
  }
  return a < b;
}

}  // namespace

const std::string& TAttrList::Name(int index) const {
  if (index < 0 || index >= Count()) return kEmpty;
  return pool_[order_[static_cast<std::size_t>(index)]].Name;
}

const std::string& TAttrList::Value(int index) const {
  if (index < 0 || index >= Count()) return kEmpty;
  return pool_[order_[static_cast<std::size_t>(index)]].Value;
}

int TAttrList::IndexOf(std::string_view name) const {
  auto it = std::lower_bound(order_.begin(), order_.end(), name,
                             [this](std::uint32_t i, std::string_view n) { return lessThan(pool_[i].Name, n); });
  if (it == order_.end() || pool_[*it].Name != name) return -1;
  return static_cast<int>(it - order_.begin());
}

const std::string& TAttrList::Value(std::string_view name) const {
  // The last of the equal names in sorted order is the one written first in the tag.
  auto it = std::upper_bound(order_.begin(), order_.end(), name,
                             [this](std::string_view n, std::uint32_t i) { return lessThan(n, pool_[i].Name); });
  if (it == order_.begin() || pool_[*(it - 1)].Name != name) return kEmpty;
  return pool_[*(it - 1)].Value;
}

void TAttrList::Add(std::string_view name, std::string_view value) {
  if (used_ == pool_.size()) pool_.emplace_back();
  TAttr& node = pool_[used_];
  node.Name.assign(name);
  node.Value.assign(value);
  // lower_bound puts the new node in front of any equal names already present.
  auto it = std::lower_bound(order_.begin(), order_.end(), name,
                             [this](std::uint32_t i, std::string_view n) { return lessThan(pool_[i].Name, n); });
  order_.insert(it, static_cast<std::uint32_t>(used_));
  ++used_;
}

}  // namespace formats

namespace formats {

std::string& TAttrList::Append(std::string_view name) {
  if (used_ == pool_.size()) pool_.emplace_back();
  TAttr& node = pool_[used_];
  node.Name.assign(name);
  order_.push_back(static_cast<std::uint32_t>(used_));
  ++used_;
  return node.Value;
}

void TAttrList::SortAppended() {
  // Equal names end up in reverse order of appending, as Add would have placed them.
  std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
    const std::string& na = pool_[a].Name;
    const std::string& nb = pool_[b].Name;
    if (lessThan(na, nb)) return true;
    if (lessThan(nb, na)) return false;
    return a > b;
  });
}

}  // namespace formats
