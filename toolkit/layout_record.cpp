#include "toolkit/layout_record.h"

#include "toolkit/failure.h"

namespace toolkit::layout {
std::vector<Entry> decode(RecordKind, std::span<const std::uint8_t>) { return {}; }
}  // namespace toolkit::layout
