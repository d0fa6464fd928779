// The extension test, the open filter and its conversion for the file dialog.
// The input holds extension names separated by 0x01; the last part is the
// path to test.
#include "Extensions.h"
#include "FileDialogs.h"
#include "FuzzCheck.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace velarion;

std::string AsciiUpper(std::string_view s) {
    std::string upper(s);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> extensions;
    for (std::size_t cut; (cut = input.find('\x01')) != std::string_view::npos;) {
        extensions.emplace_back(input.substr(0, cut));
        input.remove_prefix(cut + 1);
    }
    const std::string_view path = input;

    const std::string_view extension = PathExtension(path);
    FUZZ_CHECK(path.ends_with(extension));
    FUZZ_CHECK(extension.find('/') == std::string_view::npos);
    FUZZ_CHECK(extension.empty() ||
               (extension[0] == '.' && extension.find('.', 1) == std::string_view::npos));

    const int type = ExtensionTest(extensions, path);
    FUZZ_CHECK(type == kUnsupportedFile || type == kMediaFile || type == kListFile);
    // Letter case of the path never matters.
    FUZZ_CHECK(ExtensionTest(extensions, AsciiUpper(path)) == type);
    bool registered = false;
    for (const std::string& e : extensions) {
        registered = registered || AsciiUpper(e) == AsciiUpper(extension);
    }
    FUZZ_CHECK(registered == (type != kUnsupportedFile));

    const std::string filter = BuildOpenFilter(extensions);
    if (extensions.empty()) {
        FUZZ_CHECK(filter.empty());
        FUZZ_CHECK(QtNameFilter(filter).isEmpty());
        return 0;
    }
    std::string patterns;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        patterns += (i == 0 ? "" : ";*") + extensions[i];
    }
    FUZZ_CHECK(filter == "マルチメディアファイル(" + patterns + ")|*" + patterns);

    const QString qtFilter = QtNameFilter(filter);
    bool plain = true;
    QStringList qtPatterns;
    for (const std::string& e : extensions) {
        plain = plain && !e.empty() && e.find_first_of("|;") == std::string::npos;
        qtPatterns << QStringLiteral("*") + QString::fromUtf8(e.data(), std::ssize(e));
    }
    // Names without the filter's separators come back as one entry whose
    // patterns are the names, in order.
    if (plain) {
        FUZZ_CHECK(qtFilter.endsWith(QStringLiteral(" (") + qtPatterns.join(QLatin1Char(' ')) +
                                     QLatin1Char(')')));
    }
    return 0;
}
