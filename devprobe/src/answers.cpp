/*
 * Reads one driver answer in two queries, first its size and then its bytes, and refuses any size
 * above max_bytes or not a whole number of units before a buffer is allocated; text and the ids
 * template build on read, and id_count applies the same limit to a count query.
 */
#include "answers.h"

#include <algorithm>

namespace answers {

namespace {

void check(cl_int code, const char* call) {
  if (code != CL_SUCCESS) throw cl::Error(code, call);
}

}  // namespace

std::vector<char> read(const Query& query, const char* call, std::size_t unit) {
  std::size_t size = 0;
  check(query(0, nullptr, &size), call);
  if (size > max_bytes) throw cl::Error(CL_OUT_OF_HOST_MEMORY, call);
  if (size % unit != 0) throw cl::Error(CL_INVALID_VALUE, call);
  std::vector<char> bytes(size);
  // An empty answer needs no buffer and no second query.
  if (size == 0) return bytes;
  std::size_t written = size;  // a driver that does not say keeps the size it claimed
  check(query(size, bytes.data(), &written), call);
  if (written > size || written % unit != 0) throw cl::Error(CL_INVALID_VALUE, call);
  bytes.resize(written);
  return bytes;
}

std::size_t id_count(cl_uint count, std::size_t unit, const char* call) {
  // Divides instead of multiplying, so count * unit cannot overflow: with unit 8, max_bytes / 8 is
  // 131072, so 131072 ids pass and 131073 are refused.
  if (count > max_bytes / unit) throw cl::Error(CL_OUT_OF_HOST_MEMORY, call);
  return count;
}

std::string text(const Query& query, const char* call) {
  const std::vector<char> bytes = read(query, call);
  // With no NUL, find returns end and every byte is kept.
  return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), '\0'));
}

}  // namespace answers
