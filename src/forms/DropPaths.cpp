/*
 * Picks the local files out of dropped URLs, in their order, and turns each path into raw bytes.
 */
#include "DropPaths.h"

#include <QByteArray>

namespace velarion {

std::vector<std::string> LocalPathsFromUrls(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (url.scheme() != QLatin1String("file"))
            continue;
        const QString host = url.host();
        if (!host.isEmpty() && host != QLatin1String("localhost"))
            continue;
        // The fully encoded path is plain ASCII, so toLatin1 loses nothing; %E9 then becomes the
        // single byte 0xE9.
        const QByteArray path =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!path.isEmpty())
            paths.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
    }
    return paths;
}

} // namespace velarion
