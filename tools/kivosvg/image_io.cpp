/*
 * Loads PNG and JPEG images into bitmap descriptions and saves bitmaps as PNG, from and to files
 * or memory. A loader clears the description, wraps its input in a Source and lets Decode choose
 * the decoder; a saver checks the bitmap and hands a Sink to EncodePng. Loaders answer 1 or 0,
 * savers a result code. File loading also needs the image folder, the one piece of shared state,
 * which is kept behind a mutex and must be set first: while it is empty, file references are
 * refused.
 */
#include "image_io.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>
#include <png.h>

#include "platform/kernel32_files.h"

// libpng and libjpeg report errors by longjmp, so the functions that call
// setjmp hold only plain locals; everything they own is released by hand.

namespace {

// Held just long enough to copy the folder in or out, never during a load.
std::mutex g_folderLock;
std::string g_imageFolder;

// ---- Where images may come from -------------------------------------------

bool HasUrlScheme(const char* reference) {
    // A letter, then letters, digits, plus, hyphen or dot up to a colon: "http:" and "data:"
    // match, while "a/b:c" stops at the slash. "C:" matches as well, so names with a drive letter
    // are refused.
    const char* p = reference;
    if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'))) return false;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '+' ||
           *p == '-' || *p == '.')
        ++p;
    return *p == ':';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // The string's terminator also ends up here, which stops PercentDecode from reading past the
    // end.
    return -1;
}

// A reference is a URI reference: "%XX" stands for a byte. An escaped zero
// byte would cut the name, so it is refused.
bool PercentDecode(const char* reference, std::string* name) {
    for (const char* p = reference; *p; ++p) {
        // p[2] is looked at only once p[1] is known to be a hex digit, so a name ending in "%" or
        // "%4" is not overrun. A percent sign without two digits is kept as it stands; "%20" gives
        // 2 * 16 + 0 = 32, a space.
        int high = p[0] == '%' ? HexValue(p[1]) : -1;
        int low = high >= 0 ? HexValue(p[2]) : -1;
        if (low < 0) {
            name->push_back(*p);
            continue;
        }
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == '\0') return false;
        name->push_back(byte);
        // Together with the loop's own step this passes over the three characters of the escape.
        p += 2;
    }
    return !name->empty();
}

// Resolves links and "..", and needs the path to exist; an empty result means that it could not be
// resolved. realpath allocates the text, so it is freed here.
std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return std::string();
    std::string result = real;
    std::free(real);
    return result;
}

// Expects two resolved paths. Asking for a slash right after the folder keeps "/img" from
// accepting "/img2/a.png", and the length test rejects the folder itself. The root is handled
// apart because its own name already ends in that slash.
bool Inside(const std::string& folder, const std::string& path) {
    if (folder == "/") return path.size() > 1 && path[0] == '/';
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// ---- Decoding ----------------------------------------------------------------

// Where encoded bytes come from: an open file or a block of memory.
struct Source {
    // When set, the bytes come from the file and the next three fields are not used.
    FILE* file;
    const unsigned char* data;
    size_t size;
    size_t offset;
    long long totalBytes;  // of the whole encoded image
};

// Delivers the full count or fails; a partial read is a failure too.
bool SourceRead(Source* source, void* out, size_t count) {
    if (source->file) return std::fread(out, 1, count, source->file) == count;
    // The offset never passes the size, so this subtraction cannot wrap, whereas offset + count
    // could.
    if (count > source->size - source->offset) return false;
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
    return true;
}

bool SourceRewind(Source* source) {
    source->offset = 0;
    return !source->file || std::fseek(source->file, 0, SEEK_SET) == 0;
}

// The sides come in as 32-bit numbers and are multiplied in 64 bits, so the product cannot wrap
// before it is compared.
bool AcceptableSize(unsigned long long width, unsigned long long height) {
    return width > 0 && height > 0 && width <= HOST_IMAGE_MAX_SIDE && height <= HOST_IMAGE_MAX_SIDE &&
           width * height <= static_cast<unsigned long long>(HOST_IMAGE_MAX_PIXELS);
}

// libpng does not allow an error handler to return, so this jumps back to the setjmp of the
// running decoder or encoder.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, size_t count) {
    if (!SourceRead(static_cast<Source*>(png_get_io_ptr(png)), out, count)) png_error(png, "truncated");
}

// Deflate cannot shrink data by more than about 1032 to 1: a small file that
// claims a large image is refused before its pixels are allocated.
bool PngDataCanHold(const Source* source, png_uint_32 width, png_uint_32 height, int channels, int depth) {
    if (source->totalBytes <= 0) return true;
    // Bytes of one unpacked row, rounded up, plus the filter byte PNG puts before it: 100 RGB
    // pixels of 8 bits give 300 + 1 = 301.
    const unsigned long long row = (static_cast<unsigned long long>(width) * channels * depth + 7) / 8 + 1;
    // The factor leaves some room above the real limit and the constant lets tiny files pass: 100
    // bytes may claim up to 175536 bytes of rows.
    return row * height <= static_cast<unsigned long long>(source->totalBytes) * 1100 + 65536;
}

int DecodePng(Source* source, BitmapDescription* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 0;
    }
    // Volatile because it is set after setjmp and read after a longjmp; otherwise its value there
    // would be indeterminate.
    png_bytep* volatile rows = nullptr;
    // Any png_error below, whether raised by the library or by this function, comes back here to
    // release everything. That can happen before KernelBitmapInit, so the bitmap must arrive as
    // ResetDescription left it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        KernelBitmapFree(out);
        return 0;
    }
    png_set_read_fn(png, source, PngRead);
    // Lets png_read_info itself reject an oversized side while it parses the header.
    png_set_user_limits(png, HOST_IMAGE_MAX_SIDE, HOST_IMAGE_MAX_SIDE);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    if (!AcceptableSize(width, height) ||
        !PngDataCanHold(source, width, height, png_get_channels(png, info), png_get_bit_depth(png, info)))
        png_error(png, "too large");
    // Asked before the transformations, because the expansion turns a tRNS chunk into a real alpha
    // channel.
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // These calls bring palette, grey, low-depth and 16-bit images to 8-bit BGR or BGRA, the
    // layout of the bitmap. They must come before png_read_update_info, which works out the
    // resulting channel count tested below.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != (alpha ? 4 : 3)) png_error(png, "unexpected layout");
    if (KernelBitmapInit(out, KERNEL_BITMAP_DESC_SIZE, static_cast<int>(width), static_cast<int>(height),
                         alpha ? 32 : 24) != 1 ||
        KernelBitmapAllocData(out, 0) != 1)
        png_error(png, "no bitmap");
    uint8_t* pixels = KernelBitmapPixels(out);
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!pixels || !rows) png_error(png, "out of memory");
    // Rows are spaced by the bitmap's own bytesPerRow, not by width times channels, and the offset
    // is computed as size_t so that a large image does not overflow an int.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + static_cast<size_t>(y) * out->bytesPerRow;
    png_read_image(png, rows);
    // Reads the chunks after the pixels; an error in them still discards the image.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    return 1;
}

struct JpegError {
    // Must stay the first member: JpegExit turns the library's pointer to the manager into a
    // pointer to the whole JpegError.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// libjpeg expects this handler not to return. DecodeJpeg also calls it for its own refusals, so
// they share the one cleanup.
void JpegExit(j_common_ptr common) { longjmp(reinterpret_cast<JpegError*>(common->err)->jump, 1); }
// Replaces the default, which prints to the standard error stream.
void JpegMessage(j_common_ptr) {}

int DecodeJpeg(Source* source, BitmapDescription* out) {
    jpeg_decompress_struct jpeg;
    JpegError error;
    jpeg.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegExit;
    error.manager.output_message = JpegMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&jpeg);
        KernelBitmapFree(out);
        return 0;
    }
    jpeg_create_decompress(&jpeg);
    if (source->file)
        jpeg_stdio_src(&jpeg, source->file);
    else
        jpeg_mem_src(&jpeg, source->data, static_cast<unsigned long>(source->size));
    jpeg_read_header(&jpeg, TRUE);
    if (!AcceptableSize(jpeg.image_width, jpeg.image_height)) JpegExit(reinterpret_cast<j_common_ptr>(&jpeg));
    // Other colour spaces, CMYK and YCCK among them, are turned away before decoding starts.
    if (jpeg.jpeg_color_space != JCS_GRAYSCALE && jpeg.jpeg_color_space != JCS_YCbCr &&
        jpeg.jpeg_color_space != JCS_RGB)
        JpegExit(reinterpret_cast<j_common_ptr>(&jpeg));
    // Set after the header is read, which fills in the defaults, and before decompression starts,
    // which fixes the output format. The order blue, green, red is that of a 24-bit bitmap.
    jpeg.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&jpeg);
    // The output sizes are valid only after jpeg_start_decompress.
    if (KernelBitmapInit(out, KERNEL_BITMAP_DESC_SIZE, static_cast<int>(jpeg.output_width),
                         static_cast<int>(jpeg.output_height), 24) != 1 ||
        KernelBitmapAllocData(out, 0) != 1 || !KernelBitmapPixels(out))
        JpegExit(reinterpret_cast<j_common_ptr>(&jpeg));
    uint8_t* pixels = KernelBitmapPixels(out);
    // jpeg_read_scanlines advances output_scanline, so each turn aims at the next row. A call that
    // yields no line is treated as an error, otherwise the loop would not end.
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW row = pixels + static_cast<size_t>(jpeg.output_scanline) * out->bytesPerRow;
        if (jpeg_read_scanlines(&jpeg, &row, 1) != 1) JpegExit(reinterpret_cast<j_common_ptr>(&jpeg));
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    return 1;
}

// Gives the decoders' cleanup a defined description to free, even if they fail before creating a
// bitmap.
void ResetDescription(BitmapDescription* out) {
    std::memset(out, 0, sizeof *out);
    out->size = KERNEL_BITMAP_DESC_SIZE;
}

// Picks the decoder by the image's signature.
int Decode(Source* source, BitmapDescription* out) {
    unsigned char head[8];
    // The decoders parse from the first byte, so the signature has to be given back. Input shorter
    // than eight bytes is refused here.
    if (!SourceRead(source, head, sizeof head) || !SourceRewind(source)) return 0;
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head, kPng, sizeof kPng) == 0) return DecodePng(source, out);
    // The JPEG start marker FF D8 and the first byte of the marker that follows it.
    if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return DecodeJpeg(source, out);
    return 0;
}

// ---- Encoding ----------------------------------------------------------------

// Where encoded bytes go: an open file or a growing block of memory.
struct Sink {
    FILE* file;
    // Stays with the creator of the sink, which must free it after a failure as well as after
    // success.
    unsigned char* data;
    size_t size;
    size_t capacity;
    int failure;  // the result code of a failed write
};

bool SinkWrite(Sink* sink, const void* bytes, size_t count) {
    if (sink->file) {
        if (std::fwrite(bytes, 1, count, sink->file) == count) return true;
        // The reason is noted here because png_error cannot carry a result code; EncodePng picks
        // it up after the jump.
        sink->failure = FLT_ERR_OUTPUT;
        return false;
    }
    if (count > sink->capacity - sink->size) {
        // The capacity doubles until the bytes fit: a first write of 10000 goes from 4096 over
        // 8192 to 16384. The test against SIZE_MAX / 2 keeps the doubling from wrapping.
        size_t capacity = sink->capacity ? sink->capacity : 4096;
        while (capacity - sink->size < count) {
            if (capacity > SIZE_MAX / 2) {
                sink->failure = FLT_ERR_NO_MEMORY;
                return false;
            }
            capacity *= 2;
        }
        // Kept in a variable of its own, since a failed realloc leaves the old block valid and
        // still to be freed.
        void* grown = std::realloc(sink->data, capacity);
        if (!grown) {
            sink->failure = FLT_ERR_NO_MEMORY;
            return false;
        }
        sink->data = static_cast<unsigned char*>(grown);
        sink->capacity = capacity;
    }
    std::memcpy(sink->data + sink->size, bytes, count);
    sink->size += count;
    return true;
}

void PngWrite(png_structp png, png_bytep bytes, size_t count) {
    if (!SinkWrite(static_cast<Sink*>(png_get_io_ptr(png)), bytes, count)) png_error(png, "write failed");
}
// Has to be given although it does nothing: with a null flush function libpng uses its own, which
// takes the io pointer for a FILE.
void PngFlush(png_structp) {}

int CheckBitmap(const BitmapDescription* bitmap, int bitsPerPixel) {
    if (!bitmap || bitmap->size != KERNEL_BITMAP_DESC_SIZE || !KernelBitmapPixels(bitmap)) return FLT_ERR_BAD_ARGUMENT;
    if (bitmap->bitsPerPixel != 24 && bitmap->bitsPerPixel != 32) return FLT_ERR_BAD_ARGUMENT;
    // Zero leaves the choice to EncodePng, which then looks at the alpha bytes.
    if (bitsPerPixel != 0 && bitsPerPixel != 24 && bitsPerPixel != 32) return FLT_ERR_BAD_ARGUMENT;
    return FLT_OK;
}

// A 32-bit bitmap whose alpha bytes are all zero carries no alpha (GDI leaves
// that byte zero); writing it as transparency would hide the whole image.
bool UsesAlpha(const BitmapDescription* bitmap) {
    if (bitmap->bitsPerPixel != 32) return false;
    const uint8_t* pixels = KernelBitmapPixels(bitmap);
    for (int y = 0; y < bitmap->height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * bitmap->bytesPerRow;
        for (int x = 0; x < bitmap->width; ++x)
            if (row[x * 4 + 3] != 0) return true;
    }
    return false;
}

int EncodePng(const BitmapDescription* bitmap, int bitsPerPixel, Sink* sink) {
    // Asking for 32 bits forces an alpha channel, 24 drops it, and 0 keeps it only if the bitmap
    // really uses it. When the source has none, a forced channel is filled with 0xFF, opaque.
    const bool alpha = bitsPerPixel == 32 || (bitsPerPixel == 0 && UsesAlpha(bitmap));
    const bool sourceAlpha = bitmap->bitsPerPixel == 32 && UsesAlpha(bitmap);
    const int in = bitmap->bitsPerPixel / 8, outChannels = alpha ? 4 : 3;
    const uint8_t* pixels = KernelBitmapPixels(bitmap);
    // Four bytes per pixel are enough for both output layouts. The row is obtained before setjmp
    // and not changed afterwards, so the cleanup can rely on its value.
    unsigned char* row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(bitmap->width) * 4));
    if (!row) return FLT_ERR_NO_MEMORY;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::free(row);
        return FLT_ERR_NO_MEMORY;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::free(row);
        // A failed write has left its own code in the sink; an error raised by libpng itself is
        // reported as an output failure.
        return sink->failure ? sink->failure : FLT_ERR_OUTPUT;
    }
    png_set_write_fn(png, sink, PngWrite, PngFlush);
    png_set_IHDR(png, info, bitmap->width, bitmap->height, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < bitmap->height; ++y) {
        const uint8_t* src = pixels + static_cast<size_t>(y) * bitmap->bytesPerRow;
        for (int x = 0; x < bitmap->width; ++x) {
            unsigned char* dst = row + x * outChannels;
            // Bitmaps store blue first and PNG red first, so bytes 0 and 2 change places.
            dst[0] = src[x * in + 2];
            dst[1] = src[x * in + 1];
            dst[2] = src[x * in + 0];
            if (alpha) dst[3] = sourceAlpha ? src[x * in + 3] : 0xFF;
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::free(row);
    return FLT_OK;
}

}  // namespace

void HostSetImageFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_imageFolder = folder;
}

void HostSetImageFolderForSvg(const std::string& svgPath) {
    const size_t slash = svgPath.find_last_of('/');
    // "a/b.svg" gives "a" and a bare "b.svg" gives the current directory. In "/b.svg" the slash is
    // at 0, and one character is kept so that the folder is "/" and not empty.
    HostSetImageFolder(slash == std::string::npos ? std::string(".") : svgPath.substr(0, slash ? slash : 1));
}

std::string HostImageFolder() {
    std::lock_guard<std::mutex> lock(g_folderLock);
    return g_imageFolder;
}

bool HostResolveImagePath(const std::string& folder, const char* reference, std::string* resolved) {
    if (folder.empty() || !reference || !reference[0] || HasUrlScheme(reference)) return false;
    std::string name;
    // The slash is looked for after decoding, so "%2Fx" is refused like "/x". Reading name[0] is
    // fine because a successful decode is never empty.
    if (!PercentDecode(reference, &name) || name[0] == '/') return false;
    const std::string base = RealPath(folder);
    if (base.empty()) return false;
    // Links and ".." are resolved before the comparison, so "../x.png" or a link leading out of
    // the folder fails the Inside test. The result is written only on success.
    const std::string path = RealPath(base + "/" + name);
    if (path.empty() || !Inside(base, path)) return false;
    *resolved = path;
    return true;
}

int HostImageFileLoader(const char* fileName, BitmapDescription* out, int descSize, int, int, int, int) {
    if (!out || descSize != KERNEL_BITMAP_DESC_SIZE) return 0;
    ResetDescription(out);
    std::string path;
    if (!HostResolveImagePath(HostImageFolder(), fileName, &path)) return 0;
    // Not blocking, so that a FIFO planted in the folder cannot stall the load.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat info;
    FILE* file = nullptr;
    // The checks are made on the opened descriptor, so they concern the very file that will be
    // read. Once it is known to be a regular file, F_SETFL with 0 takes the non-blocking mode off
    // again.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0 ||
        !(file = fdopen(fd, "rb"))) {
        // Up to here the descriptor is still this function's to close; after fdopen succeeds,
        // fclose does it.
        close(fd);
        return 0;
    }
    Source source{file, nullptr, 0, 0, static_cast<long long>(info.st_size)};
    const int result = Decode(&source, out);
    std::fclose(file);
    return result;
}

int HostImageMemoryLoader(const void* data, BitmapDescription* out, int descSize, int, int, int dataLength, int,
                          int) {
    if (!out || descSize != KERNEL_BITMAP_DESC_SIZE) return 0;
    ResetDescription(out);
    if (!data || dataLength <= 0) return 0;
    Source source{nullptr, static_cast<const unsigned char*>(data), static_cast<size_t>(dataLength), 0, dataLength};
    return Decode(&source, out);
}

int HostBitmapFileSaver(const char* fileName, const BitmapDescription* bitmap, int format, int bitsPerPixel) {
    if (!fileName || !fileName[0]) return FLT_ERR_BAD_ARGUMENT;
    if (format != HOST_IMAGE_FORMAT_PNG) return FLT_ERR_FORMAT;
    // Checked before the open, which would already empty an existing file.
    int result = CheckBitmap(bitmap, bitsPerPixel);
    if (result != FLT_OK) return result;
    FILE* file = std::fopen(fileName, "wbe");
    if (!file) return FLT_ERR_FILE_OPEN;
    Sink sink{file, nullptr, 0, 0, 0};
    result = EncodePng(bitmap, bitsPerPixel, &sink);
    // Buffered bytes may reach the disk only at the close, so a failure there counts too, but it
    // does not replace an earlier code.
    if (std::fclose(file) != 0 && result == FLT_OK) result = FLT_ERR_OUTPUT;
    return result;
}

int HostBitmapMemorySaver(const BitmapDescription* bitmap, int format, int bitsPerPixel, HGLOBAL* memory,
                          int* byteCount) {
    if (!memory || !byteCount) return FLT_ERR_BAD_ARGUMENT;
    *memory = 0;
    *byteCount = 0;
    if (format != HOST_IMAGE_FORMAT_PNG) return FLT_ERR_FORMAT;
    int result = CheckBitmap(bitmap, bitsPerPixel);
    if (result != FLT_OK) return result;
    Sink sink{nullptr, nullptr, 0, 0, 0};
    result = EncodePng(bitmap, bitsPerPixel, &sink);
    // The count is handed back as an int, so a larger image cannot be reported.
    if (result == FLT_OK && sink.size > static_cast<size_t>(INT32_MAX)) result = FLT_ERR_OUTPUT;
    // A movable block has no fixed address and must be locked for the copy. On success the handle
    // passes to the caller; if the lock fails it is freed here.
    HGLOBAL handle = result == FLT_OK ? GlobalAlloc(GMEM_MOVEABLE, sink.size) : 0;
    void* block = handle ? GlobalLock(handle) : nullptr;
    if (result == FLT_OK && !block) {
        if (handle) GlobalFree(handle);
        result = FLT_ERR_NO_MEMORY;
    }
    if (block) {
        std::memcpy(block, sink.data, sink.size);
        GlobalUnlock(handle);
        *memory = handle;
        *byteCount = static_cast<int>(sink.size);
    }
    // Reached on success and on failure of the encoding or the allocation; the caller gets a copy,
    // never this buffer.
    std::free(sink.data);
    return result;
}
