#pragma once
// The probe of a medium (probeMedia) on a thread of its own.

#include "MediaProbe.h"
#include "MediaThread.h"

namespace velarion {

using ProbeThread = MediaThread<ProbeResult, probeMedia>;

} // namespace velarion
