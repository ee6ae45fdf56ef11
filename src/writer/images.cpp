/*
 * Writes a raster as an SVG image element, either with its PNG bytes inside the document or as a
 * reference to a file. SvgWriteRaster picks the way by the save format, and both ways get the PNG
 * from a saver callback in the host's request. Embedded data goes through global memory and base64
 * text; a referenced image goes through a temporary file, which SvgEmitImageFile may copy into a
 * folder next to the output.
 */
#include "writer/images.h"

#include <limits>

#include "base/codes.h"
#include "base/requests.h"
#include "platform/kernel.h"
#include "platform/kernel32.h"
#include "platform/kernel32_files.h"
#include "vector/records.h"
#include "writer/emitter.h"
#include "writer/save.h"

#include "svg/base64.h"

namespace {

constexpr char kFolderSuffix[] = "_files";
constexpr char kEmbeddedIdPrefix[] = "Image00";

// Only the bytes that change what a relative reference means; the host
// decodes percent escapes, and everything else stays readable.
std::string EncodeReferencePart(const std::string& s) {
    // Takes one path part at a time and reads each character once, so an inserted percent sign is
    // not encoded again: "a#1%.png" becomes "a%231%25.png".
    std::string out;
    for (char c : s) {
        if (c == '%')
            out += "%25";
        else if (c == '#')
            out += "%23";
        else if (c == '?')
            out += "%3F";
        else
            out += c;
    }
    return out;
}

// A path ending in a slash gives an empty string, which SvgImageFileNames rejects.
std::string AfterLastSlash(const std::string& s) {
    const size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

void NamedString(XmlWriter* w, const char* name, const char* value) {
    XmlWriteAttributeName(w, name);
    XmlWriteQuotedString(w, value);
}

void Size(XmlWriter* w, const double rect[4]) { XmlWriteSize(w, rect[1] - rect[0], rect[3] - rect[2]); }

// Folder made, or already there as a directory.
bool MakeFolder(const std::string& folder) {
    if (CreateDirectoryA(folder.c_str(), nullptr)) return true;
    // Read straight after the failed call, before another system call can replace the code.
    return GetLastError() == ERROR_ALREADY_EXISTS;
}

int WriteEmbedded(SvgSaveContext* ctx, const VecRasterDesc* raster, const double rect[4]) {
    FltBitmapMemorySaver saver = ctx->request ? ctx->request->memorySaver : nullptr;
    if (!saver) return FLT_ERR_BAD_ARGUMENT;
    // The number is appended, not padded into the prefix: a counter of 12 gives "Image0012". It
    // advances even if the save then fails, so ids may have gaps but do not repeat while the
    // counter runs on.
    const std::string id = kEmbeddedIdPrefix + std::to_string(++ctx->imageCounter);

    HGLOBAL memory = 0;
    int count = 0;
    const int saved = saver(&raster->bitmap.desc, SVG_IMAGE_FORMAT_PNG, 0, &memory, &count);
    // The memory block counts as ours to free only after a result of 1.
    if (saved != 1) return saved;
    const size_t held = GlobalSize(memory);
    // The count comes from the callback, so it is held against the real block size before that
    // many bytes are read. A bad count skips the lock, which is why the failure path frees without
    // unlocking.
    const void* bytes = count > 0 && static_cast<size_t>(count) <= held ? GlobalLock(memory) : nullptr;
    if (!bytes) {
        GlobalFree(memory);
        return FLT_ERR_BAD_ARGUMENT;
    }
    size_t textBytes = 0;
    char* text = SvgBase64Size(static_cast<size_t>(count), &textBytes)
                     ? static_cast<char*>(KernelMemAlloc(textBytes))
                     : nullptr;
    size_t length = 0;
    if (text) SvgBase64Encode(static_cast<const uint8_t*>(bytes), static_cast<size_t>(count), text, &length);
    // The PNG is no longer needed once encoded, so it is released before the allocation result is
    // looked at, on both outcomes.
    GlobalUnlock(memory);
    GlobalFree(memory);
    if (!text) return FLT_ERR_NO_MEMORY;

    const int result = SvgEmitImageData(ctx->emitter, id.c_str(), rect, text, static_cast<int64_t>(length));
    KernelMemFree(text);
    return result;
}

int WriteFile(SvgSaveContext* ctx, const VecRasterDesc* raster, const double rect[4]) {
    FltBitmapFileSaver saver = ctx->request ? ctx->request->fileSaver : nullptr;
    if (!saver) return FLT_ERR_BAD_ARGUMENT;
    char folder[MAX_PATH_CHARS];
    char name[MAX_PATH_CHARS];
    // With 0 as its number, GetTempFileNameA also creates the file to reserve the name, so the
    // failure paths below have a file to delete.
    if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "svg", 0, name) == 0)
        return FLT_ERR_FILE_OPEN;
    const int saved = saver(name, &raster->bitmap.desc, SVG_IMAGE_FORMAT_PNG, SVG_IMAGE_FILE_BITS);
    if (saved != 1) {
        DeleteFileA(name);  // nothing refers to it
        return saved;
    }
    SvgEmitter* e = ctx->emitter;
    // On success the image element is left open, so the description goes in as its child and
    // SvgEmitImageEnd closes it.
    const int placed = SvgEmitImageFile(e, nullptr, rect, name);
    if (placed != 1) {
        DeleteFileA(name);
        // SvgEmitImageFile uses 0 for a missing argument or folder, which is no error code of the
        // save, so it is translated; other codes pass through.
        return placed == 0 ? FLT_ERR_FILE_OPEN : placed;
    }
    // The temporary file stays: the description names it.
    SvgEmitDesc(e, name);
    return SvgEmitImageEnd(e);
}

}  // namespace

// For output "out/plan.svg" and image "tmp/a#1.png" the folder is "out/plan", the destination
// "out/plan/a#1.png" and the reference "./plan/a%231.png".
bool SvgImageFileNames(const std::string& outputPath, const char* imageFile, SvgImageNames* out) {
    if (!imageFile) return false;
    const size_t slash = outputPath.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : outputPath.substr(0, slash);
    const std::string base = AfterLastSlash(outputPath);
    const std::string file = AfterLastSlash(imageFile);
    if (base.empty() || file.empty() || dir.empty()) return false;
    const size_t dot = base.rfind('.');
    // Without an extension the folder would have the name of the SVG file itself, so "plan" gives
    // "plan_files". A leading dot does not count as one: ".svg" gives ".svg_files", not an empty
    // name.
    std::string stem = dot != std::string::npos && dot > 0 ? base.substr(0, dot) : base + kFolderSuffix;
    // An output named "..svg" would leave "." as the stem and put the images straight into the
    // output directory; "...svg" would lead to its parent.
    if (stem == "." || stem == "..") stem = base + kFolderSuffix;
    out->folder = dir + "/" + stem;
    out->destination = out->folder + "/" + file;
    // Only the reference is encoded, since the destination must be the real file name. The leading
    // "./" keeps a colon in the stem from being read as a URL scheme.
    out->reference = "./" + EncodeReferencePart(stem) + "/" + EncodeReferencePart(file);
    return true;
}

int SvgEmitImageFile(SvgEmitter* e, const char* id, const double rect[4], const char* fileName) {
    if (!rect || !fileName) return 0;
    std::string reference = fileName;
    // Folder and copy come before the first write to the buffer, so a 0 or -5 from here leaves no
    // half-written element behind.
    if (e->options.imageFolder == 1) {
        SvgImageNames names;
        if (!SvgImageFileNames(e->outputPath, fileName, &names)) return 0;
        if (!MakeFolder(names.folder)) return 0;
        if (!KernelFileCopy(fileName, names.destination.c_str())) return -5;
        reference = names.reference;
    }
    XmlWriter* w = &e->writer;
    SvgEmitShapeStart(e, "image", id, false);
    XmlWritePosition(w, rect[0], rect[2]);
    Size(w, rect);
    NamedString(w, "xlink:href", reference.c_str());
    return XmlCloseStartTag(w);
}

int SvgEmitImageData(SvgEmitter* e, const char* id, const double rect[4], const char* base64, int64_t length) {
    if (!rect || !base64 || length < 0) return FLT_ERR_BAD_ARGUMENT;
    XmlWriter* w = &e->writer;
    SvgEmitShapeStart(e, "image", id, true);
    XmlWritePosition(w, rect[0], rect[2]);
    Size(w, rect);
    XmlWriteAttributeName(w, "xlink:href");
    XmlTextBufferAppend(&w->buffer, "\"data:image/png;base64,\r\n");
    // Appended by length and unescaped: base64 has no character that XML would need escaped.
    XmlTextBufferAppendBytes(&w->buffer, base64, length);
    XmlTextBufferAppend(&w->buffer, "\" ");
    return XmlCloseEmptyElement(w);
}

int SvgEmitImageEnd(SvgEmitter* e) { return XmlEndElement(&e->writer, "image"); }

// Any format other than the embedded one takes the file route.
int SvgWriteRaster(SvgSaveContext* ctx, const VecRasterDesc* raster, const double rect[4]) {
    if (ctx->format == FLT_FORMAT_SVG_EMBEDDED) return WriteEmbedded(ctx, raster, rect);
    return WriteFile(ctx, raster, rect);
}

bool SvgBase64Size(size_t count, size_t* bytes) {
    if (count > (std::numeric_limits<size_t>::max() - 2) / 4) return false;
    *bytes = 4 * (count + 2) / 3;
    return true;
}

// The encoder's status is folded into the length: after a failure it is 0, whatever was already
// put into out.
void SvgBase64Encode(const uint8_t* data, size_t count, char* out, size_t* length) {
    if (Base64Encode(data, count, out, length) != 1) *length = 0;
}
