#include "app/FontConfiguration.h"

#ifdef KRC_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <cstdlib>

FcConfig *loadFontConfiguration()
{
    if (std::getenv("FONTCONFIG_SYSROOT"))
        return nullptr;
    FcConfig *config = FcConfigCreate();
    if (!config)
        return nullptr;
    // A null name is the file fontconfig itself starts from (FONTCONFIG_FILE, or its fonts.conf).
    // Not complaining: fontconfig says so itself when it loads its own.
    bool usable = FcConfigParseAndLoad(config, nullptr, FcFalse);
    if (usable) {
        // Without a cache folder fontconfig adds its own defaults; it is left to do that itself.
        FcStrList *cacheDirs = FcConfigGetCacheDirs(config);
        usable = cacheDirs && FcStrListNext(cacheDirs);
        if (cacheDirs)
            FcStrListDone(cacheDirs);
    }
    if (!usable || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

void useFontConfiguration()
{
    if (FcConfig *config = loadFontConfiguration()) {
        // Fontconfig takes a reference of its own.
        FcConfigSetCurrent(config);
        FcConfigDestroy(config);
    }
}
#else
_FcConfig *loadFontConfiguration()
{
    return nullptr;
}

void useFontConfiguration() { }
#endif
