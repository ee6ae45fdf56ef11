// Readers of use and image: elements that point at something else.
#include <cstring>

#include "base/codes.h"
#include "platform/kernel.h"
#include "platform/runtime_heap.h"
#include "svg/base64.h"
#include "svg/element_areas.h"

namespace {

// Own marks continue from SVG_MARK_OWN, past the shared ones such as SVG_MARK_STYLE. Both chains
// use the first four through Box; the rest belong to image.
enum ReferenceMark { MARK_X = SVG_MARK_OWN, MARK_Y, MARK_WIDTH, MARK_HEIGHT, MARK_ASPECT, MARK_CLIP, MARK_OVERFLOW };

constexpr SvgLength kPx{SVG_UNIT_PX, 0, 0, 0};
// Fill, stroke, marker and font attributes are outside these groups; ImageChain accepts such names
// without storing them.
constexpr unsigned kImageGroups =
    SvgGroupBit(SVG_GROUP_COLOR) | SvgGroupBit(SVG_GROUP_GRAPHICS) | SvgGroupBit(SVG_GROUP_COLOR_PROFILE);
const char* const kImageIgnored[] = {"a:adobe-blending-mode", "a:adobe-opacity-share"};

// Like the other steps, gives 0 when the name is none of the four, so that the caller goes on to
// its next step. A non-zero result ends the chain for this attribute, be it 1 or a failure code.
template <class Area>
int Box(SvgFrame& f, const char* name, const char* value, Area* a) {
    if (int r = SvgTryLength(f, name, value, "x", MARK_X, &a->x)) return r;
    if (int r = SvgTryLength(f, name, value, "y", MARK_Y, &a->y)) return r;
    if (int r = SvgTryLength(f, name, value, "width", MARK_WIDTH, &a->width)) return r;
    return SvgTryLength(f, name, value, "height", MARK_HEIGHT, &a->height);
}

// The steps from the conditional attributes to the transform.
int Middle(SvgFrame& f, const char* name, const char* value) {
    if (int r = SvgTryConditional(f, name, value)) return r;
    if (int r = SvgTryExternalResources(f, name, value)) return r;
    if (int r = SvgTryClass(f, name, value)) return r;
    if (int r = SvgTryStyle(f, name, value)) return r;
    return SvgTryTransform(f, name, value);
}

int UseHref(SvgFrame& f, const char* value) { return SvgSetHref(value, &SvgAreaOf<SvgUseData>(f.record)->href, 1); }

// Tries the steps in turn until one claims the name. SvgTryPresentation stands last, so its answer
// is the answer for a name that no earlier step knew.
int UseChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgUseData>(f.record);
    if (int r = SvgTryId(f, name, value)) return r;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryXmlnsXlink(f, name, value, SVG_ERR_UNKNOWN_ATTRIBUTE)) return r;
    if (int r = SvgTryXlink(f, name, value, UseHref)) return r;
    if (int r = Middle(f, name, value)) return r;
    if (int r = Box(f, name, value, a)) return r;
    if (int r = SvgTryEvents(f, name)) return r;
    return SvgTryPresentation(f, name, value, SVG_GROUPS_ALL);
}

// Base64 text holds neither character, so the encoded data stays one piece:
// "data:image/png;base64,AAAA" splits into "data:image/png", "base64" and "AAAA".
bool IsHrefSeparator(unsigned char c) { return c == ',' || c == ';'; }

// A data reference ("type;base64,data") is decoded into the area; anything
// else is a file reference, cut at its first separator.
int ImageHref(SvgFrame& f, const char* value) {
    auto* a = SvgAreaOf<SvgImageData>(f.record);
    const char* firstBegin = nullptr;
    const char* firstEnd = nullptr;
    const char* dataBegin = nullptr;
    const char* dataEnd = nullptr;
    bool base64 = false;
    // The first piece is kept whatever it says, and a later piece that is exactly "base64"
    // switches to data. The piece after that is the payload, and the 0 returned there stops the
    // walk. The "data:" prefix itself is not tested.
    SvgForEachPiece(value, IsHrefSeparator, [&](const char* b, const char* e) {
        if (!firstBegin) {
            firstBegin = b;
            firstEnd = e;
        } else if (base64) {
            dataBegin = b;
            dataEnd = e;
            return 0;
        } else if (e - b == 6 && std::memcmp(b, "base64", 6) == 0) {
            base64 = true;
        }
        return 1;
    });
    if (!base64) {
        // No token at all keeps the empty reference.
        if (!firstBegin) firstBegin = firstEnd = value;
        // For "photo.png;v=2" the copy is "photo.png". It is made before the old text is replaced,
        // so a failed allocation leaves href as it was.
        char* href = SvgCopyText(firstBegin, static_cast<size_t>(firstEnd - firstBegin));
        if (!href) return FLT_ERR_NO_MEMORY;
        SvgReplaceText(&a->href, href);
        return 1;
    }
    // The marker was there but nothing followed it, as in "image/png;base64,".
    if (!dataBegin) return SVG_ERR_INVALID_VALUE;
    const size_t n = static_cast<size_t>(dataEnd - dataBegin);
    // dataLength is an int, so the size is held to its range before the cast further down.
    if (n > static_cast<size_t>(INT32_MAX)) return FLT_ERR_NO_MEMORY;
    // Base64 turns four characters into at most three bytes, so a buffer as long as the encoded
    // text is large enough.
    a->data = static_cast<unsigned char*>(RuntimeAllocZeroed(n, 1));
    if (!a->data) return FLT_ERR_NO_MEMORY;
    // Goes in as the size of the buffer and comes back as the number of bytes decoded.
    size_t length = n;
    const int result = Base64Decode(dataBegin, n, a->data, &length);
    // Data that decodes to nothing is no picture.
    if (result < 1 || length == 0) {
        // The pointer is cleared with the free because SvgReleaseImage frees a->data again later.
        RuntimeFree(a->data);
        a->data = nullptr;
        a->dataLength = 0;
        return result < 1 ? result : SVG_ERR_INVALID_VALUE;
    }
    a->dataLength = static_cast<int>(length);
    return 1;
}

// Allocates before freeing the old copy, so a failure keeps the old one. The memory comes from
// KernelMemAlloc and has to go back through KernelMemFree, unlike the picture data, which is on
// the runtime heap.
int KeepIdCopy(SvgImageData* a, const char* value) {
    const size_t length = std::strlen(value);
    auto* copy = static_cast<char*>(KernelMemAlloc(length + 1));
    if (!copy) return FLT_ERR_NO_MEMORY;
    std::memcpy(copy, value, length + 1);
    KernelMemFree(a->idCopy);
    a->idCopy = copy;
    return 1;
}

int ImageChain(SvgFrame& f, const char* name, char* value) {
    auto* a = SvgAreaOf<SvgImageData>(f.record);
    // The id text is copied even when SvgTryId answers with a failure code. That code is still
    // what the caller gets, unless the copy itself fails.
    if (int r = SvgTryId(f, name, value)) {
        const int copied = KeepIdCopy(a, value);
        return copied == 1 ? r : copied;
    }
    // The last argument is the length of kImageIgnored and has to follow any change to that table.
    if (SvgTryIgnoredPrefixes(name, kImageIgnored, 2)) return 1;
    if (int r = SvgTryXml(f, name, value)) return r;
    if (int r = SvgTryXmlnsXlink(f, name, value, SVG_ERR_UNKNOWN_ATTRIBUTE)) return r;
    if (int r = SvgTryXlink(f, name, value, ImageHref)) return r;
    if (int r = Middle(f, name, value)) return r;
    if (std::strcmp(name, "preserveAspectRatio") == 0) {
        const int r = f.Take(MARK_ASPECT);
        return r == 1 ? SvgParseAspectRatio(value, &a->preserveAspectRatio) : r;
    }
    if (int r = Box(f, name, value, a)) return r;
    if (int r = SvgTryEvents(f, name)) return r;
    const int r = SvgSetPresentationAttribute(f.properties, name, value, f.Version(), f.groupMarks, kImageGroups);
    // Just the unknown-name answer goes on; a success or a bad value ends here. What is left at
    // the end counts as accepted, so an unknown attribute does not fail an image.
    if (r != SVG_ERR_UNKNOWN_ATTRIBUTE) return r;
    // For clip and overflow the mark is taken but the value is not read.
    if (std::strcmp(name, "clip") == 0) return f.Take(MARK_CLIP);
    if (std::strcmp(name, "overflow") == 0) return f.Take(MARK_OVERFLOW);
    return 1;
}

// The shared steps receive no area, just the frame, so they find their targets through these
// pointers. They must be bound before the attributes are read.
template <class Area>
void SetReferenceFields(SvgFrame& f, Area* a) {
    SvgFrameBindXml(f, a);
    f.fields.externalResourcesRequired = &a->externalResourcesRequired;
    f.fields.conditional = &a->conditional;
    f.fields.transform = &a->transform;
    f.fields.xlink = &a->xlink;
}

template <class Area>
void ReleaseReference(Area* a) {
    SvgFreeConditional(&a->conditional);
    SvgFreeTransformList(&a->transform);
    SvgFreePropertyBlock(&a->properties);
    SvgFreeXLinkProps(&a->xlink);
    SvgReplaceText(&a->xmlBase, nullptr);
    SvgReplaceText(&a->href, nullptr);
}

}  // namespace

// Width and height start at 0px and are not required here, and a missing href is not reported, in
// contrast to SvgReadImage.
int SvgReadUse(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgUseData>(f, context, element, SVG_ELEMENT_USE);
    a->x = a->y = a->width = a->height = kPx;
    SetReferenceFields(f, a);
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, UseChain);
    return SvgFrameFinishStyled(f, "use");
}

int SvgReadImage(SvgReadContext* context, XmlElement* element) {
    SvgFrame f;
    auto* a = SvgFrameBegin<SvgImageData>(f, context, element, SVG_ELEMENT_IMAGE);
    // Width and height get no default because both are required below.
    a->x = a->y = kPx;
    SvgSetDefaultAspectRatio(&a->preserveAspectRatio);
    SetReferenceFields(f, a);
    const int result = SvgFrameSetUpBlock(f, &a->properties, true);
    if (result != 1) return result;
    SvgFrameReadAttributes(f, ImageChain);
    SvgFrameFinishStyled(f, "image");
    // Checked once the attributes are all read, as they may come in any order. A missing reference
    // replaces whatever result the frame held.
    if (!f.styleRepeated && !(f.xlinkMarks & SVG_XLINK_MARK_HREF)) f.result = SVG_ERR_MISSING_ATTRIBUTE;
    SvgFrameRequire(f, MARK_WIDTH);
    SvgFrameRequire(f, MARK_HEIGHT);
    return f.result;
}

void SvgReleaseUse(SvgElementRecord* record) { ReleaseReference(SvgAreaOf<SvgUseData>(record)); }

// Frees the picture data and the id copy on top of the shared fields, each through the heap it
// came from.
void SvgReleaseImage(SvgElementRecord* record) {
    auto* a = SvgAreaOf<SvgImageData>(record);
    ReleaseReference(a);
    RuntimeFree(a->data);
    a->data = nullptr;
    a->dataLength = 0;
    KernelMemFree(a->idCopy);
    a->idCopy = nullptr;
}
