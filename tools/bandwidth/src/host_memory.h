// Page-aligned host memory for transfers, filled with random data so that no page is
// the kernel's shared zero page and nothing compresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace bandwidth {

class HostMemory {
 public:
  // Throws std::bad_alloc.
  explicit HostMemory(std::uint64_t bytes);
  void* data() const { return memory_.get(); }
  std::uint64_t size() const { return size_; }

 private:
  struct Free {
    void operator()(void* p) const;
  };
  std::unique_ptr<void, Free> memory_;
  std::uint64_t size_;
};

// splitmix64 words from a seed; a fixed seed gives the same bytes.
void fillRandom(void* data, std::uint64_t bytes, std::uint64_t seed);

}  // namespace bandwidth
