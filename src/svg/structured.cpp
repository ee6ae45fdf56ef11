/*
 * Keeps two name tables in the read context and turns structured attribute texts into values. Each
 * table pairs a growing array with a SvgNameIndex that maps a name to its position in that array;
 * a new name goes into both, and the array's count rises last, so a failed step leaves finished
 * entries as they were. The index holds pointers to names, not copies, so a name must stay in
 * place while the index is searched. The parsers touch neither table: they cut their text into
 * pieces and handle each one in a lambda that returns 1 or an error code.
 */
#include "svg/structured.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/codes.h"
#include "platform/runtime_heap.h"
#include "svg/grow.h"
#include "svg/read_context.h"
#include "svg/values.h"

// Name to table index: open addressing over one slot array, so that a read
// of many ids costs no node per name and one block to free. Keys point into
// the tables' own texts, which never move.
struct SvgNameIndex {
    // The id table's texts, kept here in large blocks: one small block per id
    // would lie between the records the conversion gives back, and keep
    // their pages from going back whole.
    static constexpr size_t kTextBlock = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> texts;
    char* textNext = nullptr;
    size_t textLeft = 0;

    // A copy of the name that lives as long as the index; throws std::bad_alloc.
    char* Keep(std::string_view name) {
        // One byte more than the name, for the terminator that lets the copy serve as a C string.
        const size_t need = name.size() + 1;
        // A name that does not fit opens a new block and abandons the rest of the old one. A name
        // of 70000 bytes gets a block of exactly 70001, which leaves textLeft at 0, so the next
        // name opens another block.
        if (need > textLeft) {
            const size_t size = std::max(kTextBlock, need);
            texts.emplace_back(new char[size]);
            textNext = texts.back().get();
            textLeft = size;
        }
        char* copy = textNext;
        std::memcpy(copy, name.data(), name.size());
        copy[name.size()] = '\0';
        textNext += need;
        textLeft -= need;
        return copy;
    }

    // The full hash is kept so that Rehash can move a slot without reading its key, and Find can
    // pass over most other names without comparing bytes.
    struct Slot {
        const char* key;  // null: empty
        size_t length;
        size_t hash;
        int entry;
    };
    // The size is 0 or a power of two from 64 up; masking with size - 1 in Find and Place depends
    // on that.
    std::vector<Slot> slots;
    size_t used = 0;

    static size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

    // The entry of name, or -1.
    int Find(std::string_view name) const {
        // With no slots the mask would wrap to the largest size_t and the probe would read outside
        // the array.
        if (slots.empty()) return -1;
        const size_t hash = Hash(name);
        const size_t mask = slots.size() - 1;
        // The probe ends because Add keeps at least half of the slots empty, so a null key is
        // always reached.
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (!slot.key) return -1;
            if (slot.hash == hash && slot.length == name.size() && std::memcmp(slot.key, name.data(), name.size()) == 0)
                return slot.entry;
        }
    }

    // For a name Find does not know; throws std::bad_alloc.
    void Add(std::string_view name, int entry) {
        // Growth comes before the table is more than half full: 64 slots take 32 names, and the
        // 33rd (33 * 2 = 66) doubles them to 128.
        if ((used + 1) * 2 > slots.size()) Rehash(slots.empty() ? 64 : slots.size() * 2);
        // The slot keeps name.data() itself, so callers pass the stored copy and not the text
        // being parsed.
        Place(Slot{name.data(), name.size(), Hash(name), entry});
        ++used;
    }

private:
    // Needs a free slot, and neither looks for duplicates nor changes used; that is left to Add
    // and its callers.
    void Place(const Slot& slot) {
        const size_t mask = slots.size() - 1;
        size_t i = slot.hash & mask;
        while (slots[i].key) i = (i + 1) & mask;
        slots[i] = slot;
    }
    void Rehash(size_t size) {
        // This is the new array until the swap. Allocating it first means that a throw leaves the
        // current slots untouched.
        std::vector<Slot> old(size, Slot{nullptr, 0, 0, 0});
        old.swap(slots);
        for (const Slot& slot : old)
            if (slot.key) Place(slot);
    }
};

namespace {

// The view points into text and is valid only as long as text is. A text of blanks alone gives an
// empty view.
std::string_view Trimmed(const char* text) {
    const char* b = text;
    const char* e = text + std::strlen(text);
    while (b < e && SvgIsBlank(static_cast<unsigned char>(*b))) ++b;
    while (e > b && SvgIsBlank(static_cast<unsigned char>(e[-1]))) --e;
    return std::string_view(b, static_cast<size_t>(e - b));
}

// Creates the index on first use, and returns null when that allocation fails.
SvgNameIndex* IndexOf(SvgNameIndex** slot) {
    if (!*slot) *slot = new (std::nothrow) SvgNameIndex();
    return *slot;
}

int AddClassRecord(SvgClassEntry* entry, int record) {
    if (!SvgGrowArray(&entry->recordIndices, &entry->capacity, entry->count, 10)) return FLT_ERR_NO_MEMORY;
    entry->recordIndices[entry->count++] = record;
    return 1;
}

// Adds the current record to the class called name, creating the entry if needed. The index holds
// positions rather than entry pointers, because the classes array can move when it grows.
int RegisterClass(SvgReadContext* context, SvgNameIndex* index, std::string_view name) {
    const int found = index->Find(name);
    if (found >= 0) return AddClassRecord(&context->classes[found], context->recordCount);
    if (!SvgGrowArray(&context->classes, &context->classCapacity, context->classCount, 5)) return FLT_ERR_NO_MEMORY;
    SvgClassEntry* entry = &context->classes[context->classCount];
    entry->name = SvgCopyText(name.data(), name.size());
    // AddClassRecord reads the entry's count and capacity before anything here sets them, so the
    // slot has to be zeroed. The failure paths reset it for the same reason: the next attempt uses
    // the same slot.
    if (!entry->name || AddClassRecord(entry, context->recordCount) != 1) {
        RuntimeFree(entry->name);
        RuntimeFree(entry->recordIndices);
        *entry = SvgClassEntry{};
        return FLT_ERR_NO_MEMORY;
    }
    try {
        index->Add(std::string_view(entry->name, name.size()), context->classCount);
    } catch (const std::bad_alloc&) {
        RuntimeFree(entry->name);
        RuntimeFree(entry->recordIndices);
        *entry = SvgClassEntry{};
        return FLT_ERR_NO_MEMORY;
    }
    // Counted only once name, record list and index slot all exist, so the free loop meets
    // complete entries only.
    ++context->classCount;
    return 1;
}

// Joins pieces with single spaces into a new target text.
struct Joiner {
    std::string text;
    // Separate from text being empty, so that a piece of length zero still counts and is followed
    // by a space.
    bool any = false;
    void Add(const char* b, size_t n) {
        if (any) text.push_back(' ');
        text.append(b, n);
        any = true;
    }
    int Store(char** target) const {
        // Without pieces the target is left alone; both callers have passed it to SvgReplaceText
        // with null beforehand.
        if (!any) return 1;
        *target = SvgCopyText(text.data(), text.size());
        return *target ? 1 : FLT_ERR_NO_MEMORY;
    }
};

// The argument at place of a step; what a step does not take is ignored.
void TakeArgument(SvgTransform* step, int place, double v) {
    switch (step->kind) {
        case SVG_TRANSFORM_TRANSLATE:
            if (place < 2) step->values[place] = v;
            break;
        case SVG_TRANSFORM_ROTATE:  // the angle and the centre
            if (place < 3) step->values[place] = v;
            break;
        case SVG_TRANSFORM_SCALE:
            // One factor serves both axes until a second replaces it: "scale(2)" gives 2, 2 and
            // "scale(2 3)" gives 2, 3.
            if (place == 0) step->values[0] = step->values[1] = v;
            else if (place == 1) step->values[1] = v;
            break;
        case SVG_TRANSFORM_SKEW_X:
        case SVG_TRANSFORM_SKEW_Y:
            step->values[0] = v;
            break;
        default:
            if (place < 6) step->values[place] = v;
            break;
    }
}

}  // namespace

// Returns 1 for an id that is already known and keeps its first record, so a duplicate never
// redirects a lookup.
int SvgRegisterId(SvgReadContext* context, const char* id) {
    if (!context || !id) return FLT_ERR_BAD_ARGUMENT;
    const std::string_view key = Trimmed(id);
    if (key.empty()) return SVG_ERR_INVALID_VALUE;
    SvgNameIndex* index = IndexOf(&context->idIndex);
    if (!index) return FLT_ERR_NO_MEMORY;
    try {
        if (index->Find(key) >= 0) return 1;
        if (!SvgGrowArray(&context->ids, &context->idCapacity, context->idCount, 10)) return FLT_ERR_NO_MEMORY;
        // The copy must come before Add, which stores its pointer. If Add throws, the copy stays
        // unused in its block until the index is deleted, and idCount is unchanged.
        char* copy = index->Keep(key);
        index->Add(std::string_view(copy, key.size()), context->idCount);
        context->ids[context->idCount++] = SvgIdEntry{context->recordCount, copy};
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
    return 1;
}

// Trims the id as SvgRegisterId does, so " a " finds "a". Gives -1 for null arguments, before the
// first registration and for unknown or blank ids.
int SvgFindId(const SvgReadContext* context, const char* id) {
    if (!context || !id || !context->idIndex) return -1;
    const int found = context->idIndex->Find(Trimmed(id));
    return found < 0 ? -1 : context->ids[found].recordIndex;
}

// Names registered before a failure stay registered.
int SvgRegisterClasses(SvgReadContext* context, const char* classes) {
    if (!context || !classes) return FLT_ERR_BAD_ARGUMENT;
    SvgNameIndex* index = IndexOf(&context->classIndex);
    if (!index) return FLT_ERR_NO_MEMORY;
    try {
        return SvgForEachPiece(classes, SvgIsBlank, [&](const char* b, const char* e) {
            return RegisterClass(context, index, std::string_view(b, static_cast<size_t>(e - b)));
        });
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
}

// The context must not be null. Pointers and counts are cleared, so a second call finds nothing to
// free and a new registration starts afresh.
void SvgFreeIdAndClassTables(SvgReadContext* context) {
    RuntimeFree(context->ids);  // their texts go with the index
    context->ids = nullptr;
    context->idCount = context->idCapacity = 0;
    for (int i = 0; i < context->classCount; ++i) {
        RuntimeFree(context->classes[i].name);
        RuntimeFree(context->classes[i].recordIndices);
    }
    RuntimeFree(context->classes);
    context->classes = nullptr;
    context->classCount = context->classCapacity = 0;
    // The class index still points at names freed above; deleting it releases its slots without
    // reading the keys.
    delete context->idIndex;
    delete context->classIndex;
    context->idIndex = context->classIndex = nullptr;
}

void SvgFreeTransformList(SvgTransform** head) {
    if (!head) return;
    while (*head) {
        // Read before the node that holds it is freed.
        SvgTransform* next = (*head)->next;
        RuntimeFree(*head);
        *head = next;
    }
}

// Builds a private list and swaps it in only on success, so an error leaves the caller's list
// intact. On entry *head must be null or a valid list, since it is freed. Parentheses are mere
// separators and are not matched up.
int SvgParseTransformList(const char* text, SvgTransform** head) {
    if (!text || !head) return FLT_ERR_BAD_ARGUMENT;
    // The order must follow SvgTransformKind, since the kind is the position plus 1: "rotate" at 2
    // becomes 3, SVG_TRANSFORM_ROTATE.
    static const char* const kNames[] = {"translate", "scale", "rotate", "skewX", "skewY", "matrix"};
    SvgTransform* first = nullptr;
    SvgTransform* last = nullptr;
    // Place of the next argument within the current step. In "translate(10,20) rotate(30)" 10 and
    // 20 take places 0 and 1, then the new step resets the count and 30 lands at place 0, the
    // angle.
    int arguments = 0;
    const int result = SvgForEachPiece(
        text, [](unsigned char c) { return SvgIsBlank(c) || c == '(' || c == ')' || c == ','; },
        [&](const char* b, const char* e) {
            const size_t n = static_cast<size_t>(e - b);
            for (int k = 0; k < 6; ++k) {
                if (std::strlen(kNames[k]) != n || std::memcmp(b, kNames[k], n) != 0) continue;
                // Zeroed memory supplies the arguments left out: "rotate(45)" turns about 0, 0.
                auto* step = static_cast<SvgTransform*>(RuntimeAllocZeroed(1, sizeof(SvgTransform)));
                if (!step) return static_cast<int>(FLT_ERR_NO_MEMORY);
                step->kind = k + 1;
                (last ? last->next : first) = step;
                last = step;
                arguments = 0;
                return 1;
            }
            // Pieces before the first known name belong to no step and are skipped.
            if (!last) return 1;
            // The numbers that follow one another in the piece ("30-10" is
            // two); a piece that begins with none reads as 0, as a word does.
            const char* next = SvgNumberEnd(b, e);
            if (next == b) TakeArgument(last, arguments++, 0);
            // Stops where no further number begins: "12px" yields 12 and drops the rest.
            for (; next != b; b = next, next = SvgNumberEnd(b, e))
                TakeArgument(last, arguments++, SvgDecimalPrefix(b, next));
            return 1;
        });
    if (result != 1) {
        SvgFreeTransformList(&first);
        return result;
    }
    SvgFreeTransformList(head);
    *head = first;
    return 1;
}

// Accepts exactly four numbers, and writes out only when all checks have passed.
int SvgParseViewBox(const char* text, SvgViewBox* out) {
    if (!text || !out) return FLT_ERR_BAD_ARGUMENT;
    double values[4] = {};
    int count = 0;
    const int result = SvgForEachListNumber(text, [&](const char* b, const char* e) {
        // The cast makes both returns int, as a lambda with a deduced return type requires.
        if (count == 4) return static_cast<int>(SVG_ERR_INVALID_VALUE);
        values[count++] = SvgDecimalPrefix(b, e);
        return 1;
    });
    if (result != 1) return result;
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (count < 4 || !(values[2] > 0) || !(values[3] > 0)) return SVG_ERR_INVALID_VALUE;
    *out = SvgViewBox{values[0], values[1], values[2], values[3]};
    return 1;
}

int SvgSetDefaultAspectRatio(SvgAspectRatio* out) {
    if (!out) return FLT_ERR_BAD_ARGUMENT;
    out->align = SVG_ALIGN_XMID_YMID;
    out->meetOrSlice = 0;
    return 1;
}

// Writes each part as it is recognised. "xMidYMid" alone sets align to 5 and leaves meetOrSlice as
// it was, so the caller should fill in defaults first; an error in the second piece leaves the new
// align in place.
int SvgParseAspectRatio(const char* text, SvgAspectRatio* out) {
    if (!text || !out) return FLT_ERR_BAD_ARGUMENT;
    // Positions are the SvgAlign values, so the order must match that enum.
    static const char* const kAlign[] = {"none",     "xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid",
                                         "xMidYMid", "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
    static const char* const kMeetOrSlice[] = {"meet", "slice"};
    int piece = 0;
    const int result = SvgForEachPiece(text, SvgIsBlankOrComma, [&](const char* b, const char* e) {
        const size_t n = static_cast<size_t>(e - b);
        // Pieces after the second, or after none, are passed over without being checked.
        if (piece >= 2) return 1;
        const char* const* table = piece == 0 ? kAlign : kMeetOrSlice;
        const int count = piece == 0 ? 10 : 2;
        for (int i = 0; i < count; ++i) {
            if (!SvgEqualsNoCase(b, n, table[i])) continue;
            (piece == 0 ? out->align : out->meetOrSlice) = i;
            // none ignores whatever follows
            piece = piece == 0 && i == SVG_ALIGN_NONE ? 2 : piece + 1;
            return 1;
        }
        return static_cast<int>(SVG_ERR_INVALID_VALUE);
    });
    if (result != 1) return result;
    return piece == 0 ? SVG_ERR_UNKNOWN_ATTRIBUTE : 1;
}

// Blanks and commas both separate, so "a, b  c" is stored as "a b c".
int SvgParseNameList(const char* text, char** target) {
    if (!text || !target) return FLT_ERR_BAD_ARGUMENT;
    SvgReplaceText(target, nullptr);
    try {
        Joiner joined;
        SvgForEachPiece(text, SvgIsBlankOrComma, [&](const char* b, const char* e) {
            joined.Add(b, static_cast<size_t>(e - b));
            return 1;
        });
        return joined.Store(target);
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
}

// Cuts at commas only and trims each item, so blanks inside an item survive: "en, fr-CA" becomes
// "en fr-CA".
int SvgParseLanguageList(const char* text, char** target) {
    if (!text || !target) return FLT_ERR_BAD_ARGUMENT;
    SvgReplaceText(target, nullptr);
    try {
        Joiner joined;
        const int result = SvgForEachPiece(
            text, [](unsigned char c) { return c == ','; },
            [&](const char* b, const char* e) {
                // A piece has no terminator of its own, and SvgTrimCopy is given a C string.
                std::string item(b, e);
                char* trimmed = nullptr;
                const int r = SvgTrimCopy(item.c_str(), &trimmed);
                if (r != 1) return r;
                joined.Add(trimmed, std::strlen(trimmed));
                RuntimeFree(trimmed);
                return 1;
            });
        // Stored even after a failed item, so the target receives the items joined so far; the
        // item's error still takes precedence in the result.
        const int stored = joined.Store(target);
        return result != 1 ? result : stored;
    } catch (const std::bad_alloc&) {
        return FLT_ERR_NO_MEMORY;
    }
}

// Sets bit i for kFeatures[i], so "org.w3c.svg.static" at 2 gives 4. The order of the table is the
// meaning of the mask. On an error out keeps the bits set so far.
int SvgParseRequiredFeatures(const char* text, SvgFeatureMask* out) {
    if (!text || !out) return FLT_ERR_BAD_ARGUMENT;
    static const char* const kFeatures[] = {
        "org.w3c.svg",          "org.w3c.svg.lang",       "org.w3c.svg.static",      "org.w3c.svg.dynamic",
        "org.w3c.svg.animation", "org.w3c.svg.all",       "org.w3c.dom.svg",         "org.w3c.dom.svg.static",
        "org.w3c.dom.svg.dynamic", "org.w3c.dom.svg.animation", "org.w3c.dom.svg.all"};
    *out = 0;
    return SvgForEachPiece(text, SvgIsBlank, [&](const char* b, const char* e) {
        for (int i = 0; i < 11; ++i) {
            if (!SvgEqualsNoCase(b, static_cast<size_t>(e - b), kFeatures[i])) continue;
            const SvgFeatureMask bit = SvgFeatureMask{1} << i;
            // A repeated feature is an error, even when the two differ in case.
            if (*out & bit) return static_cast<int>(SVG_ERR_INVALID_VALUE);
            *out |= bit;
            return 1;
        }
        return 1;  // feature strings of other forms set nothing
    });
}
