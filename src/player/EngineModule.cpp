/*
 * Looks up symbols in modules opened with dlopen, with one handle per path in a static map. The
 * lock is held through both loading and lookup.
 */
#include "EngineModule.h"

#include "PlayerLog.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace velarion {

void* engineModuleSymbol(const std::string& modulePath, const char* symbol) {
    static std::mutex mutex;
    static std::map<std::string, void*> loaded;
    const std::lock_guard lock(mutex);
    auto known = loaded.find(modulePath);
    if (known == loaded.end()) {
        void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
            qCWarning(lcPlayer, "cannot load the playback engine %s: %s", modulePath.c_str(),
                      dlerror());
        // A failed load is stored as null too, so later calls neither try again nor repeat the
        // warning.
        known = loaded.emplace(modulePath, module).first;
    }
    if (!known->second)
        return nullptr;
    void* address = dlsym(known->second, symbol);
    if (!address)
        qCWarning(lcPlayer, "the playback engine %s lacks %s", modulePath.c_str(), symbol);
    return address;
}

} // namespace velarion
