// Fonts through fontconfig (matching) and FreeType (metrics and outlines).
// Outlines are read unhinted in font units and scaled here, so any pixel size
// works and the figures follow the font's own tables the way GDI reads them.
#include "platform/gdi/font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>

namespace {

// Tried only after both fontconfig lookups in FontEngineCreate have given no usable face, so it
// also serves when no fontconfig setup could be loaded.
constexpr const char* kLastResortFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kDefaultEmPixels = 16;
constexpr int64_t kMaxEmPixels = 100000;  // far beyond any page; keeps every figure inside 32 bits
// A point 1000 units above the baseline moves 212.6 units to the right; points below the baseline
// move left.
constexpr double kItalicShear = 0.2126;   // tan 12 degrees
constexpr int kWeightBold = 600;

// One loaded font file; an FT_Face is not safe for concurrent glyph loads.
struct CachedFace {
    FT_Face face = nullptr;
    // Held while glyphs are loaded, because each load overwrites the face's single glyph slot.
    // Fonts of different sizes on the same file share this lock.
    std::mutex lock;
    std::string family;
    bool bold = false;    // the file itself is bold
    bool italic = false;  // the file itself is italic or oblique
};

struct Engine {
    FT_Library library = nullptr;
    FcConfig* config = nullptr;  // our own, so no lazily made current one
    std::mutex lock;  // the library, fontconfig and the cache
    // Owns the faces. Entries are not removed, so the bare pointers in matches and in each
    // FontFace stay good while the process runs.
    std::map<std::string, std::unique_ptr<CachedFace>> cache;  // by file and index
    // Several keys may lead to one face, since different names can match the same file and
    // fallback results are stored here too.
    std::map<std::string, CachedFace*> matches;  // by family and style asked for
};

std::once_flag g_once;
Engine* g_engine = nullptr;

Engine* GetEngine() {
    // Threads that arrive during the first call wait until it ends, so g_engine is set before
    // anyone reads it. A failed FreeType start is remembered and not tried again.
    std::call_once(g_once, [] {
        static Engine engine;
        if (FT_Init_FreeType(&engine.library) != 0) engine.library = nullptr;
        // This may be null; MatchFile then finds nothing and the last resort file is used.
        engine.config = FcInitLoadConfigAndFonts();
        g_engine = &engine;
    });
    return g_engine->library ? g_engine : nullptr;
}

// Leaves bytes above 127 alone, so UTF-8 sequences pass through whole, and does not depend on the
// locale.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The face name as written: at most 32 bytes, perhaps unterminated, perhaps
// quoted; trimmed and unquoted, ISO-8859-1 turned into UTF-8 for fontconfig.
std::string CleanFaceName(const LOGFONTA& font) {
    // The length is counted by hand because a name filling all 32 bytes has no terminator to stop
    // strlen.
    size_t length = 0;
    while (length < static_cast<size_t>(LF_FACESIZE) && font.lfFaceName[length] != '\0') ++length;
    std::string name(font.lfFaceName, length);
    auto blankOrQuote = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\''; };
    while (!name.empty() && blankOrQuote(name.front())) name.erase(name.begin());
    while (!name.empty() && blankOrQuote(name.back())) name.pop_back();
    std::string utf8;
    // The loop variable must be unsigned: as a signed char, byte 0xE9 would be negative and pass
    // the ASCII test.
    for (unsigned char c : name) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // Two bytes are enough for any value up to 0xFF: 0xE9 becomes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// Names must be written in lower case, because FamilyFor compares them with the folded face name.
struct Alias {
    const char* name;
    const char* family;
};

// Windows core faces and generic names; the rest go to fontconfig as written.
constexpr Alias kAliases[] = {
    {"arial", "Liberation Sans"},           {"helvetica", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},   {"tahoma", "Liberation Sans"},
    {"verdana", "DejaVu Sans"},             {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},          {"ms serif", "Liberation Serif"},
    {"courier new", "Liberation Mono"},     {"courier", "Liberation Mono"},
    {"sans-serif", "sans-serif"},           {"sansserif", "sans-serif"},
    {"sans serif", "sans-serif"},           {"sans", "sans-serif"},
    {"swiss", "sans-serif"},                {"serif", "serif"},
    {"roman", "serif"},                     {"monospace", "monospace"},
    {"monospaced", "monospace"},            {"mono", "monospace"},
    {"modern", "monospace"},
};

std::string FamilyFor(const LOGFONTA& font) {
    std::string name = CleanFaceName(font);
    std::string folded;
    for (char c : name) folded += FoldAscii(c);
    // The whole name must match, so "Arial" becomes Liberation Sans while "Arial Black" goes on to
    // fontconfig in its own spelling.
    for (const Alias& alias : kAliases)
        if (folded == alias.name) return alias.family;
    if (!name.empty()) return name;
    // No name: the pitch and family byte chooses a generic face.
    const int family = font.lfPitchAndFamily & 0xF0;
    // Roman is tested before the pitch, so 0x11 (roman, fixed pitch) gives serif, while 0x21
    // (swiss, fixed pitch) gives monospace.
    if (family == 0x10) return "serif";
    if (family == 0x30 || (font.lfPitchAndFamily & 0x03) == 1) return "monospace";
    return "sans-serif";
}

// The file fontconfig picks for the family, weight and slant; empty when none.
std::string MatchFile(Engine* engine, const std::string& family, bool bold, bool italic, int* index) {
    *index = 0;
    if (!engine->config) return {};
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The configuration's rules come first, then defaults for whatever is still unset; FcFontMatch
    // expects both steps to have been done.
    FcConfigSubstitute(engine->config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The match is the nearest font, not an exact one: an unknown family usually yields some
    // substitute, and asking for scalable does not guarantee it. Hence the check below.
    FcPattern* match = FcFontMatch(engine->config, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        FcBool scalable = FcFalse;
        // A font that does not say whether it is scalable is accepted here, as OpenFace tests the
        // file itself.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path &&
            (FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable)) {
            // The path belongs to the match pattern, so it is copied before that pattern is
            // destroyed.
            file = reinterpret_cast<const char*>(path);
            int i = 0;
            // Tells apart the fonts inside one collection file; a missing or negative index leaves
            // 0.
            if (FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch && i >= 0) *index = i;
        }
        FcPatternDestroy(match);
    }
    return file;
}

// Opens a file once for the process; caller holds the engine lock.
CachedFace* OpenFace(Engine* engine, const std::string& file, int index) {
    if (file.empty()) return nullptr;
    // The index is part of the key because one collection file can hold several faces.
    const std::string key = file + '#' + std::to_string(index);
    auto found = engine->cache.find(key);
    if (found != engine->cache.end()) return found->second.get();
    FT_Face face = nullptr;
    if (FT_New_Face(engine->library, file.c_str(), index, &face) != 0) return nullptr;
    // Later code needs all three: outlines to scale, a nonzero em to divide by, and a Unicode map
    // to look characters up in.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto cached = std::make_unique<CachedFace>();
    cached->face = face;
    cached->family = face->family_name ? face->family_name : "";
    // The style flags tell FontEngineCreate what the file already provides, so that bold or italic
    // is simulated only where it is lacking.
    cached->bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    cached->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    // Taken before the move, which leaves the unique_ptr empty.
    CachedFace* result = cached.get();
    engine->cache.emplace(key, std::move(cached));
    return result;
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3; values outside 32 bits stop at
// the nearest limit.
LONG RoundToLong(double value) {
    // Only NaN differs from itself; it must be caught here because both range tests below would
    // let it through.
    if (!(value == value)) return 0;
    if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<LONG>(std::lround(value));
}

LONG SaturateLong(int64_t value) {
    return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// One sized and styled use of a shared face. It borrows the CachedFace, and after creation only
// advances changes.
struct FontFace {
    CachedFace* cached;
    LOGFONTA font;
    double scale;    // pixels per font unit
    double xScale;   // horizontal stretch from lfWidth
    double emboldenUnits;  // 0 unless bold is simulated
    bool shear;      // italic simulated
    double cosEsc, sinEsc;
    TEXTMETRICA metrics;
    mutable int32_t advances[256];  // whole pixels per byte, -1 until measured; face lock held
    // Underline and strike-out bars in font units (position of the top edge, y up).
    double underlineTop, underlineSize, strikeTop, strikeSize;
};

namespace {

// cellPixels: the cell height asked for, or 0 when the em height was.
void FillMetrics(FontFace* f, int64_t emPixels, int64_t cellPixels, int winAscent, int winDescent) {
    FT_Face face = f->cached->face;
    // Either table may be absent, in which case the pointer is null and the figures below fall
    // back or stay zero.
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    TEXTMETRICA& tm = f->metrics;
    std::memset(&tm, 0, sizeof(tm));
    tm.tmAscent = RoundToLong(winAscent * f->scale);
    tm.tmDescent = RoundToLong(winDescent * f->scale);
    // A cell height asked for is kept exactly; rounding goes into the descent.
    if (cellPixels > 0) tm.tmDescent = std::max<LONG>(0, SaturateLong(cellPixels - tm.tmAscent));
    // With 1536 units above and 512 below the baseline and a cell of 22, the ascent is 16.5,
    // rounded to 17. The descent of 5.5 would round to 6 and make 23; taking 22 - 17 = 5 keeps the
    // cell at 22.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The part of the cell beyond the em: a cell of 19 with an em of 16 gives 3. A cell smaller
    // than the em gives 0.
    tm.tmInternalLeading = std::max<LONG>(0, SaturateLong(tm.tmHeight - emPixels));
    if (hhea) {
        // The descender is negative below the baseline, so subtracting it adds its depth.
        const int64_t hheaHeight = static_cast<int64_t>(hhea->Ascender) - hhea->Descender;
        // The line gap counts only as far as the Windows cell has not already used it up: a gap of
        // 200 with a cell of 2400 against an hhea height of 2300 leaves 100 units.
        const int64_t gap = hhea->Line_Gap - ((static_cast<int64_t>(winAscent) + winDescent) - hheaHeight);
        tm.tmExternalLeading = gap > 0 ? RoundToLong(gap * f->scale) : 0;
    }
    double average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : face->units_per_EM / 2.0;
    tm.tmAveCharWidth = RoundToLong(average * f->scale * f->xScale);
    tm.tmMaxCharWidth = RoundToLong((face->max_advance_width + f->emboldenUnits) * f->scale * f->xScale);
    // Reports the weight asked for, not the file's own, with 400 standing in for zero or less.
    tm.tmWeight = f->font.lfWeight > 0 ? std::clamp<LONG>(f->font.lfWeight, 1, 1000) : 400;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 30;
    tm.tmLastChar = 255;
    tm.tmDefaultChar = 31;
    tm.tmBreakChar = 32;
    tm.tmItalic = f->font.lfItalic ? 255 : 0;
    tm.tmUnderlined = f->font.lfUnderline ? 255 : 0;
    tm.tmStruckOut = f->font.lfStrikeOut ? 255 : 0;
    // The low bit set means variable pitch; TrueType outlines also set 2 and 4.
    BYTE pitch = 0x06 | (FT_IS_FIXED_WIDTH(face) ? 0 : 0x01);
    // Fixed width decides first. Otherwise the high byte of sFamilyClass does: 0x0805 gives 8,
    // outside 1 to 7, and stays swiss. A variable-pitch swiss face thus reports 0x27 and a fixed
    // one 0x36.
    BYTE family = 0x20;  // swiss
    if (FT_IS_FIXED_WIDTH(face)) family = 0x30;
    else if (os2 && ((os2->sFamilyClass >> 8) >= 1 && (os2->sFamilyClass >> 8) <= 7)) family = 0x10;
    tm.tmPitchAndFamily = pitch | family;
    tm.tmCharSet = 0;
}

}  // namespace

// The caller owns the result and frees it with FontEngineDestroy. Null means that FreeType did not
// start, no face could be opened, or memory ran out.
FontFace* FontEngineCreate(const LOGFONTA& font) {
    Engine* engine = GetEngine();
    if (!engine) return nullptr;
    const bool wantBold = font.lfWeight >= kWeightBold;
    const bool wantItalic = font.lfItalic != 0;
    const std::string family = FamilyFor(font);

    CachedFace* cached = nullptr;
    {
        // Covers the match table, the fontconfig calls and OpenFace together, so two threads
        // cannot open the same file twice.
        std::lock_guard<std::mutex> lock(engine->lock);
        // Matching is slow next to sizing, and texts ask for the same faces again and again.
        const std::string key = family + (wantBold ? "|b" : "|") + (wantItalic ? "i" : "");
        auto known = engine->matches.find(key);
        if (known != engine->matches.end()) cached = known->second;
        int index = 0;
        std::string file;
        if (!cached) {
            file = MatchFile(engine, family, wantBold, wantItalic, &index);
            cached = OpenFace(engine, file, index);
        }
        // Fall back to a plain sans face, then to the file we know is there.
        if (!cached) {
            file = MatchFile(engine, "DejaVu Sans", wantBold, wantItalic, &index);
            cached = OpenFace(engine, file, index);
        }
        if (!cached) cached = OpenFace(engine, kLastResortFile, 0);
        // A fallback is stored under the family asked for, so an unusable name is searched for
        // only once. For a key already known, emplace changes nothing.
        if (cached) engine->matches.emplace(key, cached);
    }
    if (!cached) return nullptr;

    FontFace* f = new (std::nothrow) FontFace{};
    if (!f) return nullptr;
    f->cached = cached;
    f->font = font;
    FT_Face face = cached->face;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The Windows figures are used as a pair or not at all, so ascent and descent come from the
    // same source.
    int winAscent = os2 && (os2->usWinAscent + os2->usWinDescent) > 0 ? os2->usWinAscent : face->ascender;
    int winDescent = os2 && (os2->usWinAscent + os2->usWinDescent) > 0 ? os2->usWinDescent : -face->descender;
    if (winAscent + winDescent <= 0) {
        // Neither source gave a usable height: an em of 1000 is split into 800 and 200. The sum is
        // then positive, as the divisions below require.
        winAscent = face->units_per_EM * 4 / 5;
        winDescent = face->units_per_EM - winAscent;
    }
    const int upem = face->units_per_EM;

    // Negative heights are the em height, positive ones the cell height.
    int64_t emPixels = kDefaultEmPixels;
    // Widened to 64 bits so that negating the smallest LONG cannot overflow.
    const int64_t height = font.lfHeight;
    if (height < 0) emPixels = -height;
    else if (height > 0) emPixels = std::llround(static_cast<double>(height) * upem / (winAscent + winDescent));
    // With an em of 2048 units and a cell of 2288, height -20 gives an em of 20 pixels; height 20
    // gives 17.9, rounded to 18, and height 0 keeps the default of 16.
    emPixels = std::clamp<int64_t>(emPixels, 1, kMaxEmPixels);
    if (height > 0) {
        // Keep the cell exactly as asked: scale from the cell, not the rounded em.
        f->scale = static_cast<double>(std::min<int64_t>(height, kMaxEmPixels)) / (winAscent + winDescent);
    } else {
        f->scale = static_cast<double>(emPixels) / upem;
    }

    // Simulated bold adds 1/24 of the em, about 85 units for an em of 2048.
    f->emboldenUnits = (wantBold && !cached->bold) ? upem / 24.0 : 0.0;
    f->shear = wantItalic && !cached->italic;
    f->xScale = 1.0;
    if (font.lfWidth != 0) {
        // lfWidth asks for an average character width in pixels, its sign ignored: where the
        // natural average is 8, a width of 4 gives a stretch of 0.5.
        const double average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2.0;
        const double natural = average * f->scale;
        const double wanted = std::fabs(static_cast<double>(font.lfWidth));
        if (natural > 0) f->xScale = std::clamp(wanted / natural, 1.0 / 1024, 1024.0);
    }
    // Escapement is in tenths of a degree, so 900 is a quarter turn; the remainder keeps its sign.
    const double radians = (font.lfEscapement % 3600) * M_PI / 1800.0;
    f->cosEsc = std::cos(radians);
    f->sinEsc = std::sin(radians);

    const TT_Postscript* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    // The quotient 1 / scale is one pixel in font units, 100 at a scale of 0.01, so a bar stays at
    // least a pixel thick at small sizes.
    f->underlineSize = std::max<double>(post && post->underlineThickness > 0 ? post->underlineThickness : upem / 20.0,
                                        1.0 / f->scale);
    f->underlineTop = post ? post->underlinePosition : -upem / 10.0;  // the bar's top edge
    // Falls back on the underline's thickness, which must therefore be set first.
    f->strikeSize = std::max<double>(os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : f->underlineSize,
                                     1.0 / f->scale);
    f->strikeTop = os2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : upem / 4.0;

    // Reads the scale, the stretch, the emboldening and the copied font, so it has to run after
    // they are set.
    FillMetrics(f, emPixels, height > 0 ? std::min<int64_t>(height, kMaxEmPixels) : 0, winAscent, winDescent);
    // The zeros from value initialisation would pass for measured widths.
    std::fill(std::begin(f->advances), std::end(f->advances), -1);
    return f;
}

// The CachedFace stays open for other fonts; a null pointer is harmless.
void FontEngineDestroy(FontFace* face) { delete face; }

// Copies figures worked out at creation, so it needs no lock; a null face gives all zeros.
void FontEngineMetrics(const FontFace* face, TEXTMETRICA* metrics) {
    if (!metrics) return;
    if (!face) {
        std::memset(metrics, 0, sizeof(*metrics));
        return;
    }
    *metrics = face->metrics;
}

namespace {

// Glyph index of a single-byte character: bytes above 127 are ISO-8859-1.
FT_UInt GlyphOf(FT_Face face, char c) { return FT_Get_Char_Index(face, static_cast<unsigned char>(c)); }

// Advance of one glyph in whole pixels, as GDI lays text out; lock held.
int64_t AdvancePixels(const FontFace* f, FT_UInt glyph) {
    FT_Face face = f->cached->face;
    // Leaves the glyph in the face's slot in font units, where FontEngineOutline picks it up. A
    // glyph that fails to load has no width.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return 0;
    // Simulated bold widens the step as well as the strokes. An advance of 1139 units at 16 / 2048
    // gives 8.9, so 9 pixels.
    const double pixels = (face->glyph->advance.x + f->emboldenUnits) * f->scale * f->xScale;
    // The upper limit keeps the value within the int32_t entries of advances; a negative advance
    // counts as 0.
    return std::clamp<int64_t>(std::llround(pixels), 0, int64_t{1} << 30);
}

// Measures a byte's glyph on first use and remembers it. The caller holds the face lock, for both
// the glyph load and the write.
int64_t CharAdvance(const FontFace* f, char c) {
    int32_t& known = f->advances[static_cast<unsigned char>(c)];
    if (known < 0) known = static_cast<int32_t>(AdvancePixels(f, GlyphOf(f->cached->face, c)));
    return known;
}

// The extra follows every character, the last included: three characters of 9 pixels with an extra
// of 2 make 33. FontEngineOutline moves its pen by the same sums.
int64_t RunWidth(const FontFace* f, const char* text, int count, int charExtra) {
    int64_t width = 0;
    for (int i = 0; i < count; ++i) width += CharAdvance(f, text[i]) + charExtra;
    return width;
}

// Collects a glyph's contours in font units.
struct Collector {
    std::vector<FontPathPoint>* out;
    const FontFace* f;
    double penX;      // pixels along the baseline
    double shiftV;    // pixels, alignment offset across the baseline
    double originX, originY;
    // The contour's latest point in font units, before shear and scaling, which ConicTo needs as
    // the start of its curve.
    FT_Vector last;
    // Index in out of the current figure's first point; an index stays valid when the vector
    // grows.
    size_t figureStart;
    bool open;

    // The slant is applied in font units before scaling, and lfWidth stretches only the direction
    // along the baseline.
    void Put(double ux, double uy, BYTE type) {
        double u = penX + (ux + (f->shear ? uy * kItalicShear : 0)) * f->scale * f->xScale;
        double v = uy * f->scale + shiftV;
        PutLocal(u, v, type);
    }
    void PutLocal(double u, double v, BYTE type) {
        // Baseline direction (cos, -sin) and up (-sin, -cos) on a y-down device.
        const double x = originX + u * f->cosEsc - v * f->sinEsc;
        // At an escapement of 900 the cosine is 0 and the sine 1, so 10 pixels along the baseline
        // lower y by 10 and the text runs upwards.
        const double y = originY - u * f->sinEsc - v * f->cosEsc;
        out->push_back(FontPathPoint{x, y, type});
    }
};

void CloseFigure(std::vector<FontPathPoint>* out, size_t figureStart) {
    if (out->size() > figureStart + 1) out->back().type |= PT_CLOSEFIGURE;
    else out->resize(figureStart);  // a lone move draws nothing
}

// FreeType does not announce the end of a contour, so each move closes the figure before it, and
// FontEngineOutline closes the last one. Returning 0 lets the decomposition go on.
int MoveTo(const FT_Vector* to, void* user) {
    auto* c = static_cast<Collector*>(user);
    if (c->open) CloseFigure(c->out, c->figureStart);
    c->figureStart = c->out->size();
    c->open = true;
    c->Put(to->x, to->y, PT_MOVETO);
    c->last = *to;
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto* c = static_cast<Collector*>(user);
    c->Put(to->x, to->y, PT_LINETO);
    c->last = *to;
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* c = static_cast<Collector*>(user);
    // The cubic with the same curve: control points two thirds toward the conic's.
    const double x0 = c->last.x, y0 = c->last.y;
    // From (0,0) with control (30,60) to (60,0), the cubic's control points are (20,40) and
    // (40,40).
    c->Put(x0 + 2.0 / 3 * (control->x - x0), y0 + 2.0 / 3 * (control->y - y0), PT_BEZIERTO);
    c->Put(to->x + 2.0 / 3 * (control->x - to->x), to->y + 2.0 / 3 * (control->y - to->y), PT_BEZIERTO);
    c->Put(to->x, to->y, PT_BEZIERTO);
    c->last = *to;
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* c = static_cast<Collector*>(user);
    c->Put(c1->x, c1->y, PT_BEZIERTO);
    c->Put(c2->x, c2->y, PT_BEZIERTO);
    c->Put(to->x, to->y, PT_BEZIERTO);
    c->last = *to;
    return 0;
}

// A bar across the run, as a closed rectangle; top and size in font units.
void Bar(Collector* c, double width, double top, double size) {
    // The width is already in pixels, so the corners go through PutLocal, which adds no stretch or
    // slant but still turns the bar with the text.
    const double v0 = top * c->f->scale + c->shiftV, v1 = (top - size) * c->f->scale + c->shiftV;
    c->PutLocal(0, v0, PT_MOVETO);
    c->PutLocal(width, v0, PT_LINETO);
    c->PutLocal(width, v1, PT_LINETO);
    c->PutLocal(0, v1, PT_LINETO | PT_CLOSEFIGURE);
}

}  // namespace

SIZE FontEngineExtent(const FontFace* face, const char* text, int count, int charExtra) {
    SIZE size{0, 0};
    if (!face) return size;
    // Set before the text is looked at, so an empty run still has a line's height and zero width.
    size.cy = face->metrics.tmHeight;
    if (!text || count <= 0) return size;
    std::lock_guard<std::mutex> lock(face->cached->lock);
    size.cx = SaturateLong(RunWidth(face, text, count, charExtra));
    return size;
}

// Appends to out without clearing it. Empty text succeeds and adds nothing; when memory runs out
// the result is false and points already added may remain.
bool FontEngineOutline(const FontFace* face, const char* text, int count, int charExtra, double x, double y,
                       UINT align, std::vector<FontPathPoint>* out) {
    if (!face || !out) return false;
    if (!text || count <= 0) return true;
    std::lock_guard<std::mutex> lock(face->cached->lock);
    FT_Face ft = face->cached->face;
    try {
        // The whole run is measured before any point is made, because centred and right-aligned
        // text needs its width to place the first glyph.
        const double width = static_cast<double>(RunWidth(face, text, count, charExtra));
        Collector c{out, face, 0, 0, x, y, {0, 0}, 0, false};
        // TA_CENTER contains the bit of TA_RIGHT, so it is compared in full and tested first;
        // otherwise centred text would be taken for right-aligned.
        if ((align & TA_CENTER) == TA_CENTER) c.penX = -width / 2;
        else if (align & TA_RIGHT) c.penX = -width;
        // TA_BASELINE likewise contains TA_BOTTOM. Bottom alignment raises the baseline by the
        // descent, and top alignment lowers it by the ascent.
        if ((align & TA_BASELINE) == TA_BASELINE) c.shiftV = 0;
        else if (align & TA_BOTTOM) c.shiftV = face->metrics.tmDescent;
        else c.shiftV = -face->metrics.tmAscent;
        const double runStart = c.penX;

        FT_Outline_Funcs funcs{};
        funcs.move_to = MoveTo;
        funcs.line_to = LineTo;
        funcs.conic_to = ConicTo;
        funcs.cubic_to = CubicTo;
        for (int i = 0; i < count; ++i) {
            const FT_UInt glyph = GlyphOf(ft, text[i]);
            // CharAdvance will not do here: a remembered width loads nothing, and the slot would
            // still hold another glyph.
            const int64_t advance = AdvancePixels(face, glyph);  // loads the glyph
            // A space has no contours and only moves the pen.
            if (ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE && ft->glyph->outline.n_contours > 0) {
                FT_Outline* outline = &ft->glyph->outline;
                // The strength is in font units because the outline is unscaled. The next load
                // replaces the slot, so the thickening does not build up.
                if (face->emboldenUnits > 0) FT_Outline_Embolden(outline, std::lround(face->emboldenUnits));
                const size_t glyphStart = out->size();
                c.figureStart = glyphStart;
                c.open = false;
                // A glyph that fails halfway is taken out again, but its advance still counts and
                // the run continues.
                if (FT_Outline_Decompose(outline, &funcs, &c) != 0) out->resize(glyphStart);
                else if (c.open) CloseFigure(out, c.figureStart);
            }
            c.penX += static_cast<double>(advance + charExtra);
        }
        c.penX = runStart;
        if (face->font.lfUnderline) Bar(&c, width, face->underlineTop, face->underlineSize);
        if (face->font.lfStrikeOut) Bar(&c, width, face->strikeTop, face->strikeSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Gives the family of the file in use, which may differ from the name asked for. Long names are
// cut to size - 1 bytes: with size 8, "DejaVu Sans" becomes "DejaVu ".
bool FontEngineFaceName(const FontFace* face, char* buffer, int size) {
    if (!face || !buffer || size <= 0) return false;
    const std::string& name = face->cached->family;
    const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return true;
}

// Returns the callback's last value; a 0 from it stops the listing. The result is also 0 when
// there is nothing to list.
int FontEngineEnumFamilies(int (*callback)(const char* family, void* user), void* user) {
    Engine* engine = GetEngine();
    if (!engine || !callback) return 0;
    // A family appears once for each of its styles in fontconfig's list; the set removes the
    // repeats and sorts the names.
    std::set<std::string> families;
    {
        std::lock_guard<std::mutex> lock(engine->lock);
        if (!engine->config) return 0;
        // A pattern with nothing in it matches every font.
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, nullptr);
        FcFontSet* set = (pattern && objects) ? FcFontList(engine->config, pattern, objects) : nullptr;
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcBool scalable = FcFalse;
                FcChar8* family = nullptr;
                if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
                    continue;
                if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                    families.insert(reinterpret_cast<const char*>(family));
            }
            FcFontSetDestroy(set);
        }
        if (objects) FcObjectSetDestroy(objects);
        if (pattern) FcPatternDestroy(pattern);
    }
    int result = 0;
    // The engine lock is released by now, so the callback may itself create fonts without a
    // deadlock.
    for (const std::string& family : families) {
        result = callback(family.c_str(), user);
        if (result == 0) break;
    }
    return result;
}
