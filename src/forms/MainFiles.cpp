// Opening, closing and dropping files.

#include "MainUnit.h"

namespace velarion {

void TfrmMain::mnuFileOpenClick(QObject*) {}

void TfrmMain::mnuFileCloseClick(QObject*) {}

void TfrmMain::OnWMDropFiles(const TDropFiles&) {}

} // namespace velarion
