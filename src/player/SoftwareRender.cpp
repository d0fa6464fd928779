#include "SoftwareRender.h"

#include <mpv/render.h>

namespace velarion {

bool renderPicture(mpv_render_context* context, QImage& picture) {
    int size[2] = {picture.width(), picture.height()};
    char format[] = "bgr0";
    std::size_t stride = static_cast<std::size_t>(picture.bytesPerLine());
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, picture.bits()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    return mpv_render_context_render(context, params) >= 0;
}

} // namespace velarion
