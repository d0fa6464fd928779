#pragma once
// The extensions of the files the player engine plays, with their dots, in a
// fixed order: the list the extension test and the open filter run on.

#include <string>
#include <vector>

namespace velarion {

const std::vector<std::string>& ExtensionList();

} // namespace velarion
