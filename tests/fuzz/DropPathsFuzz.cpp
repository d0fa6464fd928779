// The paths taken from dropped URLs. The input is read three ways: as a
// text/uri-list of any URLs, as the bytes of a file name that the desktop
// sends percent-encoded, and, when it is UTF-8, as a name that Qt encodes.
#include "DropPaths.h"
#include "FuzzCheck.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace velarion;

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

QUrl EncodedFileUrl(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray encoded = "file://";
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (Unreserved(b)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[b >> 4];
            encoded += kHex[b & 15];
        }
    }
    return QUrl(QString::fromLatin1(encoded));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // As QMimeData reads a text/uri-list.
    QList<QUrl> urls;
    for (const QByteArray& line : input.split('\n')) {
        urls << QUrl(QString::fromUtf8(line).trimmed());
    }
    const std::vector<std::string> paths = LocalPathsFromUrls(urls);
    FUZZ_CHECK(paths.size() <= static_cast<std::size_t>(urls.size()));
    for (const std::string& path : paths) {
        FUZZ_CHECK(!path.empty());
    }

    // A local file's name comes back byte for byte, whatever its bytes.
    const std::string name = "/" + input.toStdString();
    FUZZ_CHECK(LocalPathsFromUrls({EncodedFileUrl(name)}) == std::vector<std::string>{name});

    const QString text = QString::fromUtf8(name.data(), std::ssize(name));
    if (text.toUtf8().toStdString() == name && !name.starts_with("//")) {
        FUZZ_CHECK(LocalPathsFromUrls({QUrl::fromLocalFile(text)}) ==
                   std::vector<std::string>{name});
    }
    return 0;
}
