/*
 * Turns the text of a path's data into a list of segments in one pass over the characters. A
 * command letter sets the current command, and each finished number goes to the next argument
 * place of that command, with a new segment appended whenever place 1 is filled. NumberScan holds
 * the number being read, and EndsNumber looks one character ahead to decide where it stops.
 * Coordinates are stored as written: relative ones are only flagged, and the implied control
 * points of smooth curves stay 0. The list owns a runtime-heap array that SvgFreePathSegments
 * releases.
 */
#include "svg/path_data.h"

#include <cstring>

#include "base/codes.h"
#include "platform/runtime_heap.h"
#include "svg/grow.h"
#include "svg/values.h"

namespace {

// Both values stand where a command letter would, and a number met under either one fails the
// parse.
constexpr char kNoCommand = 0;
constexpr char kAfterSkip = 1;

// The test for zero is needed because strchr also finds the terminator of its string.
bool IsCommand(char c) { return c && std::strchr("MmZzLlHhVvCcSsQqTtAa", c); }
bool IsSkip(char c) { return c && std::strchr("#&;Dx", c); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponentMark(char c) { return c == 'e' || c == 'E'; }

// Arguments per segment. Setting bit 0x20 folds upper case to lower, so both forms share a case.
int GroupSize(char command) {
    switch (command | 0x20) {
        case 'h': case 'v': return 1;
        case 's': case 'q': return 4;
        case 'c': return 6;
        case 'a': return 7;
        default: return 2;
    }
}

// State of one number: start and lastDigit are offsets into the data, -1 while unset. Lone means a
// sign or point has been seen but no digit yet.
struct NumberScan {
    long start = -1, lastDigit = -1;
    bool point = false, exponent = false, exponentSign = false, exponentDigit = false, digit = false,
         pointStart = false;
    bool Started() const { return start >= 0; }
    bool Lone() const { return Started() && !digit; }
};

// Each segment is zeroed as it is appended, so the growth leaves them as they come.
bool Append(SvgPathSegmentList* list) {
    if (!SvgGrowArray(&list->segments, &list->capacity, list->count, 15, SvgNewEntries::AsAllocated)) return false;
    // A group that breaks off early keeps zeros in its unread fields: "L5" gives x 5, y 0.
    std::memset(&list->segments[list->count++], 0, sizeof(SvgPathSegment));
    return true;
}

// Paths wait for their conversion with their segments: the room left for
// more goes back once the data is read.
void FitToCount(SvgPathSegmentList* list) {
    if (list->count <= 0 || list->count >= list->capacity) return;
    void* fitted = RuntimeRealloc(list->segments, sizeof(SvgPathSegment) * static_cast<size_t>(list->count));
    // A failed shrink loses nothing, as the old block and its capacity still hold.
    if (!fitted) return;
    list->segments = static_cast<SvgPathSegment*>(fitted);
    list->capacity = list->count;
}

// The kind and fixed fields of the command, then the argument at place.
void Fill(SvgPathSegment* s, char command, int place, double v) {
    // Runs once per argument, so the kind and flags are rewritten with the same values each time.
    // Lower-case letters sort after upper-case ones, hence the comparison with 'a'.
    s->relative = command >= 'a';
    switch (command | 0x20) {
        case 'm':
            s->kind = SVG_PATH_MOVETO;
            (place == 1 ? s->moveto.x : s->moveto.y) = v;
            break;
        case 'z':
            s->kind = SVG_PATH_CLOSEPATH;
            break;
        case 'l':
            s->kind = SVG_PATH_LINETO;
            s->lineto.verticalOnly = s->lineto.horizontalOnly = 0;
            (place == 1 ? s->lineto.x : s->lineto.y) = v;
            break;
        case 'h':
            s->kind = SVG_PATH_LINETO;
            // The flag tells that only x was given; the 0 in y is a filler, not a coordinate.
            s->lineto.horizontalOnly = 1;
            s->lineto.verticalOnly = 0;
            s->lineto.x = v;
            s->lineto.y = 0;
            break;
        case 'v':
            s->kind = SVG_PATH_LINETO;
            s->lineto.verticalOnly = 1;
            s->lineto.horizontalOnly = 0;
            s->lineto.y = v;
            s->lineto.x = 0;
            break;
        case 'c': {
            s->kind = SVG_PATH_CUBIC;
            s->cubic.smooth = 0;
            // Place counts from 1 and must not exceed GroupSize, or the index leaves this array.
            double* order[] = {&s->cubic.x1, &s->cubic.y1, &s->cubic.x2, &s->cubic.y2, &s->cubic.x, &s->cubic.y};
            *order[place - 1] = v;
            break;
        }
        case 's': {
            s->kind = SVG_PATH_CUBIC;
            s->cubic.smooth = 1;
            s->cubic.x1 = s->cubic.y1 = 0;
            double* order[] = {&s->cubic.x2, &s->cubic.y2, &s->cubic.x, &s->cubic.y};
            *order[place - 1] = v;
            break;
        }
        case 'q': {
            s->kind = SVG_PATH_QUADRATIC;
            s->quadratic.smooth = 0;
            double* order[] = {&s->quadratic.x1, &s->quadratic.y1, &s->quadratic.x, &s->quadratic.y};
            *order[place - 1] = v;
            break;
        }
        case 't':
            s->kind = SVG_PATH_QUADRATIC;
            s->quadratic.smooth = 1;
            s->quadratic.x1 = s->quadratic.y1 = 0;
            (place == 1 ? s->quadratic.x : s->quadratic.y) = v;
            break;
        case 'a':
            s->kind = SVG_PATH_ARC;
            switch (place) {
                case 1: s->arc.rx = v; break;
                case 2: s->arc.ry = v; break;
                case 3: s->arc.rotation = v; break;
                // Any nonzero number sets the flag.
                case 4: s->arc.largeArc = v != 0; break;
                case 5: s->arc.sweep = v != 0; break;
                case 6: s->arc.x = v; break;
                default: s->arc.y = v; break;
            }
            break;
    }
}

int OutOfMemory(SvgPathSegmentList* list) {
    SvgFreePathSegments(list);
    return FLT_ERR_NO_MEMORY;
}

// Decides whether the number stops before next. "1.5.5" splits into 1.5 and .5, and "1-2" into 1
// and -2, while "1e-5" stays whole.
bool EndsNumber(const NumberScan& n, char next) {
    if (!n.digit) return false;
    if (next == '\0') return true;
    if (next == '.') return n.point || n.exponent;
    if (IsDigit(next) || IsExponentMark(next)) return false;
    // Only a sign right after the exponent mark is the exponent's.
    if (n.exponent && !n.exponentSign && !n.exponentDigit && (next == '-' || next == '+')) return false;
    return true;
}

}  // namespace

void SvgFreePathSegments(SvgPathSegmentList* list) {
    if (!list) return;
    RuntimeFree(list->segments);
    list->segments = nullptr;
    list->count = 0;
    list->capacity = 0;
}

// Returns 1, also for empty text, which adds nothing. Segments are appended to what the list
// holds, so it must be initialised beforehand. After a bad argument the segments read so far
// remain for the caller to free; after an allocation failure the list is empty.
int SvgParsePathData(const char* d, SvgPathSegmentList* list) {
    if (!d || !list) return FLT_ERR_BAD_ARGUMENT;
    char command = kNoCommand;
    int place = 0;
    NumberScan number;
    for (long i = 0; d[i]; ++i) {
        const char c = d[i];
        if (IsCommand(c) || IsSkip(c)) {
            if (number.Lone()) return FLT_ERR_BAD_ARGUMENT;
            number = NumberScan();
            command = IsSkip(c) ? kAfterSkip : c;
            place = 0;
            // Every closepath is kept, wherever it stands.
            if ((c | 0x20) == 'z') {
                if (!Append(list)) return OutOfMemory(list);
                Fill(&list->segments[list->count - 1], c, 0, 0);
            }
            continue;
        }
        if (SvgIsBlank(static_cast<unsigned char>(c)) || c == ',') {
            // A point that opens a number needs its digit at once, so ". 5" fails.
            if (number.pointStart) return FLT_ERR_BAD_ARGUMENT;
            continue;
        }
        if (IsDigit(c)) {
            if (!number.Started()) number.start = i;
            number.digit = true;
            number.pointStart = false;
            if (number.exponent) number.exponentDigit = true;
            number.lastDigit = i;
        } else if (c == '.') {
            if (number.point || number.exponent) return FLT_ERR_BAD_ARGUMENT;
            if (!number.Started()) {
                number.start = i;
                number.pointStart = true;
            }
            number.point = true;
        } else if (c == '-' || c == '+') {
            // A leading minus starts a number but a leading plus is refused; any other sign must
            // directly follow the exponent mark.
            if (!number.Started() && c == '-') {
                number.start = i;
            } else if (number.exponent && !number.exponentSign && !number.exponentDigit) {
                number.exponentSign = true;
            } else {
                return FLT_ERR_BAD_ARGUMENT;
            }
        } else if (IsExponentMark(c)) {
            if (!number.Started() || number.exponent) return FLT_ERR_BAD_ARGUMENT;
            number.exponent = true;
        } else {
            return FLT_ERR_BAD_ARGUMENT;
        }
        if (!EndsNumber(number, d[i + 1])) continue;

        // Stopping after the last digit drops a dangling tail: "3e" followed by a comma reads as
        // 3.
        const double value = SvgDecimalPrefix(d + number.start, d + number.lastDigit + 1);
        number = NumberScan();
        if (command == kNoCommand || command == kAfterSkip) return FLT_ERR_BAD_ARGUMENT;
        // In "M1 2 3 4" the 3 would be place 3 of a group of 2, so it becomes place 1 of a second
        // segment, a lineto to 3, 4.
        if (++place > GroupSize(command)) {
            place = 1;
            // Pairs after a moveto's first are linetos, relative after "m".
            if (command == 'M') command = 'L';
            else if (command == 'm') command = 'l';
        }
        // The segment must exist before Fill, and its address is taken afresh because growing may
        // move the array.
        if (place == 1 && !Append(list)) return OutOfMemory(list);
        Fill(&list->segments[list->count - 1], command, place, value);
    }
    // Numbers with digits were closed inside the loop, so one still open is a bare sign or point,
    // as in "M1 2-".
    if (number.Started()) return FLT_ERR_BAD_ARGUMENT;
    FitToCount(list);
    return 1;
}
