#pragma once

// A format error's fault and the numbers that say where, compared as one value so a
// failing case prints all of them.

#include <cstdint>
#include <ostream>
#include <tuple>

#include "core/format/errors.h"

namespace vehiquo {

struct FaultAt {
  FormatFault Fault = FormatFault::PartOutside;
  FilePart Part = FilePart::RecordSizeProbe;  // PartOutside only
  std::int64_t Number = 0;
  std::int64_t Count = 0;
  std::int64_t Limit = 0;
  std::int64_t Offset = 0;

  friend bool operator==(const FaultAt&, const FaultAt&) = default;
  friend std::ostream& operator<<(std::ostream& out, const FaultAt& f) {
    return out << "fault " << static_cast<int>(f.Fault) << " part " << static_cast<int>(f.Part) << " number "
               << f.Number << " count " << f.Count << " limit " << f.Limit << " offset " << f.Offset;
  }
};

inline FaultAt FaultOf(const ErrorInfo& info) {
  return {info.Fault, info.Part, info.Number, info.Count, info.Limit, info.Offset};
}

}  // namespace vehiquo
