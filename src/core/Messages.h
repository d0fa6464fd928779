#pragma once
// The messages the user sees, caption "Error", in UTF-8.

namespace velarion::msg {

inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kFileMissing =
    "指定されたファイルは存在しませんので、\n登録をスキップします。";
inline constexpr const char* kTypeUnsupported =
    "指定されたファイルのファイルタイプはサポートしていません。";
inline constexpr const char* kSaveEntryMissing =
    "プレイリストの中に現在存在しないファイルが確認されたので、\n該当ファイルをプレイリストから消去"
    "します。";
inline constexpr const char* kSaveWriteFailed = "ファイル保存時にエラーが発生しました。";

} // namespace velarion::msg
