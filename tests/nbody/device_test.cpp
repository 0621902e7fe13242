/*
 * Checks choose, which turns per-platform lists of device type masks into an optional pair of
 * platform and device indices, and variant_for, which maps one type mask to a kernel variant.
 */
#include "device.h"

#include <gtest/gtest.h>

namespace nbody {
namespace {

constexpr cl_device_type cpu = CL_DEVICE_TYPE_CPU, gpu = CL_DEVICE_TYPE_GPU,
                         accelerator = CL_DEVICE_TYPE_ACCELERATOR;

struct Machine {
  std::vector<std::vector<cl_device_type>> types;
  std::optional<Choice> chosen;
};

class DeviceChoice : public ::testing::TestWithParam<Machine> {};

TEST_P(DeviceChoice, FirstGpuOfAnyPlatformElseFirstDevice) {
  EXPECT_EQ(choose(GetParam().types), GetParam().chosen);
}

// No device at all gives no choice. Otherwise the first GPU of the first platform having one wins
// over earlier CPUs, and a GPU mask with extra bits still counts. Without a GPU, the first device
// of the first non-empty platform is taken.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceChoice,
    ::testing::Values(Machine{{}, std::nullopt}, Machine{{{}, {}}, std::nullopt},
                      Machine{{{cpu}}, Choice{0, 0}},
                      Machine{{{cpu, cpu}}, Choice{0, 0}},
                      Machine{{{cpu, gpu}}, Choice{0, 1}},
                      Machine{{{cpu}, {accelerator, gpu, gpu}}, Choice{1, 1}},
                      Machine{{{}, {accelerator}, {cpu}}, Choice{1, 0}},
                      Machine{{{cpu}, {gpu | CL_DEVICE_TYPE_DEFAULT}}, Choice{1, 0}}));

// The CPU bit alone decides, whatever else is set.
TEST(Variant, ProcessorsGetTheCpuKernelEveryOtherKindTheTiledOne) {
  EXPECT_EQ(variant_for(cpu), Variant::Cpu);
  EXPECT_EQ(variant_for(cpu | CL_DEVICE_TYPE_DEFAULT), Variant::Cpu);
  EXPECT_EQ(variant_for(gpu), Variant::Tiled);
  EXPECT_EQ(variant_for(accelerator), Variant::Tiled);
  EXPECT_EQ(variant_for(CL_DEVICE_TYPE_CUSTOM), Variant::Tiled);
}

}  // namespace
}  // namespace nbody
