// libFuzzer entry for the layout record decoder: the first byte picks the record kind,
// the rest is the record. A decode must encode back to the same bytes; anything else
// must be a LayoutRecordError.
#include <cstdint>
#include <cstdlib>

#include "records.h"
#include "toolkit/failure.h"
#include "toolkit/layout_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto kind = static_cast<toolkit::layout::RecordKind>(data[0] % 8);
  const std::span<const std::uint8_t> record(data + 1, size - 1);
  try {
    const auto entries = toolkit::layout::decode(kind, record);
    const auto again = toolkit_test::encode(entries);
    if (again.size() != record.size() || !std::equal(again.begin(), again.end(), record.begin())) std::abort();
  } catch (const toolkit::LayoutRecordError&) {
  }
  return 0;
}
