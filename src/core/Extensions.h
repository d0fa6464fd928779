#pragma once
// Media file types: the extension test and the open-dialog filter, on an
// ordered list of extension names with their leading dots.

#include <string>
#include <string_view>
#include <vector>

namespace velarion {

enum : int { kUnsupportedFile = 0, kMediaFile = 1, kListFile = 2 };

// Extension of the last path component from its last dot on, or "".
std::string_view PathExtension(std::string_view path);

// 0 unsupported, 1 media file, 2 list file (".m3u", ".m3u8" or ".lst" as
// registered).
int ExtensionTest(const std::vector<std::string>& extensions, std::string_view path);

// "マルチメディアファイル(A;*B;*C)|*A;*B;*C"; empty for an empty list.
std::string BuildOpenFilter(const std::vector<std::string>& extensions);

} // namespace velarion
