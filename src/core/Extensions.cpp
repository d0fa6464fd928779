/*
 * Sorts paths into media, list and unsupported files by comparing their extension with a list from
 * the caller, and builds the open dialog's filter string from such a list.
 */
#include "Extensions.h"

namespace velarion {

namespace {

char AsciiLower(char c) {
    // Bytes outside A to Z pass unchanged, so UTF-8 names stay intact and the locale plays no
    // part.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string_view PathExtension(std::string_view path) {
    // Cutting at the slash first keeps a directory's dot out: "/a.b/clip" has no extension. The
    // result points into path's characters and must not outlive them.
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

int ExtensionTest(const std::vector<std::string>& extensions, std::string_view path) {
    const std::string_view extension = PathExtension(path);
    int result = kUnsupportedFile;
    for (const std::string& entry : extensions) {
        if (EqualIgnoringAsciiCase(extension, entry)) {
            // The entry's spelling decides the kind, not the path's: "A.M3U" matches ".m3u" and is
            // a list file.
            result =
                entry == ".m3u" || entry == ".m3u8" || entry == ".lst" ? kListFile : kMediaFile;
        }
    }
    return result;
}

std::string BuildOpenFilter(const std::vector<std::string>& extensions) {
    if (extensions.empty()) {
        return {};
    }
    std::string patterns;
    // Entries ".avi" and ".mp4" give ".avi;*.mp4"; the first asterisk is added only after the bar.
    for (std::size_t i = 0; i + 1 < extensions.size(); ++i) {
        patterns += extensions[i];
        patterns += ";*";
    }
    patterns += extensions.back();
    return "マルチメディアファイル(" + patterns + ")|*" + patterns;
}

} // namespace velarion
