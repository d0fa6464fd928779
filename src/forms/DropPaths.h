#pragma once
// Paths of files dropped from the desktop.

#include <QList>
#include <QUrl>

#include <string>
#include <vector>

namespace velarion {

// The paths of the local files among dropped URLs, as the bytes the file
// system holds: taken from the percent-encoded path, so that a name that is
// not valid UTF-8 survives. URLs of other schemes or hosts are left out.
std::vector<std::string> LocalPathsFromUrls(const QList<QUrl>& urls);

} // namespace velarion
