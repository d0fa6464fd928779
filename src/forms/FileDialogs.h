#pragma once
// The file dialogs of the program, with the filter strings it keeps in the
// form "Description|*.a;*.b" converted to Qt's syntax only here. They do not
// keep the current directory: it is left at the folder of the chosen file,
// which relative playlist entries resolve against from then on.

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace velarion {

// "Desc(.a;*.b)|*.a;*.b" becomes "Desc(.a;*.b) (*.a *.b)": the description
// stays as it is and Qt's pattern list follows it. Several entries are joined
// by ";;"; an empty filter stays empty.
QString QtNameFilter(const std::string& filter);

// The open dialog "ファイルを開く": several existing files; none when cancelled.
std::vector<std::string> ChooseFilesToOpen(QWidget* parent, const std::string& openFilter);

// The playlist's save dialog "プレイリスト保存": asks before replacing a file
// and appends ".m3u" to a name without an extension; "" when cancelled.
std::string ChoosePlaylistToSave(QWidget* parent);

// The save dialog "計測結果を保存": CSV, or JSON by its filter or its name's
// extension; asks before replacing a file. "" when cancelled.
std::string ChooseMetricsToSave(QWidget* parent);

// The folder dialog "スナップショットの保存先", starting at current; "" when cancelled.
QString ChooseSnapshotFolder(QWidget* parent, const QString& current);

// Where snapshots go unless a folder is chosen: Velarion in the user's pictures.
QString DefaultSnapshotFolder();

} // namespace velarion
