/*
 * Allocates page-aligned host buffers that std::free releases, and fills memory with a seeded
 * pseudorandom byte stream.
 */
#include "host_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace bandwidth {

namespace {

constexpr std::uint64_t kPage = 4096;

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void HostMemory::Free::operator()(void* p) const { std::free(p); }

HostMemory::HostMemory(std::uint64_t bytes) : size_(bytes) {
  // aligned_alloc wants a whole number of alignments.
  const std::uint64_t rounded = (bytes + kPage - 1) / kPage * kPage;
  // The first test catches wrap-around near the top of the 64-bit range; 5000 bytes round to 8192.
  // size() still answers the requested count.
  if (rounded < bytes || rounded > SIZE_MAX) throw std::bad_alloc();
  // Zero bytes still get one page.
  memory_.reset(std::aligned_alloc(kPage, rounded == 0 ? kPage : rounded));
  if (!memory_) throw std::bad_alloc();
}

void fillRandom(void* data, std::uint64_t bytes, std::uint64_t seed) {
  auto* out = static_cast<unsigned char*>(data);
  std::uint64_t state = seed;
  std::uint64_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    const std::uint64_t word = splitmix64(state);
    std::memcpy(out + i, &word, 8);
  }
  // A remainder takes the leading bytes of one more word: 13 bytes are one whole word, then 5
  // bytes of the next.
  if (i < bytes) {
    const std::uint64_t word = splitmix64(state);
    std::memcpy(out + i, &word, bytes - i);
  }
}

}  // namespace bandwidth
