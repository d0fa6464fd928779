#pragma once
// Whether libmpv looks for a hardware decoder: not when told "no" (VELARION_HWDEC=no), and
// not on a machine without a device node any of them could use (a graphics
// card's, NVIDIA's, the Raspberry Pi's), where each probe only fails and some
// of their libraries print to standard error.

#include <string>

namespace velarion {

// libmpv's hwdec option: "auto-safe" or "no". devices stands for /dev.
const char* hardwareDecoding(const char* choice, const std::string& devices = "/dev");

} // namespace velarion
