/*
 * Brings a menu's resource file into a shared cache and takes it out again. load() first releases
 * what an earlier load() holds, then freezes, suspends and reads; release() also runs from the
 * destructor, so the cache is resumed even if nobody calls it.
 */
#include "main/minigames/MenuCacheFile.h"

#include "elem/mud/resource/ResourceFile.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "main/menu/MenuTask.h"

namespace game {

namespace {

void installLoadingFrame(bool on) {
    const MenuLevelHooks& hooks = menuLevelHooks();
    mud::registerSynchronousLoadingCallback(on ? hooks.loadingProgress : nullptr);
}

}  // namespace

void MenuCacheFile::load(const char* name) {
    release();
    m_name = name != nullptr ? name : "";
    const MenuLevelHooks& hooks = menuLevelHooks();
    // Records whether the freeze was granted, so release() lifts only a freeze this load obtained.
    m_froze = hooks.setFreezeFrame != nullptr && hooks.setFreezeFrame(true);
    tandrel::suspendCache(kCache);
    installLoadingFrame(true);
    tandrel::loadResFile(m_name.c_str(), kCache, kLoadFlags);
    installLoadingFrame(false);
    m_loaded = true;
}

void MenuCacheFile::release() {
    if (!m_loaded) return;
    m_loaded = false;
    installLoadingFrame(true);
    const MenuLevelHooks& hooks = menuLevelHooks();
    if (m_froze && hooks.setFreezeFrame != nullptr) hooks.setFreezeFrame(false);
    m_froze = false;
    tandrel::unloadResFile(m_name.c_str());
    tandrel::resumeCache(kCache);
    installLoadingFrame(false);
}

}  // namespace game
