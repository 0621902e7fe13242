// A driver's answers to OpenCL information queries, read with every size that the
// driver gives checked before anything is allocated, written or read: the bindings
// believe those sizes, and devprobe runs exactly when a driver misbehaves.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cl_bindings.h"

namespace answers {

// The most that devprobe takes from one answer. Real texts are a few KiB at the most
// (the longest extension lists) and real device lists a few ids; a driver that claims
// more is refused rather than believed.
inline constexpr std::size_t max_bytes = std::size_t{1} << 20;

// One information query as the C API makes it: (value size, value, size returned),
// answering an OpenCL error code.
using Query = std::function<cl_int(std::size_t, void*, std::size_t*)>;

// The bytes of one answer, asked for its size first, then read. Failures raise
// cl::Error with `call`: the query's own code; CL_OUT_OF_HOST_MEMORY for a size above
// max_bytes; CL_INVALID_VALUE for a size that is no whole number of `unit`s or a
// written size larger than the buffer.
std::vector<char> read(const Query& query, const char* call, std::size_t unit = 1);

// A text: the bytes up to the first NUL, or all of them when the driver wrote none.
std::string text(const Query& query, const char* call);

// A count of ids that a count query answered, refused (CL_OUT_OF_HOST_MEMORY) when
// that many ids of `unit` bytes would take more than max_bytes.
std::size_t id_count(cl_uint count, std::size_t unit, const char* call);

// A list of ids.
template <typename Id>
std::vector<Id> ids(const Query& query, const char* call) {
  const std::vector<char> bytes = read(query, call, sizeof(Id));
  std::vector<Id> list(bytes.size() / sizeof(Id));
  if (!bytes.empty()) std::memcpy(list.data(), bytes.data(), bytes.size());
  return list;
}

}  // namespace answers
