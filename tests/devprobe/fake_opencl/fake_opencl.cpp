// A scripted OpenCL driver for devprobe's tests.
//
// Loaded by the system's ICD loader (OCL_ICD_VENDORS=<this library>) or, to stand in
// for the loader itself, through LD_PRELOAD. It reads its platforms, devices and
// forced results from the fixture file named by FAKE_OPENCL_FIXTURE, and, when
// FAKE_OPENCL_TRACE names a file, appends one line per call to it.
//
// Fixture lines (values run to the end of the line, with the escapes of escapes.h):
//   [platform]                     a new platform; its keys follow
//   profile= version= name= vendor= extensions=
//   context_without_devices=error|all   what clCreateContext does with no device
//   [device]                       a new device of the last platform; its keys follow
//   name= vendor= version= driver= extensions= type= available= compute_units=
//   clock= global_mem= local_mem= work_group= cache= cacheline=
//   force=<call> <param|*> <nth|*> <answer>   the nth matching call (every one with *)
//                                  answers as <answer> says:
//                                    <code>    that error code, at once
//                                    size=<n>  success with n as the size (an ID query:
//                                              the count), nothing written
//                                    pad=<n>   an info query's true answer with n zero
//                                              bytes more, or (n < 0) its last -n dropped
//                                    throw     a C++ exception out of the call, as from a
//                                              driver written in C++ that runs out of memory
//   include=<file>                 another fixture (a relative path is taken from this one's folder)
// The loader's own query of the platform's ICD suffix is neither counted nor traced.
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl_icd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../escapes.h"

// Declared ahead of the platform type so that a platform can hold its devices' handles.
struct _cl_device_id;

// A platform as the fixture builds it, with defaults for keys the fixture leaves out. The dispatch
// pointer comes first because the ICD loader reads the first pointer of each handle as its
// dispatch table.
struct _cl_platform_id {
  const _cl_icd_dispatch* dispatch;
  // The platform's place in World::platforms, counted from 0; the trace names it P<index>.
  int index;
  std::string profile = "FULL_PROFILE";
  std::string version = "OpenCL 1.2 Fake";
  std::string name = "Fake Platform";
  std::string vendor = "Quillon tests";
  std::string extensions = "cl_khr_icd";
  // Set only by the fixture value "all"; when set, clCreateContext with no device list takes every
  // device of this platform.
  bool context_without_devices = false;
  // The devices of this platform in fixture order, as pointers into World::devices.
  std::vector<_cl_device_id*> devices;
};

// A device as the fixture builds it; every field a fixture key leaves alone keeps the default
// given here.
struct _cl_device_id {
  const _cl_icd_dispatch* dispatch;
  int index;
  _cl_platform_id* platform;
  std::string name = "Fake Device";
  std::string vendor = "Quillon tests";
  std::string version = "OpenCL 1.2 Fake";
  std::string driver = "1.0";
  std::string extensions = "cl_khr_fp64";
  cl_device_type type = CL_DEVICE_TYPE_CPU;
  cl_bool available = CL_TRUE;
  cl_uint compute_units = 4;
  cl_uint clock = 2600;
  cl_ulong global_mem = 1ull << 30;
  cl_ulong local_mem = 32768;
  std::size_t work_group = 1024;
  cl_ulong cache = 6144;
  cl_uint cacheline = 64;
  // Starts at 1, and release_device aborts rather than take it below 1, so every release needs an
  // earlier retain.
  int references = 1;
};

// A context made by create_context or create_context_from_type; it holds the chosen device handles
// and starts with one reference.
struct _cl_context {
  const _cl_icd_dispatch* dispatch;
  int index;
  std::vector<_cl_device_id*> devices;
  int references = 1;
};

namespace {

// The param a force rule stores for "*"; forced() treats it as matching every parameter.
constexpr cl_uint any_param = 0xFFFFFFFFu;
// The nth a force rule stores for "*". A fixture nth of "0" also parses to 0, so it too takes
// every call.
constexpr int every_call = 0;

// One force= line. read_answer sets kind and its code, size or pad from the answer text; seen
// counts every call that matches call and param, whether or not this rule answered it.
struct Forced {
  enum class Kind { code, size, pad, raise };
  std::string call;
  cl_uint param;
  int nth;
  std::string answer;  // as the fixture writes it
  Kind kind = Kind::code;
  cl_int code = CL_SUCCESS;
  std::uint64_t size = 0;
  long long pad = 0;
  int seen = 0;
};

// All state of the fake, built once from the fixture. Deques hold the objects because emplace_back
// on a deque leaves existing elements in place, so the addresses handed out as cl handles stay
// valid as later ones are added.
struct World {
  std::deque<_cl_platform_id> platforms;
  std::deque<_cl_device_id> devices;
  std::deque<_cl_context> contexts;
  std::vector<Forced> forced;
  std::string trace_path;
};

// Fixture errors and misuse end the process with a message on stderr, so a test sees a crash
// rather than a plausible answer.
[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "fake OpenCL: %s\n", why.c_str());
  std::abort();
}

std::string unescaped(const std::string& raw) {
  auto text = unescape(raw);
  if (!text) fail("unknown escape in '" + raw + "'");
  return *text;
}

// Base 0 takes decimal, 0x hex and leading-0 octal: "0x40" and "64" give 64, "010" gives 8. An
// empty text or any trailing character aborts.
std::uint64_t number(const std::string& text) {
  char* end = nullptr;
  const std::uint64_t value = std::strtoull(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0') fail("not a number: '" + text + "'");
  return value;
}

// Base 10 only, with a sign, as pad=-3 or an error code such as -5 needs.
long long signed_number(const std::string& text) {
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') fail("not a number: '" + text + "'");
  return value;
}

// The answer is tested as "throw", then "size=", then "pad="; anything else must be a decimal
// number and becomes the error code, so "-5" gives kind code with code -5.
void read_answer(Forced& f) {
  const std::string& a = f.answer;
  if (a == "throw") {
    f.kind = Forced::Kind::raise;
  } else if (a.rfind("size=", 0) == 0) {
    f.kind = Forced::Kind::size;
    f.size = number(a.substr(5));
  } else if (a.rfind("pad=", 0) == 0) {
    f.kind = Forced::Kind::pad;
    f.pad = signed_number(a.substr(4));
  } else {
    f.code = static_cast<cl_int>(signed_number(a));
  }
}

// Declared here because load stores the table's address in every object it builds.
const _cl_icd_dispatch& dispatch_table();

// Reads the fixture line by line. A [platform] or [device] line opens a new object and later keys
// fill it; include loads another file into the same world at that point, and force rules are
// appended in file order. Keys after an include line go to whatever platform or device was added
// last, which may come from the included file.
void load(World& world, const std::string& path) {
  std::ifstream file(path);
  if (!file) fail("cannot read fixture " + path);
  enum class Section { none, platform, device } section = Section::none;
  std::string line;
  while (std::getline(file, line)) {
    // Only a # at the start of a line makes a comment; one later in the line is part of the value.
    if (line.empty() || line[0] == '#') continue;
    if (line == "[platform]") {
      auto& p = world.platforms.emplace_back();
      p.dispatch = &dispatch_table();
      p.index = static_cast<int>(world.platforms.size()) - 1;
      section = Section::platform;
      continue;
    }
    if (line == "[device]") {
      if (world.platforms.empty()) fail("[device] before any [platform]");
      auto& d = world.devices.emplace_back();
      d.dispatch = &dispatch_table();
      d.index = static_cast<int>(world.devices.size()) - 1;
      // A device always joins the platform added last.
      d.platform = &world.platforms.back();
      d.platform->devices.push_back(&d);
      section = Section::device;
      continue;
    }
    // The key ends at the first '=', so the value may hold more: "force=clGetDeviceInfo * 2
    // size=8" gives key "force" and value "clGetDeviceInfo * 2 size=8".
    const auto equals = line.find('=');
    if (equals == std::string::npos) fail("no '=' in: " + line);
    const std::string key = line.substr(0, equals);
    // Escapes are undone before use, so a value ending in \s keeps its trailing blank; an unknown
    // escape aborts.
    const std::string value = unescaped(line.substr(equals + 1));
    if (key == "include") {
      // A relative include is taken from the including file's folder: include=b.fix in "dir/a.fix"
      // loads "dir/b.fix". When the including path has no slash, the value is used as it stands.
      const auto slash = path.rfind('/');
      const bool relative = !value.empty() && value[0] != '/' && slash != std::string::npos;
      load(world, relative ? path.substr(0, slash + 1) + value : value);
    } else if (key == "force") {
      std::istringstream fields(value);
      Forced f;
      std::string param, nth;
      // The four fields are split at white space, so an answer cannot hold a blank; fields after
      // the fourth are ignored.
      if (!(fields >> f.call >> param >> nth >> f.answer)) fail("force needs 4 fields: " + value);
      // A number here is a parameter code, in any base number() accepts, such as 0x102B.
      f.param = param == "*" ? any_param : static_cast<cl_uint>(number(param));
      f.nth = nth == "*" ? every_call : static_cast<int>(number(nth));
      read_answer(f);
      world.forced.push_back(f);
    } else if (section == Section::platform) {
      auto& p = world.platforms.back();
      if (key == "profile") p.profile = value;
      else if (key == "version") p.version = value;
      else if (key == "name") p.name = value;
      else if (key == "vendor") p.vendor = value;
      else if (key == "extensions") p.extensions = value;
      else if (key == "context_without_devices") p.context_without_devices = value == "all";
      else fail("unknown platform key " + key);
    } else if (section == Section::device) {
      auto& d = world.devices.back();
      if (key == "name") d.name = value;
      else if (key == "vendor") d.vendor = value;
      else if (key == "version") d.version = value;
      else if (key == "driver") d.driver = value;
      else if (key == "extensions") d.extensions = value;
      else if (key == "type") d.type = number(value);
      else if (key == "available") d.available = static_cast<cl_bool>(number(value));
      else if (key == "compute_units") d.compute_units = static_cast<cl_uint>(number(value));
      else if (key == "clock") d.clock = static_cast<cl_uint>(number(value));
      else if (key == "global_mem") d.global_mem = number(value);
      else if (key == "local_mem") d.local_mem = number(value);
      else if (key == "work_group") d.work_group = number(value);
      else if (key == "cache") d.cache = number(value);
      else if (key == "cacheline") d.cacheline = static_cast<cl_uint>(number(value));
      else fail("unknown device key " + key);
    } else {
      // Any key but include or force before the first section header aborts.
      fail("key outside a section: " + key);
    }
  }
}

// Builds the world on first use and never frees it, so FAKE_OPENCL_FIXTURE must be set before the
// first OpenCL call reaches this library.
World& world() {
  // A function-local static, so the lambda runs once even when calls race on first use.
  static World* the_world = [] {
    auto* w = new World;
    const char* fixture = std::getenv("FAKE_OPENCL_FIXTURE");
    if (fixture == nullptr) fail("FAKE_OPENCL_FIXTURE is not set");
    load(*w, fixture);
    if (const char* trace = std::getenv("FAKE_OPENCL_TRACE")) w->trace_path = trace;
    return w;
  }();
  return *the_world;
}

// Opens the file in append mode for each line, so every line already written stays on disk if a
// later call aborts; if it cannot be opened the line is dropped silently.
void trace(const std::string& line) {
  const auto& path = world().trace_path;
  if (path.empty()) return;
  if (std::FILE* file = std::fopen(path.c_str(), "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

// For example 4139 gives "0x102b"; 24 bytes hold "0x", sixteen hex digits and the NUL.
std::string hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// Trace names come from the position of the object in its deque: the first device is D0.
std::string name_of(const _cl_platform_id* p) { return "P" + std::to_string(p->index); }
std::string name_of(const _cl_device_id* d) { return "D" + std::to_string(d->index); }
std::string name_of(const _cl_context* c) { return "C" + std::to_string(c->index); }

// The force rule that takes this call, if any; every matching rule counts it.
const Forced* forced(const std::string& call, cl_uint param) {
  const Forced* taken = nullptr;
  for (auto& f : world().forced) {
    if (f.call != call || (f.param != any_param && f.param != param)) continue;
    ++f.seen;
    // The first matching rule in fixture order whose count reaches its nth answers; later matching
    // rules still count the call. With rules A "* 2" and then B "* *", call one is answered by B,
    // call two by A, and B's seen is 2 after both.
    if (taken == nullptr && (f.nth == every_call || f.seen == f.nth)) taken = &f;
  }
  if (taken == nullptr) return nullptr;
  trace(call + " forced " + taken->answer);
  // The call is traced as forced first, then a std::bad_alloc leaves through the C entry point.
  if (taken->kind == Forced::Kind::raise) throw std::bad_alloc();
  return taken;
}

// The code of a forced call that has no size to answer.
cl_int forced_code(const Forced& f) {
  // Used by calls that have no size to report; a size or pad rule on them aborts. A throw rule
  // never gets here because forced() has already thrown.
  if (f.kind != Forced::Kind::code) fail(f.call + " answers a code only, not " + f.answer);
  return f.code;
}

// A forced ID query: its code, or a claimed count with nothing written.
cl_int forced_count(const Forced& f, cl_uint* num) {
  // A size rule reports its number as the count and writes no handles; any other kind goes through
  // forced_code.
  if (f.kind != Forced::Kind::size) return forced_code(f);
  if (num != nullptr) *num = static_cast<cl_uint>(f.size);
  return CL_SUCCESS;
}

// A handle counts as known only if it is the address of an object in the world, so nullptr and
// foreign handles get the call's invalid-object code and are never dereferenced.
bool known(const _cl_platform_id* p) {
  for (const auto& q : world().platforms)
    if (&q == p) return true;
  return false;
}
bool known(const _cl_device_id* d) {
  for (const auto& q : world().devices)
    if (&q == d) return true;
  return false;
}
bool known(const _cl_context* c) {
  for (const auto& q : world().contexts)
    if (&q == c) return true;
  return false;
}

// With value null only the size is reported. A buffer smaller than the answer gives
// CL_INVALID_VALUE with nothing written, size_ret included; a larger one gets just size bytes.
cl_int answer(const void* data, std::size_t size, std::size_t value_size, void* value,
              std::size_t* size_ret) {
  if (value != nullptr) {
    if (value_size < size) return CL_INVALID_VALUE;
    std::memcpy(value, data, size);
  }
  if (size_ret != nullptr) *size_ret = size;
  return CL_SUCCESS;
}

cl_int answer_text(const std::string& text, std::size_t value_size, void* value,
                   std::size_t* size_ret) {
  // The size counts the NUL, so a five-character text answers six bytes.
  return answer(text.c_str(), text.size() + 1, value_size, value, size_ret);
}

// An info answer's bytes: a text with its NUL, a value as it lies in memory.
using Bytes = std::optional<std::string>;

// The (pointer, length) constructor keeps the terminating NUL inside the string.
Bytes text_bytes(const std::string& text) { return std::string(text.c_str(), text.size() + 1); }

template <typename T>
Bytes value_bytes(const T& v) {
  // The value's bytes in host order: a cl_uint answers 4 bytes, a cl_ulong 8.
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// The bytes with `pad` zero bytes after them or, when it is negative, without the last ones.
std::string padded(std::string bytes, long long pad) {
  // For bytes "abc\0", pad=3 gives 7 bytes and pad=-2 gives "ab"; std::min keeps a drop longer
  // than the text from wrapping, so the result is then empty.
  if (pad >= 0) return bytes.append(static_cast<std::size_t>(pad), '\0');
  bytes.resize(bytes.size() - std::min(bytes.size(), static_cast<std::size_t>(-pad)));
  return bytes;
}

// The trace shows whether the caller asked for the size alone or for the value; list_mode likewise
// for a count or a list of IDs.
const char* mode(const void* value) { return value == nullptr ? " size" : " value"; }
const char* list_mode(const void* ids) { return ids == nullptr ? " count" : " list"; }

Bytes bytes_of(const _cl_platform_id& p, cl_platform_info param);
Bytes bytes_of(const _cl_device_id& d, cl_device_info param);
Bytes bytes_of(const _cl_context& c, cl_context_info param);

// Answers an info query of a known object with the parameter's bytes (none: an
// unknown parameter), or as a force rule says.
template <typename Object>
cl_int answer_info(const std::string& call, Object* object, cl_int invalid_object, cl_uint param,
                   std::size_t value_size, void* value, std::size_t* size_ret) {
  // Unknown handles return before tracing, so such calls leave no trace line and no force rule
  // counts them.
  if (!known(object)) return invalid_object;
  trace(call + " " + name_of(object) + " " + hex(param) + mode(value));
  // The true answer is built before the force rule is looked up, so a pad rule works on it.
  Bytes bytes = bytes_of(*object, param);
  if (const Forced* f = forced(call, param)) {
    // A code rule returns its code with nothing written, even when that code is CL_SUCCESS.
    if (f->kind == Forced::Kind::code) return f->code;
    if (f->kind == Forced::Kind::size) {
      // A size rule sets only size_ret and writes no value, even when the caller passed a buffer.
      if (size_ret != nullptr) *size_ret = static_cast<std::size_t>(f->size);
      return CL_SUCCESS;
    }
    // On an unknown parameter the bytes stay empty, so a pad rule still ends in CL_INVALID_VALUE.
    if (bytes) bytes = padded(*bytes, f->pad);
  }
  if (!bytes) return CL_INVALID_VALUE;
  return answer(bytes->data(), bytes->size(), value_size, value, size_ret);
}

// num gets the full count while ids gets at most num_entries handles: with three platforms and
// num_entries 2, num is 3 and ids[0] and ids[1] are set.
cl_int platform_ids(cl_uint num_entries, cl_platform_id* ids, cl_uint* num) {
  if ((num_entries == 0 && ids != nullptr) || (ids == nullptr && num == nullptr))
    return CL_INVALID_VALUE;
  auto& ps = world().platforms;
  if (num != nullptr) *num = static_cast<cl_uint>(ps.size());
  for (cl_uint i = 0; ids != nullptr && i < num_entries && i < ps.size(); ++i) ids[i] = &ps[i];
  return CL_SUCCESS;
}

// The entry the ICD loader calls; it skips tracing and force rules.
cl_int CL_API_CALL icd_platform_ids(cl_uint num_entries, cl_platform_id* ids, cl_uint* num) {
  return platform_ids(num_entries, ids, num);
}

cl_int CL_API_CALL get_platform_ids(cl_uint num_entries, cl_platform_id* ids, cl_uint* num) {
  trace(std::string("clGetPlatformIDs ") + std::to_string(num_entries) + list_mode(ids));
  // The force rule is checked before the arguments, so a forced answer comes back even for a call
  // platform_ids would reject.
  if (const Forced* f = forced("clGetPlatformIDs", any_param)) return forced_count(*f, num);
  return platform_ids(num_entries, ids, num);
}

Bytes bytes_of(const _cl_platform_id& p, cl_platform_info param) {
  switch (param) {
    case CL_PLATFORM_PROFILE: return text_bytes(p.profile);
    case CL_PLATFORM_VERSION: return text_bytes(p.version);
    case CL_PLATFORM_NAME: return text_bytes(p.name);
    case CL_PLATFORM_VENDOR: return text_bytes(p.vendor);
    case CL_PLATFORM_EXTENSIONS: return text_bytes(p.extensions);
    default: return std::nullopt;
  }
}

cl_int CL_API_CALL get_platform_info(cl_platform_id p, cl_platform_info param,
                                     std::size_t value_size, void* value,
                                     std::size_t* size_ret) {
  // The ICD suffix is answered first, for any handle, without tracing or force rules, with a fixed
  // text.
  if (param == CL_PLATFORM_ICD_SUFFIX_KHR) return answer_text("QFAKE", value_size, value, size_ret);
  return answer_info("clGetPlatformInfo", p, CL_INVALID_PLATFORM, param, value_size, value,
                     size_ret);
}

cl_int CL_API_CALL get_device_ids(cl_platform_id p, cl_device_type type, cl_uint num_entries,
                                  cl_device_id* ids, cl_uint* num) {
  // The order is: known platform, trace, force rule, argument checks, then matching.
  if (!known(p)) return CL_INVALID_PLATFORM;
  trace("clGetDeviceIDs " + name_of(p) + " " + hex(type) + list_mode(ids));
  if (const Forced* f = forced("clGetDeviceIDs", any_param)) return forced_count(*f, num);
  if ((num_entries == 0 && ids != nullptr) || (ids == nullptr && num == nullptr))
    return CL_INVALID_VALUE;
  std::vector<cl_device_id> matching;
  for (auto* d : p->devices)
    if (type == CL_DEVICE_TYPE_ALL || (d->type & type) != 0) matching.push_back(d);
  // No match is an error even when the caller asks only for the count.
  if (matching.empty()) return CL_DEVICE_NOT_FOUND;
  if (num != nullptr) *num = static_cast<cl_uint>(matching.size());
  for (cl_uint i = 0; ids != nullptr && i < num_entries && i < matching.size(); ++i)
    ids[i] = matching[i];
  return CL_SUCCESS;
}

Bytes bytes_of(const _cl_device_id& d, cl_device_info param) {
  switch (param) {
    case CL_DEVICE_NAME: return text_bytes(d.name);
    case CL_DEVICE_VENDOR: return text_bytes(d.vendor);
    case CL_DEVICE_VERSION: return text_bytes(d.version);
    case CL_DRIVER_VERSION: return text_bytes(d.driver);
    case CL_DEVICE_EXTENSIONS: return text_bytes(d.extensions);
    case CL_DEVICE_TYPE: return value_bytes(d.type);
    case CL_DEVICE_AVAILABLE: return value_bytes(d.available);
    case CL_DEVICE_MAX_COMPUTE_UNITS: return value_bytes(d.compute_units);
    case CL_DEVICE_MAX_CLOCK_FREQUENCY: return value_bytes(d.clock);
    case CL_DEVICE_GLOBAL_MEM_SIZE: return value_bytes(d.global_mem);
    case CL_DEVICE_LOCAL_MEM_SIZE: return value_bytes(d.local_mem);
    case CL_DEVICE_MAX_WORK_GROUP_SIZE: return value_bytes(d.work_group);
    case CL_DEVICE_GLOBAL_MEM_CACHE_SIZE: return value_bytes(d.cache);
    case CL_DEVICE_GLOBAL_MEM_CACHELINE_SIZE: return value_bytes(d.cacheline);
    // Answers the owning platform's handle, the same address get_platform_ids hands out.
    case CL_DEVICE_PLATFORM: return value_bytes(static_cast<cl_platform_id>(d.platform));
    default: return std::nullopt;
  }
}

cl_int CL_API_CALL get_device_info(cl_device_id d, cl_device_info param, std::size_t value_size,
                                   void* value, std::size_t* size_ret) {
  return answer_info("clGetDeviceInfo", d, CL_INVALID_DEVICE, param, value_size, value, size_ret);
}

// Contexts are appended and never removed, so a handle stays known after its last release.
cl_context new_context(std::vector<_cl_device_id*> devices) {
  auto& cs = world().contexts;
  auto& c = cs.emplace_back();
  c.dispatch = &dispatch_table();
  c.index = static_cast<int>(cs.size()) - 1;
  c.devices = std::move(devices);
  return &c;
}

cl_context fail_with(cl_int code, cl_int* code_ret) {
  if (code_ret != nullptr) *code_ret = code;
  return nullptr;
}

// Walks a property list; the platform it names, or an error code.
cl_int read_properties(const cl_context_properties* properties, std::string& text,
                       _cl_platform_id** platform) {
  // Builds the trace text alongside the checks: a list naming P0 as its platform adds
  // "props=0x1084:P0,end".
  text += "props=";
  if (properties == nullptr) {
    text += "none";
    return CL_SUCCESS;
  }
  cl_int result = CL_SUCCESS;
  // Walks key/value pairs up to a 0 key. A failing key is remembered but the walk goes on, so the
  // trace shows the whole list; with two platform keys the last one wins.
  for (; properties[0] != 0; properties += 2) {
    const auto key = static_cast<std::uint64_t>(properties[0]);
    const auto value = properties[1];
    if (key == CL_CONTEXT_PLATFORM) {
      auto* p = reinterpret_cast<_cl_platform_id*>(value);
      text += hex(key) + ":" + (known(p) ? name_of(p) : "?") + ",";
      if (!known(p)) result = CL_INVALID_PLATFORM;
      *platform = p;
    } else {
      text += hex(key) + ":" + std::to_string(value) + ",";
      // Keys other than CL_CONTEXT_PLATFORM and this one value make the call fail with
      // CL_INVALID_PROPERTY.
      if (key != 0x10000000) result = CL_INVALID_PROPERTY;
    }
  }
  text += "end";
  return result;
}

cl_context CL_API_CALL create_context(const cl_context_properties* properties, cl_uint num_devices,
                                      const cl_device_id* devices,
                                      void(CL_CALLBACK*)(const char*, const void*, std::size_t,
                                                         void*),
                                      void*, cl_int* code_ret) {
  std::string line = "clCreateContext ";
  _cl_platform_id* platform = nullptr;
  cl_int error = read_properties(properties, line, &platform);
  line += " devices=";
  std::vector<_cl_device_id*> chosen;
  // A null device list is taken as no devices whatever num_devices says; unknown handles are
  // traced as "?" and make the call fail.
  for (cl_uint i = 0; devices != nullptr && i < num_devices; ++i) {
    line += (known(devices[i]) ? name_of(devices[i]) : "?") + ",";
    if (!known(devices[i])) error = CL_INVALID_DEVICE;
    chosen.push_back(devices[i]);
  }
  if (devices == nullptr) line += "none";
  trace(line);
  // The force rule comes after the trace and before the checks, and only code answers are
  // accepted.
  if (const Forced* f = forced("clCreateContext", any_param))
    return fail_with(forced_code(*f), code_ret);
  if (error != CL_SUCCESS) return fail_with(error, code_ret);
  // An empty device list succeeds only when the properties name a platform marked
  // context_without_devices; a platform with no devices then yields a context with none.
  if (chosen.empty()) {
    if (platform == nullptr || !platform->context_without_devices)
      return fail_with(CL_INVALID_VALUE, code_ret);
    chosen = platform->devices;
  }
  if (code_ret != nullptr) *code_ret = CL_SUCCESS;
  return new_context(std::move(chosen));
}

cl_context CL_API_CALL create_context_from_type(
    const cl_context_properties* properties, cl_device_type type,
    void(CL_CALLBACK*)(const char*, const void*, std::size_t, void*), void*, cl_int* code_ret) {
  std::string line = "clCreateContextFromType ";
  _cl_platform_id* platform = nullptr;
  cl_int error = read_properties(properties, line, &platform);
  trace(line + " type=" + hex(type));
  if (const Forced* f = forced("clCreateContextFromType", any_param))
    return fail_with(forced_code(*f), code_ret);
  if (error != CL_SUCCESS) return fail_with(error, code_ret);
  // Without a platform property the fixture's first platform is used.
  if (platform == nullptr) {
    if (world().platforms.empty()) return fail_with(CL_INVALID_PLATFORM, code_ret);
    platform = &world().platforms.front();
  }
  std::vector<_cl_device_id*> chosen;
  for (auto* d : platform->devices)
    if (type == CL_DEVICE_TYPE_ALL || (d->type & type) != 0) chosen.push_back(d);
  if (chosen.empty()) return fail_with(CL_DEVICE_NOT_FOUND, code_ret);
  if (code_ret != nullptr) *code_ret = CL_SUCCESS;
  return new_context(std::move(chosen));
}

Bytes bytes_of(const _cl_context& c, cl_context_info param) {
  switch (param) {
    case CL_CONTEXT_DEVICES: {
      // The handles as one block of bytes: two devices answer 2 * sizeof(cl_device_id) bytes, 16
      // on a 64-bit build.
      const std::vector<cl_device_id> ids(c.devices.begin(), c.devices.end());
      return std::string(reinterpret_cast<const char*>(ids.data()), ids.size() * sizeof ids[0]);
    }
    case CL_CONTEXT_NUM_DEVICES: return value_bytes(static_cast<cl_uint>(c.devices.size()));
    default: return std::nullopt;
  }
}

cl_int CL_API_CALL get_context_info(cl_context c, cl_context_info param, std::size_t value_size,
                                    void* value, std::size_t* size_ret) {
  return answer_info("clGetContextInfo", c, CL_INVALID_CONTEXT, param, value_size, value,
                     size_ret);
}

// A force rule can fail the retain before the count changes.
cl_int CL_API_CALL retain_device(cl_device_id d) {
  if (!known(d)) return CL_INVALID_DEVICE;
  trace("clRetainDevice " + name_of(d));
  if (const Forced* f = forced("clRetainDevice", any_param)) return forced_code(*f);
  ++d->references;
  return CL_SUCCESS;
}

// Not subject to force rules. Since a device starts at 1, a release with no earlier retain aborts.
cl_int CL_API_CALL release_device(cl_device_id d) {
  if (!known(d)) return CL_INVALID_DEVICE;
  trace("clReleaseDevice " + name_of(d));
  if (d->references <= 1) fail("device " + name_of(d) + " released more often than retained");
  --d->references;
  return CL_SUCCESS;
}

// Context retains and releases are never forced; the count starts at 1 and may fall to 0, and one
// release more aborts. The object itself is kept.
cl_int CL_API_CALL retain_context(cl_context c) {
  if (!known(c)) return CL_INVALID_CONTEXT;
  trace("clRetainContext " + name_of(c));
  ++c->references;
  return CL_SUCCESS;
}

cl_int CL_API_CALL release_context(cl_context c) {
  if (!known(c)) return CL_INVALID_CONTEXT;
  trace("clReleaseContext " + name_of(c));
  if (c->references <= 0) fail("context " + name_of(c) + " released too often");
  --c->references;
  return CL_SUCCESS;
}

// Only the ICD entry point is resolved; every other name gets nullptr. name must not be null.
void* CL_API_CALL extension_function_address(const char* name) {
  if (std::strcmp(name, "clIcdGetPlatformIDsKHR") == 0)
    return reinterpret_cast<void*>(&icd_platform_ids);
  return nullptr;
}

// One table, built once and shared by every object. Entries not set here stay null because the
// table is value-initialized.
const _cl_icd_dispatch& dispatch_table() {
  static const _cl_icd_dispatch table = [] {
    _cl_icd_dispatch t{};
    t.clGetPlatformIDs = &get_platform_ids;
    t.clGetPlatformInfo = &get_platform_info;
    t.clGetDeviceIDs = &get_device_ids;
    t.clGetDeviceInfo = &get_device_info;
    t.clCreateContext = &create_context;
    t.clCreateContextFromType = &create_context_from_type;
    t.clRetainContext = &retain_context;
    t.clReleaseContext = &release_context;
    t.clGetContextInfo = &get_context_info;
    t.clRetainDevice = &retain_device;
    t.clReleaseDevice = &release_device;
    t.clGetExtensionFunctionAddress = &extension_function_address;
    return t;
  }();
  return table;
}

}  // namespace

// The exported names: the three the ICD loader looks up, and the rest of what
// devprobe calls, for use in place of the loader. They forward to the functions of
// the dispatch table so that the table never points back into the loader.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// Each export forwards to the function the dispatch table holds, so a direct call and a call
// through the table behave alike.
FAKE_EXPORT cl_int clIcdGetPlatformIDsKHR(cl_uint n, cl_platform_id* ids, cl_uint* num) {
  return icd_platform_ids(n, ids, num);
}
FAKE_EXPORT void* clGetExtensionFunctionAddress(const char* name) {
  return extension_function_address(name);
}
FAKE_EXPORT cl_int clGetPlatformIDs(cl_uint n, cl_platform_id* ids, cl_uint* num) {
  return get_platform_ids(n, ids, num);
}
FAKE_EXPORT cl_int clGetPlatformInfo(cl_platform_id p, cl_platform_info param, std::size_t size,
                                     void* value, std::size_t* size_ret) {
  return get_platform_info(p, param, size, value, size_ret);
}
FAKE_EXPORT cl_int clGetDeviceIDs(cl_platform_id p, cl_device_type type, cl_uint n,
                                  cl_device_id* ids, cl_uint* num) {
  return get_device_ids(p, type, n, ids, num);
}
FAKE_EXPORT cl_int clGetDeviceInfo(cl_device_id d, cl_device_info param, std::size_t size,
                                   void* value, std::size_t* size_ret) {
  return get_device_info(d, param, size, value, size_ret);
}
FAKE_EXPORT cl_context clCreateContext(const cl_context_properties* properties, cl_uint n,
                                       const cl_device_id* ids,
                                       void(CL_CALLBACK* notify)(const char*, const void*,
                                                                 std::size_t, void*),
                                       void* data, cl_int* code_ret) {
  return create_context(properties, n, ids, notify, data, code_ret);
}
FAKE_EXPORT cl_context clCreateContextFromType(const cl_context_properties* properties,
                                               cl_device_type type,
                                               void(CL_CALLBACK* notify)(const char*, const void*,
                                                                         std::size_t, void*),
                                               void* data, cl_int* code_ret) {
  return create_context_from_type(properties, type, notify, data, code_ret);
}
FAKE_EXPORT cl_int clGetContextInfo(cl_context c, cl_context_info param, std::size_t size,
                                    void* value, std::size_t* size_ret) {
  return get_context_info(c, param, size, value, size_ret);
}
FAKE_EXPORT cl_int clRetainDevice(cl_device_id d) { return retain_device(d); }
FAKE_EXPORT cl_int clReleaseDevice(cl_device_id d) { return release_device(d); }
FAKE_EXPORT cl_int clRetainContext(cl_context c) { return retain_context(c); }
FAKE_EXPORT cl_int clReleaseContext(cl_context c) { return release_context(c); }
