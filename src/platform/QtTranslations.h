#pragma once
// Qt's own texts (standard buttons, file dialogs, edit menus) in Japanese,
// like the rest of the user interface.

class QCoreApplication;

namespace velarion {

// Installs Qt's Japanese translation from Qt's translations folder (Debian:
// qt6-translations-l10n). False, with a warning on standard error, when it
// is not there: Qt's texts then stay English.
bool InstallQtTranslations(QCoreApplication& app);

} // namespace velarion
