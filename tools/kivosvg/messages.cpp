/*
 * Turns a numeric filter result into a fixed English text for error lines. A table holds the known
 * codes, and ResultMeaning searches it before falling back to a general text.
 */
#include "messages.h"

namespace {

struct Meaning {
    int code;
    const char* text;
};

constexpr Meaning kMeanings[] = {
    {-1, "out of memory"},
    {-7, "the file could not be read"},
    {-9, "not an SVG file"},
    {-13, "a missing or invalid argument"},
    {-14, "the file could not be opened"},
    {-30, "the output could not be written"},
    {-500, "the document is locked"},
    {-502, "no such layer"},
    {-503, "the layer is locked"},
    {-504, "the layer name is already used"},
    {-505, "no such object"},
    {-506, "object type out of range"},
    {-507, "invalid pen"},
    {-508, "invalid brush"},
    {-509, "invalid font"},
    {-510, "invalid bitmap"},
    {-511, "invalid point"},
    {-512, "the stock-shape library cannot be used"},
    {-518, "no such group"},
    {-519, "the group name is already used"},
    {-771, "the root element is not svg"},
    {-772, "the document has no root element"},
    {-774, "an attribute is given twice"},
    {-775, "an attribute is not recognised or a length is malformed"},
    {-776, "an invalid value"},
    {-778, "a required attribute is missing"},
    {-781, "a malformed points list"},
};

}  // namespace

// Never returns null, and the texts are literals, so the caller need not free or copy them.
const char* ResultMeaning(int code) {
    for (const Meaning& m : kMeanings)
        if (m.code == code) return m.text;
    // Must follow the table search, or it would hide the specific texts. For example, -515 has no
    // entry and gets this text, while -520 gets the last one.
    if (code <= -500 && code >= -519) return "the vector document refused an operation";
    return "the filter failed";
}
