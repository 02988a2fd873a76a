// The shell's own load of fontconfig's settings gives every match that fontconfig's own load gives,
// the user's hinting, antialiasing and substitutions included.
#include "app/FontConfiguration.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The user's settings, where fontconfig reads them: every font unhinted in the strongest style,
// not antialiased, with blue-green-red subpixels, and a made-up family that stands for a serif
// face.
constexpr const char *userSettings = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
    <edit name="rgba" mode="assign"><const>bgr</const></edit>
  </match>
  <alias binding="strong">
    <family>Keldmark Test Face</family>
    <prefer><family>DejaVu Serif</family></prefer>
  </alias>
</fontconfig>
)";

class FontConfiguration : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = std::filesystem::temp_directory_path()
                / ("font-configuration-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home / "fontconfig");
        std::ofstream(home / "fontconfig" / "fonts.conf") << userSettings;
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        unsetenv("FONTCONFIG_FILE");
        unsetenv("FONTCONFIG_PATH");
        unsetenv("FONTCONFIG_SYSROOT");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(home); }

    static inline std::filesystem::path home;
};

struct Match
{
    std::string family;
    std::string file;
    int antialias = -1;
    int hinting = -1;
    int hintstyle = -1;
    int autohint = -1;
    int rgba = -1;
    int lcdfilter = -1;
    int embeddedBitmap = -1;
    bool operator==(const Match &) const = default;
};

void PrintTo(const Match &match, std::ostream *out)
{
    *out << match.family << " (" << match.file << ") antialias " << match.antialias << " hinting "
         << match.hinting << " hintstyle " << match.hintstyle << " autohint " << match.autohint
         << " rgba " << match.rgba << " lcdfilter " << match.lcdfilter << " embeddedbitmap "
         << match.embeddedBitmap;
}

// What Qt asks of fontconfig for a family at a size: the font it is given and how to render it.
Match matchIn(FcConfig *config, const char *family, double pixelSize)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *font = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    Match match;
    if (!font)
        return match;
    FcChar8 *text = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &text) == FcResultMatch)
        match.family = reinterpret_cast<const char *>(text);
    if (FcPatternGetString(font, FC_FILE, 0, &text) == FcResultMatch)
        match.file = reinterpret_cast<const char *>(text);
    FcBool flag = FcFalse;
    if (FcPatternGetBool(font, FC_ANTIALIAS, 0, &flag) == FcResultMatch)
        match.antialias = flag;
    if (FcPatternGetBool(font, FC_HINTING, 0, &flag) == FcResultMatch)
        match.hinting = flag;
    if (FcPatternGetBool(font, FC_AUTOHINT, 0, &flag) == FcResultMatch)
        match.autohint = flag;
    if (FcPatternGetBool(font, FC_EMBEDDED_BITMAP, 0, &flag) == FcResultMatch)
        match.embeddedBitmap = flag;
    FcPatternGetInteger(font, FC_HINT_STYLE, 0, &match.hintstyle);
    FcPatternGetInteger(font, FC_RGBA, 0, &match.rgba);
    FcPatternGetInteger(font, FC_LCD_FILTER, 0, &match.lcdfilter);
    FcPatternDestroy(font);
    return match;
}

// Generic families, a metric alias, the window's face at its sizes, the user's made-up family and
// one that nothing names.
constexpr struct
{
    const char *family;
    double pixelSize;
} requests[] = {
        {"sans-serif", 11},
        {"serif", 11},
        {"monospace", 13},
        {"Helvetica", 11},
        {"Arial", 20},
        {"Liberation Sans", 11},
        {"Liberation Sans", 20},
        {"Keldmark Test Face", 11},
        {"No Such Family At All", 11},
};

TEST_F(FontConfiguration, MatchesAsFontconfigsOwnLoadWithTheUsersSettings)
{
    FcConfig *own = loadFontConfiguration();
    ASSERT_NE(own, nullptr);
    FcConfig *fontconfigs = FcInitLoadConfigAndFonts();
    ASSERT_NE(fontconfigs, nullptr);
    for (const auto &request : requests) {
        SCOPED_TRACE(std::string(request.family) + " at " + std::to_string(request.pixelSize));
        const Match ours = matchIn(own, request.family, request.pixelSize);
        EXPECT_FALSE(ours.file.empty());
        EXPECT_EQ(ours, matchIn(fontconfigs, request.family, request.pixelSize));
        // The user's file is in force, not only the same in both.
        EXPECT_EQ(ours.antialias, FcFalse);
        EXPECT_EQ(ours.hintstyle, FC_HINT_FULL);
        EXPECT_EQ(ours.rgba, FC_RGBA_BGR);
    }
    EXPECT_EQ(matchIn(own, "Keldmark Test Face", 11).family, "DejaVu Serif");
    FcConfigDestroy(fontconfigs);
    FcConfigDestroy(own);
}

TEST_F(FontConfiguration, BecomesTheCurrentConfiguration)
{
    useFontConfiguration();
    // The current one, as Qt gets it (a null configuration is the current one).
    EXPECT_EQ(matchIn(nullptr, "Keldmark Test Face", 20).family, "DejaVu Serif");
    EXPECT_EQ(matchIn(nullptr, "sans-serif", 11).antialias, FcFalse);
}

TEST_F(FontConfiguration, LeavesFontconfigToItsOwnFallbackWithoutAFileToRead)
{
    const auto missing = home / "no-such-fonts.conf";
    setenv("FONTCONFIG_FILE", missing.c_str(), 1);
    EXPECT_EQ(loadFontConfiguration(), nullptr);
    unsetenv("FONTCONFIG_FILE");
}

} // namespace
