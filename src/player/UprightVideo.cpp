/*
 * Finds how far the video track mpv will show is rotated, and gives the lavfi filter that turns
 * such a picture upright. videoRotation scans the track list once and uprightFilter maps an angle
 * to text; they share no state.
 */
#include "UprightVideo.h"

#include <mpv/client.h>

#include <cstring>

namespace velarion {

namespace {

// nullptr when the node is no map as well as when the key is absent, so callers need one check for
// both.
const mpv_node* member(const mpv_node& map, const char* key) {
    if (map.format != MPV_FORMAT_NODE_MAP)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i)
        if (std::strcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    return nullptr;
}

bool flag(const mpv_node& map, const char* key) {
    const mpv_node* value = member(map, key);
    return value && value->format == MPV_FORMAT_FLAG && value->u.flag;
}

} // namespace

std::int64_t videoRotation(const mpv_node& trackList) {
    if (trackList.format != MPV_FORMAT_NODE_ARRAY)
        return 0;
    // As mpv picks: a moving picture before cover art, then the default track,
    // then the first.
    int bestRank = -1;
    std::int64_t rotation = 0;
    for (int i = 0; i < trackList.u.list->num; ++i) {
        const mpv_node& track = trackList.u.list->values[i];
        const mpv_node* type = member(track, "type");
        if (!type || type->format != MPV_FORMAT_STRING || std::strcmp(type->u.string, "video") != 0)
            continue;
        // 3 is a default moving picture, 2 another moving one, 1 default cover art, 0 other cover
        // art.
        const int rank = (flag(track, "albumart") ? 0 : 2) + (flag(track, "default") ? 1 : 0);
        // On a tie the earlier track stays.
        if (rank <= bestRank)
            continue;
        bestRank = rank;
        const mpv_node* angle = member(track, "demux-rotation");
        // A better track without an angle sets 0 again, so a lesser track's angle is not kept.
        rotation = angle && angle->format == MPV_FORMAT_INT64 ? angle->u.int64 : 0;
    }
    return rotation;
}

std::string uprightFilter(std::int64_t rotation) {
    switch (rotation) {
    case 90:
        return "lavfi=[transpose=clock]";
    case 180:
        return "lavfi=[hflip,vflip]";
    case 270:
        return "lavfi=[transpose=cclock]";
    default:
        return {};
    }
}

} // namespace velarion
