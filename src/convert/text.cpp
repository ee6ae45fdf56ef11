// Text-run conversion. The areas' marked texts are never written: each run
// has its own copy of its characters, so a later tref still finds the text
// it names, and a run credited to an inner tspan cannot overrun its buffer.
#include "convert/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/codes.h"
#include "convert/baked.h"
#include "convert/clip.h"
#include "convert/paint.h"
#include "platform/gdi/gdi_types.h"
#include "platform/kernel.h"
#include "base/numbers.h"
#include "svg/structured.h"
#include "svg/values.h"
#include "vector/objects.h"
#include "vector/readback.h"
#include "vector/store.h"
#include "vector/types/text.h"
#include "vector/types/text_outline.h"

namespace {

constexpr const char* kOpenString = "<STRING>";
constexpr const char* kCloseString = "</STRING>";
constexpr const char* kOpenTSpan = "<TSPAN>";
constexpr const char* kCloseTSpan = "</TSPAN>";
constexpr const char* kOpenTRef = "<TREF>";
constexpr const char* SVG_DEFAULT_FONT_FAMILY = "Arial";

// Offsets of every occurrence of marker, in text order.
bool FindMarkers(const char* text, const char* marker, std::vector<int>* out) {
    const size_t n = std::strlen(marker);
    try {
        // The search resumes after the whole marker, which keeps the offsets strictly ascending.
        // The merges further down depend on that order.
        for (const char* p = std::strstr(text, marker); p; p = std::strstr(p + n, marker))
            out->push_back(static_cast<int>(p - text));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Returns a terminated copy that the caller releases with KernelMemFree. A length of 0 gives an
// empty string, so null means that the allocation failed and nothing else.
char* KernelCopy(const char* begin, size_t length) {
    char* copy = static_cast<char*>(KernelMemAlloc(length + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, begin, length);
    copy[length] = '\0';
    return copy;
}

// The last record of the text's subtree: descendants follow it contiguously.
int SubtreeEnd(const SvgReadContext* reader, int index) {
    int end = index;
    for (int j = index + 1; j < reader->recordCount; ++j) {
        const int parent = reader->records[j].parent;
        // Scanning stops at the first record whose parent lies outside the range found so far. For
        // index 3 and parents 3, 4, 1 on records 4, 5, 6, the first two extend the end to 5 and
        // record 6 stops the loop.
        if (parent < index || parent > end) break;
        end = j;
    }
    return end;
}

// The tspan and the tref records inside (index, end], each in record order.
bool TSpansAndTRefs(const SvgReadContext* reader, int index, int end, std::vector<int>* tspans,
                    std::vector<int>* trefs) {
    try {
        // Nested tspans and trefs count as well, not just direct children. The position in these
        // lists is matched with the position of the opening marker in the text, so leaving a
        // nested one out would shift all later matches.
        for (int j = index + 1; j <= end; ++j) {
            const int type = reader->records[j].type;
            if (type == SVG_ELEMENT_TSPAN) tspans->push_back(j);
            else if (type == SVG_ELEMENT_TREF) trefs->push_back(j);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Entry n of a list of records, or -1.
int NthOf(const std::vector<int>& records, int n) {
    // A negative n is expected: StringOwners gives -1 for characters outside every tspan, and that
    // comes straight through here.
    return n >= 0 && static_cast<size_t>(n) < records.size() ? records[static_cast<size_t>(n)] : -1;
}

// Byte offsets into the same marked string, ascending within each list. An offset is that of the
// marker's first character, so the characters after an opener start at the offset plus the
// marker's length.
struct Markers {
    std::vector<int> openString, closeString, openTSpan, closeTSpan, openTRef;
};

// The tspan (from 0, in opening order) that holds each STRING marker most
// closely, or -1: markers are paired by nesting, a close without its open
// counts for nothing and an open that never closes runs to the end.
bool StringOwners(const Markers& m, std::vector<int>* owners) {
    try {
        owners->assign(m.openString.size(), -1);
        std::vector<int> open;
        size_t o = 0, c = 0;
        // The tspan markers are replayed up to each STRING, with the indexes of the open tspans on
        // a stack. For TSPAN, STRING a, TSPAN, STRING b, close, STRING c, close, the owners are 0,
        // 1, 0: the first close pops tspan 1 before c is reached.
        for (size_t s = 0; s < m.openString.size(); ++s) {
            const int at = m.openString[s];
            for (;;) {
                // INT32_MAX stands for an exhausted list. With both lists used up the smaller
                // value lies beyond any STRING offset, which ends the inner loop.
                const int nextOpen = o < m.openTSpan.size() ? m.openTSpan[o] : INT32_MAX;
                const int nextClose = c < m.closeTSpan.size() ? m.closeTSpan[c] : INT32_MAX;
                if (std::min(nextOpen, nextClose) > at) break;
                if (nextOpen < nextClose) {
                    open.push_back(static_cast<int>(o++));
                } else {
                    // A stray close is still consumed by the increment below; without that the
                    // loop would meet the same close forever.
                    if (!open.empty()) open.pop_back();
                    ++c;
                }
            }
            (*owners)[s] = open.empty() ? -1 : open.back();
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

// Releases the array and the characters of its first count runs. A tref run's text is still null
// here, since the array is allocated zeroed and the split gives such a run no characters.
void SvgFreeTextRuns(SvgTextRun* runs, int count) {
    if (!runs) return;
    for (int i = 0; i < count; ++i) KernelMemFree(runs[i].text);
    KernelMemFree(runs);
}

// Cuts the marked text into runs, one for each STRING or TREF opener, in text order. A return of 1
// with a null array and a count of 0 means there is nothing to convert. On failure the outputs
// stay null and 0, so the caller has nothing to free; on success it owns the array and releases it
// with SvgFreeTextRuns.
int SvgSplitTextRuns(SvgReadContext* reader, int index, SvgTextRun** runsOut, int* countOut) {
    *runsOut = nullptr;
    *countOut = 0;
    SvgElementRecord* textRecord = &reader->records[index];
    const char* marked = SvgAreaOf<SvgTextData>(textRecord)->text;
    if (!marked) return 1;
    Markers m;
    if (!FindMarkers(marked, kOpenTSpan, &m.openTSpan) || !FindMarkers(marked, kCloseTSpan, &m.closeTSpan) ||
        !FindMarkers(marked, kOpenTRef, &m.openTRef) || !FindMarkers(marked, kOpenString, &m.openString) ||
        !FindMarkers(marked, kCloseString, &m.closeString))
        return FLT_ERR_NO_MEMORY;
    const size_t total = m.openString.size() + m.openTRef.size();
    if (total == 0) return 1;
    const int end = SubtreeEnd(reader, index);
    std::vector<int> owners, tspans, trefs;
    if (!StringOwners(m, &owners) || !TSpansAndTRefs(reader, index, end, &tspans, &trefs)) return FLT_ERR_NO_MEMORY;
    // Bounds the byte size below INT32_MAX, so neither the multiplication nor the int run count
    // can overflow.
    if (total > static_cast<size_t>(INT32_MAX / sizeof(SvgTextRun))) return FLT_ERR_NO_MEMORY;
    auto* runs = static_cast<SvgTextRun*>(KernelMemAllocZeroed(total * sizeof(SvgTextRun), 1));
    if (!runs) return FLT_ERR_NO_MEMORY;
    const int openLength = static_cast<int>(std::strlen(kOpenString));

    // Both marker kinds come in text order, so a merge keeps the runs sorted.
    size_t s = 0, t = 0;
    int count = 0;
    while (s < m.openString.size() || t < m.openTRef.size()) {
        SvgTextRun& run = runs[count];
        // Takes the string when no tref is left or when the string comes first. The size tests
        // must precede the indexing, as either list may already be used up.
        const bool takeString =
            t == m.openTRef.size() || (s < m.openString.size() && m.openString[s] < m.openTRef[t]);
        if (takeString) {
            run.position = m.openString[s];
            const int from = run.position + openLength;
            // Closers are paired with openers by position in their lists. A missing closer, or one
            // that lies before the characters start, gives an empty run instead of a negative
            // length.
            const int to = s < m.closeString.size() ? m.closeString[s] : from;
            run.text = KernelCopy(marked + from, to > from ? static_cast<size_t>(to - from) : 0);
            if (!run.text) {
                // Count does not yet include the run that failed, so just the finished runs and
                // the array are released.
                SvgFreeTextRuns(runs, count);
                return FLT_ERR_NO_MEMORY;
            }
            // The owner is a tspan's number in opening order, and the list turns it into a record
            // index. Without an owner, or without a record for it, the characters belong to the
            // text element itself.
            const int record = NthOf(tspans, owners[s]);
            run.kind = record < 0 ? SVG_ELEMENT_TEXT : SVG_ELEMENT_TSPAN;
            run.recordIndex = record < 0 ? index : record;
            ++s;
        } else {
            run.position = m.openTRef[t];
            run.kind = SVG_ELEMENT_TREF;
            // The tref marker numbered t goes with the tref record numbered t. If the records run
            // out, the index is -1 and the record null, and SvgConvertText passes over that run.
            run.recordIndex = NthOf(trefs, static_cast<int>(t));
            ++t;
        }
        run.record = run.recordIndex < 0 ? nullptr : &reader->records[run.recordIndex];
        ++count;
    }
    *runsOut = runs;
    *countOut = count;
    return 1;
}

namespace {

// The default case reads the area as tref data, so pass only text, tspan and tref records.
SvgPropertyBlock* BlockOf(SvgElementRecord* record) {
    switch (record->type) {
        case SVG_ELEMENT_TEXT: return &SvgAreaOf<SvgTextData>(record)->properties;
        case SVG_ELEMENT_TSPAN: return &SvgAreaOf<SvgTSpanData>(record)->properties;
        default: return &SvgAreaOf<SvgTRefData>(record)->properties;
    }
}

// The length arrives by value and is converted in that copy. The element's own list keeps its
// units and can be converted again under another font size or percentage base.
double Pixels(SvgConvertContext* cx, SvgLength length, int vertical) {
    SvgConvertLengthToPixels(&length, vertical, 1, cx->fontSizePx, cx->percentBaseWidth, cx->percentBaseHeight);
    return length.value;
}

// Entry i of a list, 0 beyond it.
double At(SvgConvertContext* cx, const SvgLength* list, int count, int i, int vertical) {
    return list && i >= 0 && i < count ? Pixels(cx, list[i], vertical) : 0;
}
double AngleAt(const double* list, int count, int i) { return list && i >= 0 && i < count ? list[i] : 0; }
// Tenths of a degree counter-clockwise for a rotation in degrees clockwise;
// whole turns go first, so that no rotation overflows on its way to an int.
int Escapement(double degrees) { return TruncToInt((360 - VecTextFoldZ(degrees)) * 10); }

// The lists a run reads, whatever its kind.
struct RunLists {
    const SvgLength* x = nullptr;
    const SvgLength* y = nullptr;
    const SvgLength* dx = nullptr;
    const SvgLength* dy = nullptr;
    const double* rotate = nullptr;
    int xCount = 0, yCount = 0, dxCount = 0, dyCount = 0, rotateCount = 0;
};

// Serves tspan and tref areas, whose list fields have the same names.
template <class Area>
RunLists ListsOf(const Area* a) {
    RunLists l;
    l.x = a->x;
    l.y = a->y;
    l.dx = a->dx;
    l.dy = a->dy;
    l.rotate = a->rotate;
    l.xCount = a->xCount;
    l.yCount = a->yCount;
    l.dxCount = a->dxCount;
    l.dyCount = a->dyCount;
    l.rotateCount = a->rotateCount;
    return l;
}

// Leaves x and y empty: a text has a single length for each, which SvgConvertText puts into P
// before the run is converted.
RunLists ListsOfText(const SvgTextData* a) {
    RunLists l;
    l.dx = a->dx;
    l.dy = a->dy;
    l.rotate = a->rotate;
    l.dxCount = a->dxCount;
    l.dyCount = a->dyCount;
    l.rotateCount = a->rotateCount;
    return l;
}

// Fills in the face and style only. The height travels in the description's own field and the
// escapement is set for each object in ConvertRun.
void SetFont(const SvgPropertyBlock* block, VecFont* font) {
    font->size = static_cast<int32_t>(sizeof(LOGFONTA));
    LOGFONTA& f = font->font;
    f.lfCharSet = DEFAULT_CHARSET;
    f.lfWeight = block->fontWeight == SVG_FONT_WEIGHT_BOLD ? FW_BOLD : 0;
    f.lfItalic = block->fontStyle == SVG_FONT_STYLE_ITALIC ? 1 : 0;
    f.lfUnderline = block->textDecoration == SVG_TEXT_DECORATION_UNDERLINE ? 1 : 0;
    const char* face = block->fontFamily ? block->fontFamily : SVG_DEFAULT_FONT_FAMILY;
    if (std::strcmp(face, "sans-serif") == 0) face = "sansserif";
    // strncpy writes no terminator when the name fills the space, hence the explicit one. The face
    // field holds 32 bytes, so a name of 40 characters is cut to 31.
    std::strncpy(f.lfFaceName, face, sizeof(f.lfFaceName) - 1);
    f.lfFaceName[sizeof(f.lfFaceName) - 1] = '\0';
}

// Every anchor keeps the baseline at the anchor's y: the middle flag puts it
// there, in GDI text and outlines alike, whatever the anchor across.
int Alignment(int anchor) {
    switch (anchor) {
        case SVG_TEXT_ANCHOR_MIDDLE: return VEC_TEXT_CENTRE | VEC_TEXT_MIDDLE;
        case SVG_TEXT_ANCHOR_END: return VEC_TEXT_RIGHT | VEC_TEXT_MIDDLE;
        default: return VEC_TEXT_MIDDLE;
    }
}

// GDI text is drawn in its pen's colour and filled: a text whose brush fills
// nothing, or in another colour, is drawn as its outline.
int OutlineFlag(const VecTextDesc& desc) {
    LOGBRUSH brush{};
    LOGPEN pen{};
    VecBrushToLogBrush(&desc.brush, &brush);
    VecPenToLogPen(&desc.pen, &pen);
    return brush.lbStyle == BS_NULL || brush.lbColor != pen.lopnColor ? VEC_TEXT_OUTLINE : 0;
}

// What ConvertRun and AdvanceAfterRun need to know about one run. The pointers are borrowed from
// the records. xGiven and yGiven stay false for a text run, which has no position lists.
struct RunPlacement {
    int kind;
    int recordIndex;
    const SvgPropertyBlock* block;
    const SvgTransform* transform;  // the enclosing text's, for every run
    RunLists lists;
    bool xGiven, yGiven;
};

// The part of a text's advance that lies before its anchor.
double ShareBefore(int flags) { return flags & VEC_TEXT_RIGHT ? 1 : flags & VEC_TEXT_CENTRE ? 0.5 : 0; }

// For a run of blanks only this equals length, and AddOne then moves P without creating an object.
size_t LeadingBlanks(const char* text, size_t length) {
    size_t n = 0;
    while (n < length && SvgIsBlank(static_cast<unsigned char>(text[n]))) ++n;
    return n;
}

double Advance(const VecTextDesc& desc, const char* text, size_t length, SIZE* size) {
    *size = SIZE{};
    // Empty text is not measured; the size cleared above makes its advance 0.
    if (length > 0) VecTextMeasure(&desc.font, desc.width, desc.height, text, length, size);
    return size->cx;
}

// The description a run's objects share; pen, brush and the outline flag
// come from the run's properties when it is placed.
VecTextDesc RunDescription(const SvgConvertContext* cx, const RunPlacement& run) {
    VecTextDesc desc{};
    VecObjectHeaderInit(&desc.header);
    desc.header.type = VEC_OBJ_TEXT;
    desc.header.size = sizeof(desc);
    desc.height = cx->fontSizePx;
    desc.flags = Alignment(run.block->textAnchor);
    SetFont(run.block, &desc.font);
    return desc;
}

// The characters of one text object, laid out in the text's own coordinates
// (never by bounds, which a group's matrix has already moved).
struct TextPiece {
    size_t begin, length;
    size_t lead;   // opening blanks, which only move the rest on: drawn, they would count twice
    double start;  // where its advance begins, before its chunk is anchored
    double y;
    int escapement;
    double advance = 0, leadAdvance = 0;
    int chunk = -1;  // its entry in TextLayout::chunks, or -1: placed on its own
};

// The pieces from one that states its own x up to the next such, anchored as
// one line: middle and end shift them back by their share of its advance.
struct TextChunk {
    double start, end, share;
};

struct TextLayout {
    std::vector<TextPiece> pieces;
    std::vector<TextChunk> chunks;
    bool chunkOpen = false;
};

// Lays a piece out at x, after the pieces before it on their line or, when
// it states its own x, as the start of a new one; P moves past it. A piece
// of a vertical (tb) text run stands alone, the next a line below it.
void LayPiece(VecTextDesc* desc, const char* chars, TextPiece piece, double x, bool ownX, bool vertical,
              SvgTextPosition* p, TextLayout* layout) {
    desc->font.font.lfEscapement = piece.escapement;
    SIZE whole, opening;
    piece.advance = Advance(*desc, chars + piece.begin, piece.length, &whole);
    piece.leadAdvance = Advance(*desc, chars + piece.begin, piece.lead, &opening);
    if (vertical) {
        piece.start = x - ShareBefore(desc->flags) * piece.advance;
        p->y = piece.y + whole.cy;
        layout->chunkOpen = false;
    } else {
        if (ownX || !layout->chunkOpen) layout->chunks.push_back({x, x, ShareBefore(desc->flags)});
        layout->chunkOpen = true;
        piece.start = x;
        piece.chunk = static_cast<int>(layout->chunks.size() - 1);
        p->x = x + piece.advance;
        layout->chunks.back().end = p->x;
    }
    layout->pieces.push_back(piece);
}

// A run's pieces from P: one for the whole run, or one per character when a
// list has an entry for more than one. textStart: P is the text's own x.
void LayOutRun(SvgConvertContext* cx, const RunPlacement& run, const char* chars, bool textStart, SvgTextPosition* p,
               TextLayout* layout) {
    const size_t length = std::strlen(chars);
    if (length == 0) return;
    const RunLists& l = run.lists;
    VecTextDesc desc = RunDescription(cx, run);
    const bool tb = run.block->writingMode == SVG_WRITING_MODE_TB;
    const bool vertical = run.kind == SVG_ELEMENT_TEXT && tb;

    // The run's start: a position the element states, else where the last run ended.
    double x0 = p->x, y0 = p->y;
    bool ownX = textStart;
    if (run.kind != SVG_ELEMENT_TEXT) {
        if (l.xCount > 0 && run.xGiven) {
            x0 = Pixels(cx, l.x[0], 0);
            ownX = true;
        }
        if (l.yCount > 0 && run.yGiven) y0 = Pixels(cx, l.y[0], 1);
    }
    const bool single = (run.kind == SVG_ELEMENT_TEXT || (l.xCount <= 1 && l.yCount <= 1)) && l.dxCount <= 1 &&
                        l.dyCount <= 1 && l.rotateCount <= 1;
    if (single) {
        int escapement = l.rotateCount == 1 ? Escapement(l.rotate[0]) : 0;
        if (run.kind == SVG_ELEMENT_TSPAN && tb) escapement += 2700;
        const TextPiece piece{0, length, LeadingBlanks(chars, length), 0, y0 + At(cx, l.dy, l.dyCount, 0, 1),
                              escapement};
        LayPiece(&desc, chars, piece, x0 + At(cx, l.dx, l.dxCount, 0, 0), ownX, vertical, p, layout);
        return;
    }
    for (size_t i = 0; i < length && i < static_cast<size_t>(INT32_MAX); ++i) {
        const int k = static_cast<int>(i);
        double x = k == 0 ? x0 : p->x, y = y0;
        bool own = k == 0 && ownX;
        if (run.kind == SVG_ELEMENT_TEXT) {
            y = p->y;
        } else {
            if (k > 0 && k < l.xCount) {
                x = Pixels(cx, l.x[k], 0);
                own = true;
            }
            if (k < l.yCount) y = k == 0 ? y0 : Pixels(cx, l.y[k], 1);
            else if (l.yCount >= 2) y = Pixels(cx, l.y[l.yCount - 1], 1);
        }
        const TextPiece piece{i, 1, 0, 0, y + At(cx, l.dy, l.dyCount, k, 1),
                              Escapement(AngleAt(l.rotate, l.rotateCount, k))};
        LayPiece(&desc, chars, piece, x + At(cx, l.dx, l.dxCount, k, 0), own, vertical, p, layout);
    }
}

// Where the next run starts after this one.
void AdvanceAfterRun(SvgConvertContext* cx, const RunPlacement& run, SvgTextPosition* p, SvgTextPosition textStart,
                     bool tb) {
    const RunLists& l = run.lists;
    if (run.kind == SVG_ELEMENT_TEXT) {
        if (tb) p->x = textStart.x + At(cx, l.dx, l.dxCount, l.dxCount - 1, 0);
        else p->y = textStart.y + At(cx, l.dy, l.dyCount, l.dyCount - 1, 1);
        return;
    }
    // A list counts from a stated position only: the one-entry default of
    // an element without the attribute holds no position. A shift holds for
    // what follows, as a position does.
    if (tb) {
        if (l.xCount >= 1 && (run.xGiven || l.xCount >= 2)) p->x = Pixels(cx, l.x[l.xCount - 1], 0);
        if (l.dxCount >= 1) p->x += At(cx, l.dx, l.dxCount, l.dxCount - 1, 0);
    } else {
        if (l.yCount >= 1 && (run.yGiven || l.yCount >= 2)) p->y = Pixels(cx, l.y[l.yCount - 1], 1);
        if (l.dyCount >= 1) p->y += At(cx, l.dy, l.dyCount, l.dyCount - 1, 1);
    }
}

// The characters a tref names: the content of a text element, without the
// markers around it; empty when the text is not of that plain form.
char* TRefCharacters(SvgReadContext* reader, const SvgTRefData* tref) {
    if (!tref->link.href) return KernelCopy("", 0);
    const int target = SvgFindId(reader, tref->link.href);
    const SvgElementRecord* record = SvgReadRecordAt(reader, target);
    if (!record || record->type != SVG_ELEMENT_TEXT) return KernelCopy("", 0);
    const char* marked = SvgAreaOf<SvgTextData>(record)->text;
    const size_t open = std::strlen(kOpenString), close = std::strlen(kCloseString);
    const size_t n = marked ? std::strlen(marked) : 0;
    if (n < open + close || std::strncmp(marked, kOpenString, open) != 0 ||
        std::strcmp(marked + n - close, kCloseString) != 0)
        return KernelCopy("", 0);
    return KernelCopy(marked + open, n - open - close);
}

// Replaces in place, one character for one, so the entries of the per-character lists still meet
// the same characters. Pass a private copy, since the buffer is changed.
void SpacesForControls(char* text) {
    for (char* c = text; *c; ++c)
        if (*c == '\n' || *c == '\t' || *c == '\r') *c = ' ';
}

// A run with its lists and characters (a tref's in a copy of its own), and
// the pieces it was laid out in.
struct PreparedRun {
    RunPlacement placement;
    char* chars;      // null: out of memory
    char* trefChars;  // kernel memory
    size_t firstPiece, pieceCount;
};

// A tspan's or tref's lists and whether it states its first x and y; its
// xml:space.
template <class Area>
int TakePositions(const Area* a, RunPlacement* placement) {
    placement->lists = ListsOf(a);
    placement->xGiven = a->xCount > 0 && a->x[0].given;
    placement->yGiven = a->yCount > 0 && a->y[0].given;
    return a->xmlSpace;
}

void PrepareRun(SvgReadContext* reader, const SvgTextData* text, const SvgTextRun& run, PreparedRun* out) {
    RunPlacement& placement = out->placement;
    placement = {run.kind, run.recordIndex, BlockOf(run.record), text->transform, {}, false, false};
    int xmlSpace = SVG_XML_SPACE_DEFAULT;
    out->chars = run.text;
    if (run.kind == SVG_ELEMENT_TEXT) {
        placement.lists = ListsOfText(text);
        xmlSpace = text->xmlSpace;
    } else if (run.kind == SVG_ELEMENT_TSPAN) {
        xmlSpace = TakePositions(SvgAreaOf<SvgTSpanData>(run.record), &placement);
    } else {
        auto* tref = SvgAreaOf<SvgTRefData>(run.record);
        xmlSpace = TakePositions(tref, &placement);
        out->chars = out->trefChars = TRefCharacters(reader, tref);
    }
    if (out->chars && (reader->rootXmlSpace == SVG_XML_SPACE_PRESERVE || xmlSpace == SVG_XML_SPACE_PRESERVE))
        SpacesForControls(out->chars);
}

// Every run laid out in text order, P carried from one to the next, at the
// font size each run's conversion will take.
void LayOutRuns(SvgConvertContext* cx, SvgReadContext* reader, const SvgTextData* text, SvgTextRun* runs, int count,
                PreparedRun* prepared, TextLayout* layout) {
    SvgTextPosition p{0, 0}, textStart{0, 0};
    bool first = true;
    for (int i = 0; i < count; ++i) {
        const SvgTextRun& run = runs[i];
        if (!run.record) continue;  // a tref marker without its record adds nothing
        PreparedRun& r = prepared[i];
        PrepareRun(reader, text, run, &r);
        cx->fontSizePx = SvgFontSizePixels(r.placement.block, cx->fontSizePx);
        bool textStartsHere = false;
        if (run.kind == SVG_ELEMENT_TEXT) {
            if (first) textStart = p = {Pixels(cx, text->x, 0), Pixels(cx, text->y, 1)};
            else textStart = p;
            textStartsHere = first;
            first = false;
        }
        if (!r.chars || !*r.chars) continue;
        r.firstPiece = layout->pieces.size();
        LayOutRun(cx, r.placement, r.chars, textStartsHere, &p, layout);
        r.pieceCount = layout->pieces.size() - r.firstPiece;
        AdvanceAfterRun(cx, r.placement, &p, textStart, r.placement.block->writingMode == SVG_WRITING_MODE_TB);
    }
}

// The object of one piece, where it lies once its chunk is anchored.
int PlacePiece(SvgConvertContext* cx, const RunPlacement& run, VecTextDesc* desc, const char* chars,
               const TextPiece& piece, const TextLayout& layout, VecObjectHeader* out) {
    if (piece.lead >= piece.length) return 1;
    double start = piece.start;
    if (piece.chunk >= 0) {
        const TextChunk& chunk = layout.chunks[static_cast<size_t>(piece.chunk)];
        start -= chunk.share * (chunk.end - chunk.start);
    }
    const double share = ShareBefore(desc->flags);
    desc->anchor = {start + piece.leadAdvance + share * (piece.advance - piece.leadAdvance), cx->yOrigin - piece.y,
                    0, 0};
    desc->font.font.lfEscapement = piece.escapement;
    desc->text = KernelCopy(chars + piece.begin + piece.lead, piece.length - piece.lead);
    if (!desc->text) return 8;
    const int result = SvgConvertPlaceObject(cx, VEC_OBJ_TEXT, desc, run.transform, run.recordIndex, out);
    KernelMemFree(desc->text);
    desc->text = nullptr;
    return result;
}

// A run's objects, with the pen and brush its properties give; the answer of
// the last.
int PlaceRun(SvgConvertContext* cx, const PreparedRun& r, const TextLayout& layout, VecObjectHeader* out) {
    VecTextDesc desc = RunDescription(cx, r.placement);
    if (!cx->visible || !cx->display) desc.header.flags |= VEC_OBJ_FLAG_HIDDEN;
    desc.pen = cx->pen;
    desc.brush = cx->brush;
    desc.flags |= OutlineFlag(desc);
    int result = 1;
    for (size_t i = r.firstPiece; i < r.firstPiece + r.pieceCount; ++i)
        result = PlacePiece(cx, r.placement, &desc, r.chars, layout.pieces[i], layout, out);
    return result;
}

int PlaceRuns(SvgConvertContext* cx, SvgReadContext* reader, const SvgTextRun* runs, int count,
              const PreparedRun* prepared, const TextLayout& layout, VecObjectHeader* out) {
    int result = 1;
    for (int i = 0; i < count; ++i) {
        if (!runs[i].record) continue;
        const PreparedRun& r = prepared[i];
        result = SvgConvertPrologue(cx, r.placement.block);
        if (result != 1) continue;
        if (!r.chars) {
            result = FLT_ERR_NO_MEMORY;
            continue;
        }
        if (!*r.chars) continue;
        if (r.placement.block->clipPath.kind == SVG_REFERENCE_URL) {
            result = SvgConvertClipPath(cx, reader, runs[i].recordIndex);
            if (result != 1) continue;
            cx->clipPending = 1;
        }
        result = PlaceRun(cx, r, layout, out);
    }
    return result;
}

}  // namespace

// The runs are laid out first and placed after: a chunk is anchored by its
// whole advance, known only once its last run is measured.
int SvgConvertText(SvgConvertContext* cx, int index, SvgReadContext* reader, VecObjectHeader* out) {
    SvgTextRun* runs = nullptr;
    int count = 0;
    int result = SvgSplitTextRuns(reader, index, &runs, &count);
    if (result != 1) return result;
    const auto* text = SvgAreaOf<SvgTextData>(&reader->records[index]);
    std::vector<PreparedRun> prepared;
    TextLayout layout;
    const int fontSize = cx->fontSizePx;
    try {
        prepared.assign(static_cast<size_t>(count), PreparedRun{});
        LayOutRuns(cx, reader, text, runs, count, prepared.data(), &layout);
    } catch (const std::bad_alloc&) {
        result = FLT_ERR_NO_MEMORY;
    }
    cx->fontSizePx = fontSize;  // each run's conversion takes its size again
    if (result == 1) result = PlaceRuns(cx, reader, runs, count, prepared.data(), layout, out);
    for (const PreparedRun& r : prepared) KernelMemFree(r.trefChars);
    SvgFreeTextRuns(runs, count);
    return result;
}
