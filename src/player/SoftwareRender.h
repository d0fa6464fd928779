#pragma once
// libmpv's software renderer into a picture: the player's and the picture
// cache's pictures of one frame come out the same because both render here.

#include <QImage>

struct mpv_render_context;

namespace velarion {

// Renders the current frame into picture (RGB32, its own size and stride)
// without waiting for the frame's display time; false when libmpv refused.
// Every alpha byte is 255 unless the clip has alpha of its own.
bool renderPicture(mpv_render_context* context, QImage& picture);
// Takes the current frame off libmpv's queue without rendering it.
bool skipPicture(mpv_render_context* context);

} // namespace velarion
