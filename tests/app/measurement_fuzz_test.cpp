// Thousands of runs of the open event and of "RUN again" over random and mutated tool
// outputs: each ends in one of its documented outcomes. Under the sanitizers this also
// shows that no read leaves an array.
//
// QUILLON_FUZZ_SEED and QUILLON_FUZZ_ROUNDS choose another seed and round count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "measurement_fixture.h"
#include "tool_outputs.h"

namespace app_test {
namespace {

using platform::doubles::ScriptedRun;

// Every text a message box may show in a round. Each message a round shows must be one of these,
// and with 1000 or more rounds each must come up at least once.
const std::set<std::string> kMessages{
    "\"devprobe tool\" not found",
    "ERROR: Only CPU as OpenCL device found = your gpu (hardware) can\xC2\xB4t do OpenCL at all OR "
    "OpenCL drivers didnt know gpu",
    "ERROR in  bandwidth measure task",
    "\"RiduzAruvu.app\" not found",
    "ERROR: Failed to start RiduzAruvu.app",
};

// An unset or empty variable gives the fallback. Otherwise strtoull reads base-10 digits, so a
// value with no leading digits, such as "abc", gives 0 and would mean zero rounds.
std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// All randomness comes from one mt19937_64 seeded once, so a seed and round count replay the same
// outputs. This holds only while the order of draws stays the same: one more call to below()
// anywhere shifts every later round.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : random_(seed) {}

  // Uniform over 0..n-1, so n must be at least 1; below(3) gives 0, 1 or 2. chance(25) is true for
  // 25 of the 100 values.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(int percent) { return below(100) < percent; }

  // Bytes biased toward what the steps look for.
  std::string noise(int maxLength) {
    // "\n" is listed twice, so line breaks come twice as often as any other piece. The other
    // pieces include header fragments, oversized numbers, a lone high byte and a NUL.
    static const std::vector<std::string> kPieces{
        "\n", "\n", "\r", "=", ".", " ", "\t", "[Device 0]", "[Device 1]", "[Device 2]", "[Device ",
        "MHz", "GPU ", "ATI", "NVIDIA", "1", "42", "9999999", "1e99999", "-", "\xC2\xB4", "\xff",
        std::string(1, '\0')};
    std::string out;
    // From 0 to maxLength pieces, so noise may be empty.
    const int pieces = below(maxLength + 1);
    for (int i = 0; i < pieces; ++i) out += kPieces[static_cast<std::size_t>(below(static_cast<int>(kPieces.size())))];
    return out;
  }

  std::string number() {
    static const std::vector<std::string> kNumbers{"12800.0", "185000.3", "0", "-5", "9999999", "1e99999",
                                                   "n/a", "", ".5", "3e", "+7.25"};
    // 70% are well formed, such as "12345.6". The rest come from the list, which includes an empty
    // string, signs, an exponent overflow and a bare ".5".
    return chance(70) ? std::to_string(below(400000)) + "." + std::to_string(below(10))
                      : kNumbers[static_cast<std::size_t>(below(static_cast<int>(kNumbers.size())))];
  }

  Device device() {
    static const std::vector<std::string> kNames{"Intel CPU", "AMD Radeon Pro 560 Compute Engine",
                                                 "ATI Radeon HD Unknown Prototype", "NVIDIA GeForce GT 750M",
                                                 "Apple M1", "", "QUADRO WORKSTATION"};
    static const std::vector<std::string> kTypes{"CPU ", "GPU ", "CPU GPU ", "Accelerator ", ""};
    Device d;
    // One name in five is noise of up to six pieces, which may hold line breaks and device
    // headers.
    d.name = chance(80) ? kNames[static_cast<std::size_t>(below(static_cast<int>(kNames.size())))] : noise(6);
    d.type = kTypes[static_cast<std::size_t>(below(static_cast<int>(kTypes.size())))];
    d.clockMHz = std::to_string(below(100000));
    d.cpu = chance(50);
    return d;
  }

  // A little damage: cut, lines dropped or doubled, headers and bytes put in.
  std::string mutate(std::string text) {
    // Up to three mutations. The loop stops once the text is empty because below(text.size())
    // needs a size of at least 1.
    const int mutations = below(4);
    for (int m = 0; m < mutations && !text.empty(); ++m) {
      const auto at = static_cast<std::size_t>(below(static_cast<int>(text.size())));
      switch (below(5)) {
        case 0: text.resize(at); break;
        // Erases from `at` up to, but not including, the next line break, or to the end if there
        // is none. This removes the rest of one line and keeps the line count.
        case 1: text.erase(at, text.find('\n', at) == std::string::npos ? std::string::npos : text.find('\n', at) - at); break;
        case 2: text.insert(at, "\n[Device " + std::to_string(below(3)) + "]\n"); break;
        case 3: text[at] = static_cast<char>(below(256)); break;
        // Doubles up to 79 bytes from `at`; substr stops at the end of the text.
        case 4: text.insert(at, text.substr(at, static_cast<std::size_t>(below(80)))); break;
      }
    }
    return text;
  }

  // 10% are pure noise. The rest are a deviceReport over two lists of 0–4 and 0–3 generated
  // devices, and 40% of those are damaged.
  std::string devprobeOutput() {
    if (chance(10)) return noise(40);
    std::vector<Device> first(static_cast<std::size_t>(below(5))), shared(static_cast<std::size_t>(below(4)));
    for (auto& d : first) d = device();
    for (auto& d : shared) d = device();
    const std::string report = deviceReport(first, shared);
    return chance(40) ? mutate(report) : report;
  }

  std::string pcieOutput() {
    if (chance(10)) return noise(30);
    static const std::vector<int> kHighest{0, 14, 15, 16, 17, 40};
    const int highest = kHighest[static_cast<std::size_t>(below(static_cast<int>(kHighest.size())))];
    const std::string out = bandwidthOutput(highest, {{12, "H2D MB/s " + number()}, {16, "D2H " + number()}});
    return chance(20) ? mutate(out) : out;
  }

  std::string deviceToDeviceOutput() {
    if (chance(10)) return noise(30);
    static const std::vector<int> kHighest{0, 20, 21, 50, 90, 91, 92, 120};
    const int highest = kHighest[static_cast<std::size_t>(below(static_cast<int>(kHighest.size())))];
    const std::string out = bandwidthOutput(highest, {{91, "size\t" + number()}});
    return chance(20) ? mutate(out) : out;
  }

  ScriptedRun nbodyRun() {
    ScriptedRun run;
    // 60% carry a well-formed line with "="; noise may or may not hold "=" or ".".
    run.output = chance(60) ? "N-body: " + std::to_string(below(30000)) + " bodies\navg GFLOPS = " + number() + "\n"
                            : noise(20);
    // Exit code 0 is four of the eight entries, so half the N-body runs succeed.
    static const std::vector<int> kCodes{0, 0, 0, 0, 1, -1, 127, 2};
    run.exitCode = kCodes[static_cast<std::size_t>(below(static_cast<int>(kCodes.size())))];
    run.runningQuestions = below(4);
    return run;
  }

 private:
  std::mt19937_64 random_;
};

// The value the N-body step shows: after the first "=", up to the next "=" or ".".
std::optional<std::string> gigaflopsOf(const std::string& output) {
  // For "avg GFLOPS = 812.4\n" this gives " 812", leading space kept. For "=812." it gives "812".
  // With no "=" it gives nullopt. With nothing after the "=" that is a "=" or ".", it gives the
  // rest of the output, newline included.
  const std::size_t equals = output.find('=');
  if (equals == std::string::npos) return std::nullopt;
  const std::size_t end = output.find_first_of("=.", equals + 1);
  return output.substr(equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1);
}

// The rounds raise the open event themselves.
class MeasurementFuzzTest : public StepFixture {
 protected:
  void SetUp() override {
    StepFixture::SetUp();
    window.paints = false;  // shows and redraws are recorded, not painted
  }
  // Each round switched startup to its own local doubles, which no longer exist here. The
  // fixture's services are restored before the base teardown runs.
  void TearDown() override {
    startup::UseServices(machine.services());
    StepFixture::TearDown();
  }

  // One open event or one press over fresh doubles; checks how it ended.
  void round(Generator& g, bool press) {
    // Fresh doubles per round, so log, script and messages start empty. In 2% of rounds no
    // executable file is set, which leads to the NilObjectException outcome.
    platform::doubles::DoubleServices doubles;
    if (g.chance(98)) doubles.files.setExecutable(platform::FolderItem(bundle.executable()));
    startup::UseServices(doubles.services());
    startup::NewAppInstance();
    window.calls = &doubles.log;
    bundle.place(TempBundle::kDevprobe, g.chance(90));
    const bool nbodyPresent = g.chance(90);
    bundle.place(TempBundle::kNBody, nbodyPresent);

    // The script follows the run: devprobe with exit code 0–2, the PCIe run, two device-to-device
    // runs, then N-body. A press reruns only the N-body step, so its script holds just that run.
    // Entries a failing run never reaches are left unused.
    std::vector<ScriptedRun> script{{.output = g.devprobeOutput(), .exitCode = g.below(3)},
                                    {.output = g.pcieOutput()},
                                    {.output = g.deviceToDeviceOutput()},
                                    {.output = g.deviceToDeviceOutput()}};
    if (press) script.clear();
    script.push_back(g.nbodyRun());
    for (const auto& run : script) doubles.runners.script(run);

    // These are reset so that a published value, and a visible run-again button after an open
    // event, can only come from this round.
    window.TextArea1_console().setText("");
    window.str_OpenCL_OceanFPS = "unset";
    window.runagain().setVisible(press);
    // `uncaught` keeps growing across rounds, so only the reports after this mark belong to this
    // round.
    const std::size_t reportsBefore = uncaught.size();
    if (press) {
      window.runagain().press();
    } else {
      runAsHandler([this] { window.Window1::Event_Open(); });
    }

    const std::vector<std::string> reports(uncaught.begin() + static_cast<std::ptrdiff_t>(reportsBefore),
                                           uncaught.end());
    const auto& messages = doubles.messages.texts();
    for (const auto& text : messages) EXPECT_TRUE(kMessages.count(text)) << text;
    // An exception ends the handler, so a round can report at most one.
    ASSERT_LE(reports.size(), 1u);
    EXPECT_EQ(doubles.runners.runnersAlive(), 0u);
    EXPECT_GE(window.found_device, 0);
    EXPECT_LE(window.found_device, 3);
    // Bounds taken from the full path: one show and at most seven redraws for the open event, no
    // show and one redraw for a press.
    EXPECT_LE(std::count(doubles.log.begin(), doubles.log.end(), "show"), press ? 0 : 1);
    EXPECT_LE(std::count(doubles.log.begin(), doubles.log.end(), "redraw"), press ? 1 : 7);

    // The N-body program's run, if the handler got that far, and what it was given.
    std::optional<ScriptedRun> nbody;
    const auto& runs = doubles.runners.runs();
    // The asynchronous run is the N-body one. Runs take the script in order, so its index finds
    // its script entry. A run past the script's end is taken to be a default ScriptedRun.
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (runs[i].mode == platform::CommandRunner::Mode::Asynchronous) {
        nbody = i < script.size() ? script[i] : ScriptedRun{};
      }
    }

    const bool published = window.runagain().visible();
    for (const auto& text : messages) ++seen[text];
    ++seen[!reports.empty() ? reports[0].substr(0, reports[0].find(':')) : published ? "published" : "message"];
    if (!reports.empty()) {
      // rfind with position 0 is a prefix test.
      const bool known = reports[0].rfind("OutOfBoundsException: ", 0) == 0 ||
                         reports[0] == "NilObjectException: no executable file";
      EXPECT_TRUE(known) << reports[0];
      EXPECT_FALSE(published);
      // If the exception came after N-body ran, the run had exit code 0 and no value to read.
      if (nbody) {
        EXPECT_EQ(nbody->exitCode, 0);
        EXPECT_FALSE(gigaflopsOf(nbody->output).has_value());
      }
    } else if (!nbodyPresent) {
      ASSERT_FALSE(messages.empty());
      EXPECT_EQ(messages.back(), "\"RiduzAruvu.app\" not found");
      EXPECT_FALSE(nbody.has_value());
      EXPECT_FALSE(published);
    } else {
      ASSERT_TRUE(nbody.has_value());
      // A nonzero exit code gives the failure message even when the output holds a value.
      if (nbody->exitCode != 0) {
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "ERROR: Failed to start RiduzAruvu.app");
        EXPECT_FALSE(published);
      } else {
        const std::optional<std::string> value = gigaflopsOf(nbody->output);
        // With exit code 0, a missing "=" would have given an exception report, so the value must
        // exist here.
        ASSERT_TRUE(value.has_value()) << "an output without \"=\" must end in a failure";
        EXPECT_TRUE(published);
        EXPECT_EQ(window.str_OpenCL_OceanFPS, *value);
        EXPECT_EQ(window.Label14().text(), *value);
        const std::string log = window.TextArea1_console().text();
        const std::string entry = "Gigaflops:" + *value;
        // An ends-with test, since what came before in the Log varies between rounds.
        EXPECT_TRUE(log.size() >= entry.size() && log.compare(log.size() - entry.size(), entry.size(), entry) == 0);
      }
    }
    // Detaches the window from this round's log before `doubles` is destroyed on return.
    window.calls = nullptr;
  }

  // Counts build up over all rounds and feed the coverage check in the test.
  std::map<std::string, int> seen;  // outcomes and messages, by how often they came
};

TEST_F(MeasurementFuzzTest, EveryRoundEndsInADocumentedOutcome) {
  const std::uint64_t seed = fromEnvironment("QUILLON_FUZZ_SEED", 20240611);
  const std::uint64_t rounds = fromEnvironment("QUILLON_FUZZ_ROUNDS", 3000);
  Generator g(seed);
  // Stops after a fatal failure inside round(), whose ASSERTs only return from round itself.
  for (std::uint64_t r = 0; r < rounds && !HasFatalFailure(); ++r) {
    // A failure names the seed and round, so it can be replayed with QUILLON_FUZZ_SEED.
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(r));
    // This draw is part of the seeded sequence too; about one round in four is a press.
    round(g, g.chance(25));
  }
  // The generator reaches every outcome and every message.
  if (rounds >= 1000) {
    for (const auto& outcome : {"published", "message", "OutOfBoundsException", "NilObjectException"}) {
      EXPECT_GT(seen[outcome], 0) << outcome;
    }
    for (const auto& text : kMessages) EXPECT_GT(seen[text], 0) << text;
  }
  for (const auto& [what, times] : seen) std::printf("%6d  %s\n", times, what.c_str());
}

}  // namespace
}  // namespace app_test
