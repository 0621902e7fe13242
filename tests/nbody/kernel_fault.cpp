// Preloaded into the N-body program, it breaks the device's step as a faulty driver
// would, so that a test can see the program's own check fail on a real device.
//   NBODY_FAULT=skip      every kernel launch is dropped, yet reported as done
//   NBODY_FAULT=gravity   the kernels are built with every force 1 % too weak
#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool fault(const char* name) {
  const char* value = std::getenv("NBODY_FAULT");
  return value != nullptr && std::strcmp(value, name) == 0;
}

template <typename Function>
Function* next(const char* name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

// Each square root 1.0033 times too large: the inverse cube, and so the force, 1 % too
// small. The helpers call the driver's own functions, which may be macros.
const char gravity_prefix[] =
    "__attribute__((overloadable)) float faulty_sqrt(float x) { return 1.0033f * sqrt(x); }\n"
    "__attribute__((overloadable)) float16 faulty_sqrt(float16 x) { return 1.0033f * sqrt(x); }\n"
    "float faulty_rsqrt(float x) { return rsqrt(x) / 1.0033f; }\n"
    "#undef sqrt\n#define sqrt faulty_sqrt\n#undef rsqrt\n#define rsqrt faulty_rsqrt\n";

}  // namespace

extern "C" {

cl_int clEnqueueNDRangeKernel(cl_command_queue queue, cl_kernel kernel, cl_uint dims,
                              const size_t* offset, const size_t* global, const size_t* local,
                              cl_uint waits, const cl_event* wait_list, cl_event* event) {
  if (fault("skip"))
    return event == nullptr ? CL_SUCCESS
                            : clEnqueueMarkerWithWaitList(queue, waits, wait_list, event);
  return next<decltype(clEnqueueNDRangeKernel)>("clEnqueueNDRangeKernel")(
      queue, kernel, dims, offset, global, local, waits, wait_list, event);
}

cl_program clCreateProgramWithSource(cl_context context, cl_uint count, const char** strings,
                                     const size_t* lengths, cl_int* error) {
  const auto create = next<decltype(clCreateProgramWithSource)>("clCreateProgramWithSource");
  if (!fault("gravity")) return create(context, count, strings, lengths, error);
  std::vector<const char*> texts{gravity_prefix};
  std::vector<size_t> sizes{std::strlen(gravity_prefix)};
  for (cl_uint k = 0; k < count; ++k) {
    texts.push_back(strings[k]);
    sizes.push_back(lengths == nullptr || lengths[k] == 0 ? std::strlen(strings[k]) : lengths[k]);
  }
  return create(context, count + 1, texts.data(), sizes.data(), error);
}

}  // extern "C"
