#include "SoftwareRender.h"

#include <mpv/render.h>

namespace velarion {

bool renderPicture(mpv_render_context* context, QImage& picture) {
    int size[2] = {picture.width(), picture.height()};
    // Not "bgr0": its padding byte comes out 0 from libmpv's scaler, and a
    // compositor that blends windows by their alpha shows the desktop through
    // the picture. "bgra" writes 255 for every clip without alpha of its own.
    char format[] = "bgra";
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

bool skipPicture(mpv_render_context* context) {
    int skip = 1;
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    return mpv_render_context_render(context, params) >= 0;
}

} // namespace velarion
