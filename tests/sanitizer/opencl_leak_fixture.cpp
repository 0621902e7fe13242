// A program of ours on the machine's OpenCL driver (PoCL) under LeakSanitizer, to see
// which of the driver's leaks end it with a report.
// Usage: opencl_leak_fixture buffer
//          creates a buffer through the driver and never releases it
//        opencl_leak_fixture kernel
//          builds a kernel, runs it and releases everything (on an empty kernel cache,
//          PoCL compiles it)
#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

#include <cstdio>
#include <cstring>

namespace {

int opencl_failed(const char* call, cl_int error) {
  std::fprintf(stderr, "opencl_leak_fixture: %s failed: %d\n", call, error);
  return 4;
}

// A context on the first device of the first platform.
cl_int open_context(cl_device_id& device, cl_context& context) {
  cl_platform_id platform = nullptr;
  cl_int error = clGetPlatformIDs(1, &platform, nullptr);
  if (error == CL_SUCCESS)
    error = clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, nullptr);
  if (error == CL_SUCCESS) context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &error);
  return error;
}

// The context is released; the buffer, which holds on to it, is not.
[[gnu::noinline]] int lose_buffer() {
  cl_device_id device = nullptr;
  cl_context context = nullptr;
  cl_int error = open_context(device, context);
  if (error != CL_SUCCESS) return opencl_failed("clCreateContext", error);
  cl_mem buffer = clCreateBuffer(context, CL_MEM_READ_WRITE, 1 << 20, nullptr, &error);
  (void)buffer;
  clReleaseContext(context);
  return error == CL_SUCCESS ? 0 : opencl_failed("clCreateBuffer", error);
}

int build_and_run_kernel() {
  const char* source =
      "__kernel void twice(__global float* a) { size_t i = get_global_id(0); a[i] *= 2.0f; }";
  cl_device_id device = nullptr;
  cl_context context = nullptr;
  cl_int error = open_context(device, context);
  if (error != CL_SUCCESS) return opencl_failed("clCreateContext", error);
  cl_command_queue queue = clCreateCommandQueue(context, device, 0, &error);
  cl_mem buffer = clCreateBuffer(context, CL_MEM_READ_WRITE, 1024 * sizeof(float), nullptr, &error);
  cl_program program = clCreateProgramWithSource(context, 1, &source, nullptr, &error);
  error = clBuildProgram(program, 1, &device, "", nullptr, nullptr);
  if (error != CL_SUCCESS) return opencl_failed("clBuildProgram", error);
  cl_kernel kernel = clCreateKernel(program, "twice", &error);
  clSetKernelArg(kernel, 0, sizeof buffer, &buffer);
  // PoCL compiles the kernel for the device when it first runs.
  const size_t items = 1024;
  error = clEnqueueNDRangeKernel(queue, kernel, 1, nullptr, &items, nullptr, 0, nullptr, nullptr);
  if (error == CL_SUCCESS) error = clFinish(queue);
  clReleaseKernel(kernel);
  clReleaseProgram(program);
  clReleaseMemObject(buffer);
  clReleaseCommandQueue(queue);
  clReleaseContext(context);
  return error == CL_SUCCESS ? 0 : opencl_failed("clEnqueueNDRangeKernel", error);
}

// The cases' frames are gone when they return, but the stack below still holds the
// addresses they handled, and the frames of the leak check at exit may keep a stale copy
// that makes a lost block look reachable.
[[gnu::noinline]] void clear_dead_stack() {
  volatile char area[16 * 1024];
  for (volatile char& byte : area) byte = 0;
}

}  // namespace

int main(int argc, char** argv) {
  int code = 2;
  if (argc == 2 && std::strcmp(argv[1], "buffer") == 0) {
    code = lose_buffer();
  } else if (argc == 2 && std::strcmp(argv[1], "kernel") == 0) {
    code = build_and_run_kernel();
  } else {
    std::fputs("usage: opencl_leak_fixture buffer | kernel\n", stderr);
  }
  clear_dead_stack();
  return code;
}
