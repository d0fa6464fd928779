#include "HardwareDecoding.h"

#include <unistd.h>

#include <cstring>

namespace velarion {

const char* hardwareDecoding(const char* choice, const std::string& devices) {
    if (choice && std::strcmp(choice, "no") == 0)
        return "no";
    // VA-API and Mesa's VDPAU, NVIDIA's decoders and VDPAU, the Pi's MMAL.
    for (const char* node : {"dri", "nvidiactl", "vchiq"})
        if (::access((devices + "/" + node).c_str(), F_OK) == 0)
            return "auto-safe";
    return "no";
}

} // namespace velarion
