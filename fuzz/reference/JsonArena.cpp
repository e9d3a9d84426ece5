// Chunked bump allocation for JSON documents.
// The earlier reader, kept unchanged (namespace aside) as what json_diff_fuzz compares with.
#include "fuzz/reference/JsonArena.h"

#include <algorithm>
#include <cstdint>

namespace reference_json {

namespace {

// Small documents (an event list) stay within one or two small chunks; large ones grow to chunks
// of a fixed size so that the unused tail of the last chunk stays small against the whole.
constexpr std::size_t kFirstChunk = 4 * 1024;
constexpr std::size_t kLargestChunk = 256 * 1024;

}  // namespace

void* JsonArena::allocate(std::size_t size, std::size_t align) {
  auto aligned = [align](std::byte* p) {
    const auto v = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<std::byte*>((v + align - 1) & ~(std::uintptr_t{align} - 1));
  };
  if (next_ != nullptr) {
    std::byte* p = aligned(next_);
    if (p <= end_ && static_cast<std::size_t>(end_ - p) >= size) {
      next_ = p + size;
      return p;
    }
  }
  // Chunks double with what is already held, up to the largest size.
  const std::size_t chunk = std::clamp(reserved_, kFirstChunk, kLargestChunk);
  // A block larger than a quarter chunk gets a chunk of its own, so that the current chunk's
  // free room is not thrown away for it.
  if (size + align > chunk / 4) {
    auto own = std::make_unique_for_overwrite<std::byte[]>(size + align);
    std::byte* p = aligned(own.get());
    reserved_ += size + align;
    chunks_.push_back(std::move(own));
    // Keep bumping in the current chunk; only shrinkLast needs to know the latest block, and a
    // block of its own can be trimmed only in place, which is harmless.
    return p;
  }
  auto fresh = std::make_unique_for_overwrite<std::byte[]>(chunk);
  reserved_ += chunk;
  next_ = aligned(fresh.get());
  end_ = fresh.get() + chunk;
  chunks_.push_back(std::move(fresh));
  std::byte* p = next_;
  next_ = p + size;
  return p;
}

void JsonArena::shrinkLast(void* block, std::size_t size, std::size_t keep) {
  auto* p = static_cast<std::byte*>(block);
  if (p + size == next_) next_ = p + keep;
}

}  // namespace reference_json
