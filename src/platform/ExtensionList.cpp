/*
 * Builds one constant list on the first call and hands out a reference to that same list on each
 * later one, so callers need not copy it.
 */
#include "ExtensionList.h"

namespace velarion {

// Entries are lower case with a leading dot; a new one must match that and go in at its sorted
// place.
const std::vector<std::string>& ExtensionList() {
    // Alphabetical, as an installation's registry would enumerate them.
    static const std::vector<std::string> list = {
        ".3g2",  ".3gp", ".aac",  ".ac3",  ".aif",  ".aifc", ".aiff", ".amr",  ".ape", ".asf",
        ".au",   ".avi", ".divx", ".dv",   ".f4v",  ".flac", ".flv",  ".lst",  ".m1v", ".m2t",
        ".m2ts", ".m2v", ".m3u",  ".m3u8", ".m4a",  ".m4v",  ".mka",  ".mkv",  ".mov", ".mp2",
        ".mp3",  ".mp4", ".mpa",  ".mpe",  ".mpeg", ".mpg",  ".mpv",  ".mts",  ".mxf", ".nut",
        ".oga",  ".ogg", ".ogm",  ".ogv",  ".opus", ".qt",   ".rm",   ".rmvb", ".snd", ".spx",
        ".ts",   ".tta", ".vob",  ".wav",  ".webm", ".wma",  ".wmv",  ".wv",   ".y4m",
    };
    return list;
}

} // namespace velarion
