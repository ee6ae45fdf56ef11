/*
 * Fills the records of kerning, font-face and related source elements from XML attributes, and
 * gives back what those records own. A reader opens a frame over the record's area, sets targets
 * and defaults, then lets SvgFrameReadAttributes hand the attributes to a chain function. A chain
 * tries its steps in turn: a step answers 0 for a name that is not its own, 1 for a value taken,
 * and anything else as an error. Marks in the frame tell which attributes have been met, so they
 * are taken before a field is written. The release functions must cover the same owned texts.
 */
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "base/codes.h"
#include "svg/groups.h"
#include "svg/structured.h"
#include "svg/text/font_readers.h"

namespace {

// A frame serves a single element, so this enum and TextMark can both start at SVG_MARK_OWN
// without their marks meeting. MARK_K comes out as SVG_MARK_OWN + 4.
enum KernMark { MARK_U1 = SVG_MARK_OWN, MARK_G1, MARK_U2, MARK_G2, MARK_K };
enum TextMark { MARK_TEXT = SVG_MARK_OWN };

// The common opening of the eight: the id, and xml:base in version 1.1.
int TryIdAndBase(SvgFrame& f, const char* name, const char* value) {
    if (int r = SvgTryId(f, name, value)) return r;
    return SvgTryXml(f, name, value, false, false);
}

// ---- hkern, vkern ---------------------------------------------------------

int KernChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgKernData>(f.record);
    if (int r = TryIdAndBase(f, name, value)) return r;
    // The rows hold addresses inside the current record, which is why the table is built on each
    // call and is not a shared constant like kFaceRows.
    const struct {
        const char* name;
        int mark;
        char** target;
    } lists[] = {{"u1", MARK_U1, &a->u1}, {"g1", MARK_G1, &a->g1}, {"u2", MARK_U2, &a->u2}, {"g2", MARK_G2, &a->g2}};
    for (const auto& row : lists) {
        if (std::strcmp(name, row.name) != 0) continue;
        // Any answer but 1 goes back unchanged before the list is parsed, so the target keeps what
        // it had.
        const int result = f.Take(row.mark);
        return result == 1 ? SvgParseNameList(value, row.target) : result;
    }
    if (std::strcmp(name, "k") == 0) return SvgTryPlainNumber(f, MARK_K, value, &a->k);
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

// hkern and vkern share area, chain and rules; only the element type given to SvgFrameBegin
// differs.
int ReadKern(SvgReadContext* context, XmlElement* element, int type) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgKernData>(f, context, element, type);
    f.fields.xmlBase = &a->xmlBase;
    SvgFrameReadAttributes(f, KernChain);
    // k is required, and its absence outranks an error already held in f.result. An element with
    // only u1 and g2 gives SVG_ERR_MISSING_ATTRIBUTE.
    return f.Seen(MARK_K) ? f.result : SVG_ERR_MISSING_ATTRIBUTE;
}

// ---- font-face ------------------------------------------------------------

enum class FaceKind { Number, Text, NameList, Keyword, Length };

// One font-face attribute: how to parse it and where to put it. The offset counts bytes from the
// start of SvgFontFaceData, and SetFaceRow casts that address by kind alone, so kind must agree
// with the field's declared type; the compiler does not check this.
struct FaceRow {
    const char* name;
    FaceKind kind;
    size_t offset;
    bool exactCase;
};

// Both macros set exactCase to false, so STEMV matches stemv. Rows that need the exact spelling
// are written out in full.
#define FACE_NUMBER(n, field) {n, FaceKind::Number, offsetof(SvgFontFaceData, field), false}
#define FACE_TEXT(n, field) {n, FaceKind::Text, offsetof(SvgFontFaceData, field), false}

// Table order is the order the names are tried in.
const FaceRow kFaceRows[] = {
    FACE_TEXT("font-family", fontFamily),
    {"font-style", FaceKind::Keyword, offsetof(SvgFontFaceData, fontStyle), false},
    {"font-variant", FaceKind::Keyword, offsetof(SvgFontFaceData, fontVariant), false},
    {"font-weight", FaceKind::Keyword, offsetof(SvgFontFaceData, fontWeight), false},
    {"font-stretch", FaceKind::Keyword, offsetof(SvgFontFaceData, fontStretch), false},
    {"font-size", FaceKind::Length, offsetof(SvgFontFaceData, fontSize), false},
    {"unicode-range", FaceKind::NameList, offsetof(SvgFontFaceData, unicodeRange), true},
    FACE_NUMBER("units-per-em", unitsPerEm),
    {"panose-1", FaceKind::NameList, offsetof(SvgFontFaceData, panose1), true},
    FACE_NUMBER("stemv", stemv),
    FACE_NUMBER("stemh", stemh),
    FACE_NUMBER("slope", slope),
    FACE_NUMBER("cap-height", capHeight),
    FACE_NUMBER("x-height", xHeight),
    FACE_NUMBER("accent-height", accentHeight),
    FACE_NUMBER("ascent", ascent),
    FACE_NUMBER("descent", descent),
    FACE_TEXT("widths", widths),
    FACE_TEXT("bbox", bbox),
    FACE_NUMBER("ideographic", ideographic),
    FACE_NUMBER("alphabetic", alphabetic),
    FACE_NUMBER("mathematical", mathematical),
    FACE_NUMBER("hanging", hanging),
    FACE_NUMBER("v-ideographic", vIdeographic),
    FACE_NUMBER("v-alphabetic", vAlphabetic),
    FACE_NUMBER("v-mathematical", vMathematical),
    FACE_NUMBER("v-hanging", vHanging),
    FACE_NUMBER("underline-position", underlinePosition),
    FACE_NUMBER("underline-thickness", underlineThickness),
    FACE_NUMBER("strikethrough-position", strikethroughPosition),
    FACE_NUMBER("strikethrough-thickness", strikethroughThickness),
    FACE_NUMBER("overline-position", overlinePosition),
    FACE_NUMBER("overline-thickness", overlineThickness),
};

#undef FACE_NUMBER
#undef FACE_TEXT

// A row's mark is SVG_MARK_OWN plus its index: font-family has SVG_MARK_OWN, stemv at index 9 has
// SVG_MARK_OWN + 9. A new row therefore needs no enum entry, but it uses up one mark, and the
// assertion stops the build when the range runs out.
constexpr int kFaceRowCount = static_cast<int>(sizeof(kFaceRows) / sizeof(kFaceRows[0]));
static_assert(SVG_MARK_OWN + kFaceRowCount <= SVG_MARK_LIMIT, "font-face marks do not fit");

// The font keywords are read by the font group's own setters, through a
// scratch block, so that both share one keyword table.
int SetFontKeyword(SvgFrame& f, const char* name, const char* value, int* target) {
    // The block must be zeroed before use, since the setter and the free at the end both work on
    // its fields and a local starts with indeterminate contents.
    SvgPropertyBlock scratch;
    std::memset(static_cast<void*>(&scratch), 0, sizeof scratch);
    // Starts at 0 on each call, so it carries nothing from one attribute to the next. Repeats are
    // dealt with earlier, by the Take in SetFaceRow.
    int seen = 0;
    const int result = SvgSetFontAttribute(&scratch, name, value, f.Version(), &seen);
    // Only a successful parse is copied out; otherwise the target keeps its value. The comparisons
    // are exact because the caller passes the table's spelling, not the one in the XML. The last
    // branch stands for font-stretch, so a fifth Keyword row would need its own branch here.
    if (result == 1) {
        if (std::strcmp(name, "font-style") == 0) *target = scratch.fontStyle;
        else if (std::strcmp(name, "font-variant") == 0) *target = scratch.fontVariant;
        else if (std::strcmp(name, "font-weight") == 0) *target = scratch.fontWeight;
        else *target = scratch.fontStretch;
    }
    // Runs for failed parses too, so the scratch block gives up whatever the setter stored on
    // either path.
    SvgFreePropertyBlock(&scratch);
    return result;
}

// Stores one value in the field its row describes. The mark comes from the caller because it
// depends on the row's index, which the row itself does not hold.
int SetFaceRow(SvgFrame& f, const FaceRow& row, int mark, const char* value, SvgFontFaceData* a) {
    unsigned char* field = reinterpret_cast<unsigned char*>(a) + row.offset;
    switch (row.kind) {
        case FaceKind::Number:
            // Numbers leave before the Take below because SvgTryPlainNumber receives the mark and
            // handles it itself.
            return SvgTryPlainNumber(f, mark, value, reinterpret_cast<double*>(field));
        case FaceKind::Text:
        case FaceKind::NameList:
        case FaceKind::Keyword:
        case FaceKind::Length:
            break;
    }
    // From here on the mark is taken first, and the value is parsed only if the answer is 1. In
    // this way an attribute that is refused cannot replace a text already stored.
    const int result = f.Take(mark);
    if (result != 1) return result;
    switch (row.kind) {
        case FaceKind::Text:
            return SvgSetString(value, reinterpret_cast<char**>(field), 1);
        case FaceKind::NameList:
            return SvgParseNameList(value, reinterpret_cast<char**>(field));
        case FaceKind::Keyword:
            // Passes row.name instead of the attribute's own name, so FONT-STYLE in the XML still
            // reaches the exact comparisons in SetFontKeyword.
            return SetFontKeyword(f, row.name, value, reinterpret_cast<int*>(field));
        case FaceKind::Length:
            return SvgParseLength(value, reinterpret_cast<SvgLength*>(field));
        case FaceKind::Number:
            break;
    }
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

// The first matching row decides, and its result is final even if it is an error; later rows are
// not tried. A name that runs through the whole table is unknown.
int FontFaceChain(SvgFrame& f, const char* name, char* value) {
    if (int r = TryIdAndBase(f, name, value)) return r;
    for (int i = 0; i < kFaceRowCount; ++i) {
        const FaceRow& row = kFaceRows[i];
        // unicode-range and panose-1 must match letter for letter, while the other rows ignore
        // case: Ascent is accepted, Panose-1 is not.
        const bool match = row.exactCase ? std::strcmp(name, row.name) == 0 : SvgNameIsNoCase(name, row.name);
        if (match) return SetFaceRow(f, row, SVG_MARK_OWN + i, value, SvgAreaOf<SvgFontFaceData>(f.record));
    }
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

// ---- font-face-src, font-face-uri, definition-src, font-face-format/name --

int FontFaceSrcChain(SvgFrame& f, const char* name, char* value) {
    // This element has no attributes of its own, so a name the shared opening does not take is an
    // error.
    if (int r = TryIdAndBase(f, name, value)) return r;
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

// Callback for SvgTryXlink, which knows nothing of the area's layout. It finds the area through
// f.record, so it fits only elements whose area is SvgXLinkData.
int XLinkHref(SvgFrame& f, const char* value) {
    return SvgSetHref(value, &SvgAreaOf<SvgXLinkData>(f.record)->href, 1);
}

int XLinkChain(SvgFrame& f, const char* name, char* value) {
    if (int r = TryIdAndBase(f, name, value)) return r;
    if (int r = SvgTryXmlnsXlink(f, name, value, SVG_ERR_UNKNOWN_ATTRIBUTE)) return r;
    if (int r = SvgTryXlink(f, name, value, XLinkHref)) return r;
    return SVG_ERR_UNKNOWN_ATTRIBUTE;
}

// Shared body of FormatChain and NameChain, which exist because SvgFrameReadAttributes takes a
// chain without the extra name argument. The name in own is matched with case, and both elements
// store their value in the same text field.
int TextChain(SvgFrame& f, const char* name, char* value, const char* own) {
    if (int r = TryIdAndBase(f, name, value)) return r;
    if (std::strcmp(name, own) != 0) return SVG_ERR_UNKNOWN_ATTRIBUTE;
    const int result = f.Take(MARK_TEXT);
    return result == 1 ? SvgSetString(value, &SvgAreaOf<SvgFontFaceTextData>(f.record)->text, 0) : result;
}

int FormatChain(SvgFrame& f, const char* name, char* value) { return TextChain(f, name, value, "string"); }
int NameChain(SvgFrame& f, const char* name, char* value) { return TextChain(f, name, value, "name"); }

int ReadXLinkElement(SvgReadContext* context, XmlElement* element, int type) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgXLinkData>(f, context, element, type);
    // SvgTryXml and SvgTryXlink are given no target, so the frame must know these addresses before
    // the attributes are read.
    f.fields.xmlBase = &a->xmlBase;
    f.fields.xlink = &a->xlink;
    // No attribute is demanded afterwards, unlike k in ReadKern, so the result of the reading is
    // returned directly.
    return SvgFrameReadAttributes(f, XLinkChain);
}

int ReadFaceText(SvgReadContext* context, XmlElement* element, int type, int (*chain)(SvgFrame&, const char*, char*)) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgFontFaceTextData>(f, context, element, type);
    f.fields.xmlBase = &a->xmlBase;
    return SvgFrameReadAttributes(f, chain);
}

}  // namespace

int SvgReadHKern(SvgReadContext* context, XmlElement* element) { return ReadKern(context, element, SVG_ELEMENT_HKERN); }
int SvgReadVKern(SvgReadContext* context, XmlElement* element) { return ReadKern(context, element, SVG_ELEMENT_VKERN); }

int SvgReadFontFace(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgFontFaceData>(f, context, element, SVG_ELEMENT_FONT_FACE);
    // Defaults go in before the attributes are read, so that an attribute overwrites them:
    // units-per-em="2048" leaves 2048, an element without it keeps 1000.
    a->unitsPerEm = SVG_DEFAULT_UNITS_PER_EM;
    SvgInitDefaultFontSize(&a->fontSize);
    // Without its default texts the record would claim values it lacks.
    a->panose1 = SvgCopyText(SVG_DEFAULT_PANOSE);
    // The record gets its own copies because SvgReleaseFontFace disposes of these fields like any
    // other text. Both copies are tried before the check, so if one fails the other is still in
    // the record for the release to find.
    a->unicodeRange = SvgCopyText(SVG_DEFAULT_UNICODE_RANGE);
    if (!a->panose1 || !a->unicodeRange) return FLT_ERR_NO_MEMORY;
    f.fields.xmlBase = &a->xmlBase;
    return SvgFrameReadAttributes(f, FontFaceChain);
}

int SvgReadFontFaceSrc(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgFontFaceSrcData>(f, context, element, SVG_ELEMENT_FONT_FACE_SRC);
    f.fields.xmlBase = &a->xmlBase;
    return SvgFrameReadAttributes(f, FontFaceSrcChain);
}

int SvgReadFontFaceUri(SvgReadContext* context, XmlElement* element) {
    return ReadXLinkElement(context, element, SVG_ELEMENT_FONT_FACE_URI);
}

int SvgReadDefinitionSrc(SvgReadContext* context, XmlElement* element) {
    return ReadXLinkElement(context, element, SVG_ELEMENT_DEFINITION_SRC);
}

int SvgReadFontFaceFormat(SvgReadContext* context, XmlElement* element) {
    return ReadFaceText(context, element, SVG_ELEMENT_FONT_FACE_FORMAT, FormatChain);
}

int SvgReadFontFaceName(SvgReadContext* context, XmlElement* element) {
    return ReadFaceText(context, element, SVG_ELEMENT_FONT_FACE_NAME, NameChain);
}

// Serves hkern and vkern alike. The list names every owned text of SvgKernData; a new char* member
// has to be added here as well.
void SvgReleaseKern(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgKernData>(record);
    for (char** text : {&a->u1, &a->g1, &a->u2, &a->g2, &a->xmlBase}) SvgReplaceText(text, nullptr);
}

void SvgReleaseFontFace(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgFontFaceData>(record);
    // Covers the six char* members of SvgFontFaceData, including the two that began as default
    // copies. Numbers, keywords and the font size own nothing that is released here.
    for (char** text : {&a->fontFamily, &a->xmlBase, &a->bbox, &a->panose1, &a->widths, &a->unicodeRange})
        SvgReplaceText(text, nullptr);
}

void SvgReleaseFontFaceSrc(SvgElementRecord* record) {
    SvgReplaceText(&SvgAreaOf<SvgFontFaceSrcData>(record)->xmlBase, nullptr);
}

// Fits any record with an SvgXLinkData area, such as font-face-uri and definition-src. The link
// properties have their own free function, as they are a nested struct and not a single text.
void SvgReleaseXLinkData(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgXLinkData>(record);
    SvgReplaceText(&a->xmlBase, nullptr);
    SvgReplaceText(&a->href, nullptr);
    SvgFreeXLinkProps(&a->xlink);
}

// One release is enough for format and name elements, since both keep their value in text.
void SvgReleaseFontFaceText(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgFontFaceTextData>(record);
    SvgReplaceText(&a->xmlBase, nullptr);
    SvgReplaceText(&a->text, nullptr);
}
