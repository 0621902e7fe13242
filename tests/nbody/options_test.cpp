/*
 * Checks parse_options against its defaults, a full set of valid flags in mixed order, and a table
 * of refused inputs. Each refusal must carry its own message and the usage line, and must contain
 * no '=' sign.
 */
#include "options.h"

#include <gtest/gtest.h>

namespace nbody {
namespace {

TEST(Options, NoneGiveTheApplicationsRun) {
  const Parsed parsed = parse_options({});
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.options.bodies, 32768);
  EXPECT_EQ(parsed.options.budget.seconds, 10);
  // Above 2^32 steps, so with the defaults it is the ten-second budget that ends a run.
  EXPECT_GT(parsed.options.budget.max_steps, 1L << 32);
}

TEST(Options, AllThreeInAnyOrder) {
  const Parsed parsed = parse_options({"--steps", "3", "--bodies", "1024", "--seconds", "0.5"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  EXPECT_EQ(parsed.options.bodies, 1024);
  // 0.5 is exact in binary, so an exact comparison is sound here.
  EXPECT_EQ(parsed.options.budget.seconds, 0.5);
  EXPECT_EQ(parsed.options.budget.max_steps, 3);
}

struct Bad {
  std::vector<std::string> args;
  const char* says;
};

class BadOptions : public ::testing::TestWithParam<Bad> {};

TEST_P(BadOptions, AreRefusedWithUsageAndNoEqualsSign) {
  const Parsed parsed = parse_options(GetParam().args);
  EXPECT_FALSE(parsed.ok);
  EXPECT_NE(parsed.error.find(GetParam().says), std::string::npos) << parsed.error;
  EXPECT_NE(parsed.error.find("usage: RIduz-Aruvu"), std::string::npos);
  // The application reads its figure after the first '=' of the output, so an error must contain
  // none.
  EXPECT_EQ(parsed.error.find('='), std::string::npos);
}

// 0, -256 and 262144 are all multiples of 256 yet refused, so the count also has bounds. "512x"
// and "" show that the whole text must be a number. "1e9" seconds is refused by an upper bound
// under the same message.
INSTANTIATE_TEST_SUITE_P(
    Table, BadOptions,
    ::testing::Values(Bad{{"--bodies", "1000"}, "multiple of 256"},
                      Bad{{"--bodies", "0"}, "multiple of 256"},
                      Bad{{"--bodies", "-256"}, "multiple of 256"},
                      Bad{{"--bodies", "262144"}, "multiple of 256"},
                      Bad{{"--bodies", "512x"}, "multiple of 256"},
                      Bad{{"--bodies", ""}, "multiple of 256"},
                      Bad{{"--seconds", "0"}, "above 0"},
                      Bad{{"--seconds", "nan"}, "above 0"},
                      Bad{{"--seconds", "1e9"}, "above 0"},
                      Bad{{"--steps", "1"}, "from 2"},
                      Bad{{"--steps", "2.5"}, "from 2"},
                      Bad{{"--bodies"}, "--bodies needs a value"},
                      Bad{{"--bodies=512"}, "unknown argument"},
                      Bad{{"-version"}, "unknown argument"}));

}  // namespace
}  // namespace nbody
