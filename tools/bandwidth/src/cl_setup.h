// The Khronos C++ bindings as oclZeveradorTest uses them: exceptions on, OpenCL 1.2.
// A cl::Error carries the failing call's name and its error code.
#pragma once

#define CL_HPP_ENABLE_EXCEPTIONS
#define CL_HPP_TARGET_OPENCL_VERSION 120
#define CL_HPP_MINIMUM_OPENCL_VERSION 120

#include <CL/opencl.hpp>
