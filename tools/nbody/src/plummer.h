// The starting bodies: a Plummer sphere.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bodies.h"

namespace nbody {

// `n` bodies of mass 1/n in virial equilibrium, in units where G = 1, the total mass is
// 1 and the total energy -1/4; centre of mass and total momentum at zero. The same
// seed gives the same bodies.
Bodies plummer_sphere(std::size_t n, std::uint64_t seed);

// The seed of the program's runs: every run starts from the same bodies.
inline constexpr std::uint64_t program_seed = 20240601;

}  // namespace nbody
