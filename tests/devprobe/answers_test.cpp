#include "answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// A driver that claims `claimed` bytes, then writes `data` (no more than the buffer
// holds) and says that it wrote `said` bytes; `code` fails the size query or, with
// `fail_value`, the value query.
struct Driver {
  std::size_t claimed;
  std::string data;
  std::size_t said;
  cl_int code = CL_SUCCESS;
  bool fail_value = false;
  int value_calls = 0;

  answers::Query query() {
    return [this](std::size_t size, void* value, std::size_t* size_ret) {
      if (value == nullptr) {
        if (!fail_value && code != CL_SUCCESS) return code;
        *size_ret = claimed;
        return CL_SUCCESS;
      }
      ++value_calls;
      if (fail_value) return code;
      std::memcpy(value, data.data(), std::min(size, data.size()));
      *size_ret = said;
      return CL_SUCCESS;
    };
  }
};

std::string text_of(Driver driver) { return answers::text(driver.query(), "clgetDeviceInfo"); }

TEST(AnswersText, EndsAtTheFirstNulOrAtTheEndOfWhatWasWritten) {
  using namespace std::string_literals;
  const struct {
    Driver driver;
    std::string text;
  } cases[] = {
      {{5, "Fake\0"s, 5}, "Fake"},
      {{4, "Fake", 4}, "Fake"},                      // no NUL: nothing lost
      {{8, "ab\0cdef\0"s, 8}, "ab"},
      {{answers::max_bytes, "ab\0"s, 3}, "ab"},     // a claim at the limit is read
      {{8, "abcdefgh", 3}, "abc"},                  // only what the driver says it wrote
      {{0, "", 0}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(c.driver), c.text) << c.driver.claimed;
}

TEST(AnswersText, AnEmptyAnswerIsNotAskedForItsValue) {
  Driver driver{0, "", 0};
  EXPECT_EQ(answers::text(driver.query(), "q"), "");
  EXPECT_EQ(driver.value_calls, 0);
}

// Each refusal is a failed query of the call's name; the value is never asked for
// when the claimed size is refused.
TEST(AnswersRead, RefusesSizesItCannotTrust) {
  const struct {
    const char* what;
    Driver driver;
    std::size_t unit;
    cl_int code;
    int value_calls;
  } cases[] = {
      {"claim above the limit", {answers::max_bytes + 1, "ab", 2}, 1, CL_OUT_OF_HOST_MEMORY, 0},
      {"largest claim", {SIZE_MAX, "ab", 2}, 1, CL_OUT_OF_HOST_MEMORY, 0},
      {"odd id list", {8 * 2 + 4, "", 0}, 8, CL_INVALID_VALUE, 0},
      {"written beyond the buffer", {4, "abcd", 5}, 1, CL_INVALID_VALUE, 1},
      {"written part of an id", {16, "", 12}, 8, CL_INVALID_VALUE, 1},
      {"size query fails", {4, "abcd", 4, CL_INVALID_DEVICE}, 1, CL_INVALID_DEVICE, 0},
      {"value query fails", {4, "abcd", 4, CL_OUT_OF_RESOURCES, true}, 1, CL_OUT_OF_RESOURCES, 1},
  };
  for (auto c : cases) {
    try {
      answers::read(c.driver.query(), "clGetContextInfo", c.unit);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const cl::Error& error) {
      EXPECT_EQ(error.err(), c.code) << c.what;
      EXPECT_STREQ(error.what(), "clGetContextInfo") << c.what;
    }
    EXPECT_EQ(c.driver.value_calls, c.value_calls) << c.what;
  }
}

TEST(AnswersIdCount, RefusedAboveTheLimit) {
  constexpr auto most = static_cast<cl_uint>(answers::max_bytes / 8);
  EXPECT_EQ(answers::id_count(most, 8, "q"), most);
  for (const cl_uint count : {most + 1, UINT32_MAX}) {
    try {
      answers::id_count(count, 8, "clGetDeviceIDs");
      ADD_FAILURE() << count << " accepted";
    } catch (const cl::Error& error) {
      EXPECT_EQ(error.err(), CL_OUT_OF_HOST_MEMORY);
    }
  }
}

TEST(AnswersIds, AWholeNumberOfIdsInOrder) {
  const std::uint64_t written[] = {7, 9};
  Driver driver{sizeof written, std::string(reinterpret_cast<const char*>(written), sizeof written),
                sizeof written};
  EXPECT_EQ(answers::ids<std::uint64_t>(driver.query(), "q"), (std::vector<std::uint64_t>{7, 9}));
}

}  // namespace
