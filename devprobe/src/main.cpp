// devprobe: prints the machine's OpenCL platforms and devices, and the devices of
// an OpenCL-only context and of a context shared with OpenGL, as a text report.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "answers.h"
#include "cl_bindings.h"
#include "format.h"
#include "memsize.h"
#include "ogl.h"

std::vector<cl::Platform> platforms;
std::vector<cl::Device> devices;
cl::Context* context = nullptr;
std::uint32_t cpu_memory = 0;

namespace {

// Contexts are never released; this never-destroyed list keeps the replaced ones
// reachable so that leak checkers see the intent.
std::vector<cl::Context*>& created_contexts = *new std::vector<cl::Context*>;

void keep_context(cl::Context* created) {
  created_contexts.push_back(created);
  context = created;
}

// The application reads the report as soon as devprobe ends, line by line: every
// line is flushed as written, and a driver's text in it cannot break it.
void write_line(std::string_view text) {
  const std::string line = format::printable(text);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void write_error(const cl::Error& error) {
  write_line("Error: init(): " + std::string(error.what()) + " " + std::to_string(error.err()) +
             "!");
}

void write_unknown_error() { write_line("Error: init(): unknown error!"); }

// Texts and id lists go through the C API with every size and count checked
// (answers.h): the bindings believe whatever a driver gives.
std::string text_info(const cl::Platform& platform, cl_platform_info name) {
  return answers::text(
      [&](std::size_t size, void* value, std::size_t* size_ret) {
        return ::clGetPlatformInfo(platform(), name, size, value, size_ret);
      },
      __GET_PLATFORM_INFO_ERR);
}

std::string text_info(const cl::Device& device, cl_device_info name) {
  return answers::text(
      [&](std::size_t size, void* value, std::size_t* size_ret) {
        return ::clGetDeviceInfo(device(), name, size, value, size_ret);
      },
      __GET_DEVICE_INFO_ERR);
}

// Each device retained, as the bindings would.
std::vector<cl::Device> retained(const std::vector<cl_device_id>& ids) {
  std::vector<cl::Device> list;
  for (cl_device_id id : ids) list.emplace_back(id, true);
  return list;
}

// All devices of a platform: asked for their count, then for that many. A count
// query that finds no device (CL_DEVICE_NOT_FOUND) is no failure.
std::vector<cl::Device> platform_devices(const cl::Platform& platform) {
  cl_uint count = 0;
  cl_int error = ::clGetDeviceIDs(platform(), CL_DEVICE_TYPE_ALL, 0, nullptr, &count);
  if (error != CL_SUCCESS && error != CL_DEVICE_NOT_FOUND)
    throw cl::Error(error, __GET_DEVICE_IDS_ERR);
  std::vector<cl_device_id> ids(
      answers::id_count(count, sizeof(cl_device_id), __GET_DEVICE_IDS_ERR));
  if (!ids.empty()) {
    error = ::clGetDeviceIDs(platform(), CL_DEVICE_TYPE_ALL, count, ids.data(), nullptr);
    if (error != CL_SUCCESS) throw cl::Error(error, __GET_DEVICE_IDS_ERR);
  }
  return retained(ids);
}

std::vector<cl::Device> context_devices(const cl::Context& context) {
  return retained(answers::ids<cl_device_id>(
      [&](std::size_t size, void* value, std::size_t* size_ret) {
        return ::clGetContextInfo(context(), CL_CONTEXT_DEVICES, size, value, size_ret);
      },
      __GET_CONTEXT_INFO_ERR));
}

void write_device_block(const cl::Device& device, std::size_t j) {
  // Every query comes before the first line: a block is written whole or not at all.
  const std::string name = text_info(device, CL_DEVICE_NAME);
  const std::string vendor = text_info(device, CL_DEVICE_VENDOR);
  const std::string version = text_info(device, CL_DEVICE_VERSION);
  const std::string driver = text_info(device, CL_DRIVER_VERSION);
  const std::string extensions = text_info(device, CL_DEVICE_EXTENSIONS);
  cl_device_type type = 0;
  cl_bool available = CL_FALSE;
  cl_uint compute_units = 0;
  cl_uint clock = 0;
  cl_ulong global_memory = 0;
  cl_ulong local_memory = 0;
  cl::size_type work_group_size = 0;
  cl_ulong cache_size = 0;
  cl_uint cache_line_size = 0;
  device.getInfo(CL_DEVICE_TYPE, &type);
  device.getInfo(CL_DEVICE_AVAILABLE, &available);
  device.getInfo(CL_DEVICE_MAX_COMPUTE_UNITS, &compute_units);
  device.getInfo(CL_DEVICE_MAX_CLOCK_FREQUENCY, &clock);
  device.getInfo(CL_DEVICE_GLOBAL_MEM_SIZE, &global_memory);
  device.getInfo(CL_DEVICE_LOCAL_MEM_SIZE, &local_memory);
  device.getInfo(CL_DEVICE_MAX_WORK_GROUP_SIZE, &work_group_size);
  device.getInfo(CL_DEVICE_GLOBAL_MEM_CACHE_SIZE, &cache_size);
  device.getInfo(CL_DEVICE_GLOBAL_MEM_CACHELINE_SIZE, &cache_line_size);

  const std::uint64_t global_mib = global_memory >> 20;
  write_line("[Device " + std::to_string(j) + "]");
  write_line("\tName: \t\t\t" + name);
  write_line("\tVendor: \t\t" + vendor);
  write_line("\tType: \t\t\t" + format::type_text(type));
  write_line("\tDevice Version: \t" + version);
  write_line("\tDriver Version: \t" + driver);
  write_line("\tCompute Units: \t\t" + std::to_string(compute_units));
  write_line("\tWork Group Size: \t" + std::to_string(work_group_size));
  write_line("\tClock: \t\t\t" + std::to_string(clock) + " MHz");
  if (type & CL_DEVICE_TYPE_CPU) {
    // Wraps around (unsigned) when the device reports more than the host has.
    const std::uint64_t pcie = std::uint64_t{cpu_memory} - global_mib;
    write_line("\tGlobal Memory (Total): \t" + std::to_string(cpu_memory) + " MB");
    write_line("\tGlobal Memory (Host): \t" + std::to_string(global_mib) + " MB");
    write_line("\tGlobal Memory (PCIe): \t" + std::to_string(pcie) + " MB");
  } else {
    write_line("\tGlobal Memory: \t\t" + std::to_string(global_mib) + " MB");
  }
  write_line("\tLocal Memory: \t\t" + format::kb_text(local_memory) + " KB");
  write_line("\tCache Size: \t\t" + format::kb_text(cache_size) + " KB");
  write_line("\tCache Line Size: \t" + std::to_string(cache_line_size) + " Bytes");
  write_line(std::string("\tAvailable: \t\t") + (available != CL_FALSE ? "Yes" : "No"));
  write_line(std::string("\tDouble-Precision: \t") +
             (extensions.find("cl_khr_fp64") != std::string::npos ? "Yes" : "No"));
  write_line("\tExtensions: ");
  for (const std::string& piece : format::extension_pieces(extensions))
    write_line("\t\t\t\t" + piece);
  write_line("");
}

}  // namespace

void init_platform() {
  try {
    cl::Platform::get(&platforms);
    write_line(format::count_line(platforms.size(), "platform"));
    write_line("");
    for (std::size_t i = 0; i < platforms.size(); ++i) {
      write_line("[Platform " + std::to_string(i) + "]");
      // Queried in this order, printed in another.
      const std::string profile = text_info(platforms[i], CL_PLATFORM_PROFILE);
      const std::string version = text_info(platforms[i], CL_PLATFORM_VERSION);
      const std::string name = text_info(platforms[i], CL_PLATFORM_NAME);
      const std::string vendor = text_info(platforms[i], CL_PLATFORM_VENDOR);
      const std::string extensions = text_info(platforms[i], CL_PLATFORM_EXTENSIONS);
      write_line("\tName: \t\t" + name);
      write_line("\tVendor: \t" + vendor);
      write_line("\tVersion: \t" + version);
      write_line("\tProfile: \t" + profile);
      if (!extensions.empty()) write_line("\tExtensions: \t\t\t" + extensions);
      if (i == 0) devices = platform_devices(platforms[0]);
      write_line("");
    }
    write_line("");
  } catch (const cl::Error& error) {
    write_error(error);
  } catch (...) {
    write_unknown_error();
  }
}

void init(bool shared) {
  if (platforms.empty()) return;
  try {
    std::string_view header;
    if (!shared) {
      // Called directly: the bindings' type constructor would first pick a platform
      // by itself on this system, and the context is meant to have no properties.
      cl_int error = CL_SUCCESS;
      cl_context created =
          ::clCreateContextFromType(nullptr, CL_DEVICE_TYPE_ALL, nullptr, nullptr, &error);
      if (error != CL_SUCCESS) throw cl::Error(error, __CREATE_CONTEXT_FROM_TYPE_ERR);
      keep_context(new cl::Context(created));
      header = "[OpenCL-only Context]";
    } else {
      const cl_context_properties properties[] = {
          CL_CONTEXT_PLATFORM,
          reinterpret_cast<cl_context_properties>(platforms[0]()),
          0x10000000,  // share the OpenGL context's share group
          current_share_group(),
          0,
      };
      std::vector<cl::Device> candidates;
      for (const cl::Device& device : devices) {
        cl_device_type type = 0;
        device.getInfo(CL_DEVICE_TYPE, &type);
        if (!(type & CL_DEVICE_TYPE_CPU)) continue;
        if (text_info(device, CL_DEVICE_EXTENSIONS).find("cl_APPLE_gl_sharing") !=
            std::string::npos)
          candidates.push_back(device);
      }
      keep_context(new cl::Context(candidates, properties));
      devices.clear();
      devices = context_devices(*context);
      header = "[shared OpenCL+OpenGL Context]";
    }
    write_line(header);
    write_line(format::count_line(devices.size(), "device"));
    write_line("");
    for (std::size_t j = 0; j < devices.size(); ++j) write_device_block(devices[j], j);
  } catch (const cl::Error& error) {
    write_error(error);
  } catch (...) {
    write_unknown_error();
  }
}

int main(int argc, char** argv) {
  cpu_memory = memsize::query_mib();
  if (argc > 1 && std::strcmp(argv[1], "-version") == 0) {
    write_line("Devprobe 0.2 (" + format::build_date(__DATE__) + " " + __TIME__ + ")");
    write_line("");
  }
  init_platform();
  init(false);
  create_ogl_context();
  init(true);
  destroy_ogl_context();
  return 0;
}
