#pragma once
// The engine module (velarion-engine.so), loaded once per process and kept:
// what it makes runs its code until the program ends.

#include <string>

namespace velarion {

// The address of one of the module's entry points; null when the module
// cannot be loaded (said once in the log) or lacks it. Any thread; binding
// the module's libraries takes a second or more, and a second caller waits
// for the first.
void* engineModuleSymbol(const std::string& modulePath, const char* symbol);

} // namespace velarion
