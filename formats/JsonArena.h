// Bump allocator that holds every node and text of one JSON document and frees them all at once.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace formats {

// A document's values, member records and texts are carved out of a few large chunks instead of
// one heap block each: reading a start list of tens of thousands of participants then costs a few
// dozen allocations, and releasing the document releases everything in one sweep.
class JsonArena {
 public:
  JsonArena() = default;
  // The first chunk is made room for `firstChunk` bytes (within the usual chunk sizes), so that
  // the tree of a small text fits the one chunk it is given.
  explicit JsonArena(std::size_t firstChunk) : firstChunk_(firstChunk) {}
  JsonArena(JsonArena&&) noexcept = default;
  JsonArena& operator=(JsonArena&&) noexcept = default;
  JsonArena(const JsonArena&) = delete;
  JsonArena& operator=(const JsonArena&) = delete;

  // Uninitialised storage of `size` bytes aligned to `align` (a power of two, at most 16).
  void* allocate(std::size_t size, std::size_t align);

  // Bytes taken from the heap so far (chunks, whole).
  std::size_t reservedBytes() const { return reserved_; }

 private:
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  std::size_t reserved_ = 0;
  std::size_t firstChunk_ = 0;
};

}  // namespace formats
