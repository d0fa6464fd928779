/*
 * Loads Qt's Japanese catalogue and installs it on the application, which owns the translator as
 * its parent.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velarion {

bool InstallQtTranslations(QCoreApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The language is fixed, whatever the user's locale: every caption is Japanese.
    auto* translator = new QTranslator(&app);
    // The locale is tried from the most specific name down, qtbase_ja_JP before qtbase_ja, so the
    // plain Japanese file is found.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        // Deleting it also detaches it from the application.
        delete translator;
        qWarning("velarion: Qt's Japanese texts (qtbase_ja.qm) are not in %s; install "
                 "qt6-translations-l10n",
                 qUtf8Printable(folder));
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace velarion
