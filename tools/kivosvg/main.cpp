// kivosvg: the command-line host. It plays the toolkit's part: it supplies the
// file callbacks and the row callback, and calls the filter's four exports.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "filter/kivosvg.h"
#include "host_io.h"
#include "image_io.h"
#include "messages.h"
#include "png_writer.h"

namespace {

// A command that ran and failed exits with 1, a command line that was not understood with 2, so a
// calling script can tell the two apart.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage:\n"
    "  kivosvg info FILE [-w W] [-h H] [--mode fit|exact|width|height]\n"
    "  kivosvg render FILE -o OUT.png [-w W] [-h H] [--mode fit|exact|width|height]\n"
    "  kivosvg save FILE -o OUT.svg [--images embed|folder]\n"
    "  kivosvg --help\n"
    "\n"
    "info prints the format, width, height, bits per pixel and image size.\n"
    "render draws the file into a 24-bit PNG; save writes it back as SVG 1.0.\n"
    "--images embed writes images into the SVG as PNG data; folder (the default)\n"
    "writes them as PNG files into a folder named after OUT.svg, beside it.\n"
    "W and H default to 640 and 480; --mode fit (the default) keeps the aspect.\n";

// One parsed command line. A width or height of 0 means the option was not given, because
// ParseSize refuses 0; Identify passes that 0 on to the filter as it stands.
struct Options {
    std::string command;
    std::string file;
    std::string output;
    int width = 0;
    int height = 0;
    int mode = FLT_SIZE_FIT;
    int saveFormat = FLT_FORMAT_SVG;
};

struct ModeName {
    const char* name;
    int mode;
};

struct ImagesName {
    const char* name;
    int format;
};

// The folder entry equals the default of Options::saveFormat, so giving "--images folder" and
// leaving the option out have the same effect.
constexpr ImagesName kImages[] = {
    {"embed", FLT_FORMAT_SVG_EMBEDDED},
    {"folder", FLT_FORMAT_SVG},
};

constexpr ModeName kModes[] = {
    {"fit", FLT_SIZE_FIT},
    {"exact", FLT_SIZE_EXACT},
    {"width", FLT_SIZE_BY_WIDTH},
    {"height", FLT_SIZE_BY_HEIGHT},
};

// With a null problem only the usage text is printed. The exit code is returned so that main can
// end with the call itself.
int Usage(const char* problem) {
    if (problem) std::fprintf(stderr, "kivosvg: %s\n", problem);
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

// Writes to out only on success, so a refused text leaves the earlier value in place.
bool ParseSize(const char* text, int* out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // The end pointer must reach the terminator, so "12px" stops at "p" and is refused. An empty
    // text also ends on the terminator and needs its own test. Numbers too big for long come back
    // as the limits of long, which the range test refuses.
    if (!*text || *end || value <= 0 || value > 1000000) return false;
    *out = static_cast<int>(value);
    return true;
}

// The match is exact and case-sensitive: "Fit" is refused, and out keeps its value.
bool ParseMode(const char* text, int* out) {
    for (const ModeName& m : kModes) {
        if (std::strcmp(text, m.name) == 0) {
            *out = m.mode;
            return true;
        }
    }
    return false;
}

bool ParseImages(const char* text, int* out) {
    for (const ImagesName& m : kImages) {
        if (std::strcmp(text, m.name) == 0) {
            *out = m.format;
            return true;
        }
    }
    return false;
}

// Parses argv into options; answers a usage error text or null.
const char* ParseOptions(int argc, char** argv, Options* o) {
    // Reads argv[1] unchecked, so argc must be at least 2; main tests that first. The command must
    // be stored before the loop, because the --images branch depends on it.
    o->command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option in last place has no value, fails its own branch and ends at "unknown option".
        // Where a value exists it is taken whatever it looks like: "-o -w" makes "-w" the output
        // name. A repeated option overrides the earlier one.
        const bool hasValue = i + 1 < argc;
        if (arg == "-o" && hasValue) {
            o->output = argv[++i];
        } else if (arg == "-w" && hasValue) {
            if (!ParseSize(argv[++i], &o->width)) return "-w takes a whole number from 1 to 1000000";
        } else if (arg == "-h" && hasValue) {
            if (!ParseSize(argv[++i], &o->height)) return "-h takes a whole number from 1 to 1000000";
        } else if (arg == "--mode" && hasValue) {
            if (!ParseMode(argv[++i], &o->mode)) return "--mode takes fit, exact, width or height";
        } else if (arg == "--images" && hasValue && o->command == "save") {
            if (!ParseImages(argv[++i], &o->saveFormat)) return "--images takes embed or folder";
        } else if (!arg.empty() && arg[0] == '-') {
            // An input name that starts with a dash ends here too; it has to be written with a
            // path, such as "./-a.svg".
            return "unknown option";
        } else if (o->file.empty()) {
            o->file = arg;
        } else {
            return "more than one input file";
        }
    }
    if (o->file.empty()) return "no input file";
    // Every command but info needs an output, so a misspelt command without -o is reported as
    // lacking an output before main finds the command unknown.
    if (o->command != "info" && o->output.empty()) return "no output file (-o)";
    return nullptr;
}

int Fail(const std::string& file, int code) {
    std::fprintf(stderr, "kivosvg: %s: %s (%d)\n", file.c_str(), ResultMeaning(code), code);
    return kExitFailure;
}

// Runs fltInfo on the file; the holder stays in the cache record.
int Identify(HostIo* io, const Options& o, FltFileInfo* info, FltCacheRecord* cache) {
    // The io pointer goes along as the callback's last argument. From here on Identify owns the
    // handle and closes it on each way out.
    int handle = io->settings.open(o.file.c_str(), RT_O_BINARY | RT_O_RDONLY, RT_S_IREAD, io);
    if (handle < 0) return FLT_ERR_FILE_OPEN;
    // The zeroed block leaves every field that is not set below at 0 or null.
    auto* request = static_cast<FltInfoRequest*>(std::calloc(1, sizeof(FltInfoRequest)));
    if (!request) {
        io->settings.close(handle, io);
        return FLT_ERR_NO_MEMORY;
    }
    request->fileHandle = handle;
    request->fileInfo = info;
    // May be null, as in RunInfo, which needs only the numbers in info and so has no holder to
    // release.
    request->cache = cache;
    request->width = o.width;
    request->height = o.height;
    request->sizeMode = o.mode;
    request->settings = &io->settings;
    request->memoryLoader = HostImageMemoryLoader;
    request->fileLoader = HostImageFileLoader;
    int result = fltInfo(request);
    std::free(request);
    io->settings.close(handle, io);
    return result;
}

void ReleaseCache(FltCacheRecord* cache) {
    // Reads the holder through the record, so it has to run before the record itself is freed.
    fltFreeData(cache->holder, 0);
    cache->holder = nullptr;  // fltFreeData cannot clear the caller's word
}

int RunInfo(HostIo* io, const Options& o) {
    FltFileInfo info{};
    int result = Identify(io, o, &info, nullptr);
    if (result != 1) return Fail(o.file, result);
    std::printf("format: %d\nwidth: %d\nheight: %d\nbits: %d\nsize: %d\n", info.format, info.width, info.height,
                info.bitsPerPixel, info.imageSize);
    return kExitOk;
}

int RunRender(HostIo* io, const Options& o) {
    FltFileInfo info{};
    auto* cache = static_cast<FltCacheRecord*>(std::calloc(1, sizeof(FltCacheRecord)));
    auto* request = static_cast<FltLoadRequest*>(std::calloc(1, sizeof(FltLoadRequest)));
    // Both allocations are tested together; free accepts null, so the one that succeeded is
    // released without finding out which it was.
    if (!cache || !request) {
        std::free(cache);
        std::free(request);
        return Fail(o.file, FLT_ERR_NO_MEMORY);
    }
    // Must come before the sink and the load request are filled in: both take their size from
    // info, and fltLoad is given the same cache record.
    int result = Identify(io, o, &info, cache);
    RowSink sink;
    BitmapDescription target{};
    if (result == 1) {
        // The sink and the request get the same width and height, because RowSinkCallback reads
        // sink.width pixels from each row it is handed.
        RowSinkInit(&sink, info.width, info.height);
        request->fileName = o.file.c_str();
        request->target = &target;
        request->rowCallback = RowSinkCallback;
        request->rowUser = &sink;
        request->width = info.width;
        request->height = info.height;
        request->fileInfo = &info;
        request->cache = cache;
        request->mode = FLT_LOAD_RASTER;
        request->settings = &io->settings;
        request->fileLoader = HostImageFileLoader;
        result = fltLoad(request);
        // Only after fltLoad, which works with this cache record. The pixels already lie in the
        // sink's own vector, so the PNG can be written after the release.
        ReleaseCache(cache);
    }
    std::free(request);
    std::free(cache);
    if (result != 1) return Fail(o.file, result);

    std::string error;
    // The output is opened only once rendering has succeeded, so a failed conversion leaves an
    // existing file of that name untouched.
    if (!WritePng(sink, o.output, &error)) {
        std::fprintf(stderr, "kivosvg: %s: cannot write the PNG: %s\n", o.output.c_str(), error.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

int RunSave(HostIo* io, const Options& o) {
    FltFileInfo info{};
    auto* cache = static_cast<FltCacheRecord*>(std::calloc(1, sizeof(FltCacheRecord)));
    auto* request = static_cast<FltSaveRequest*>(std::calloc(1, sizeof(FltSaveRequest)));
    if (!cache || !request) {
        std::free(cache);
        std::free(request);
        return Fail(o.file, FLT_ERR_NO_MEMORY);
    }
    // fltInfo converts the file into a document of its own, held in the cache.
    int result = Identify(io, o, &info, cache);
    if (result == 1) {
        request->fileName = o.output.c_str();
        request->format = o.saveFormat;
        request->mode = FLT_LOAD_VECTOR;
        // The document is borrowed from the cache's holder, so ReleaseCache has to wait until
        // fltSave has returned.
        request->document = cache->holder->document;
        request->settings = &io->settings;
        request->memorySaver = HostBitmapMemorySaver;
        request->fileSaver = HostBitmapFileSaver;
        result = fltSave(request);
        ReleaseCache(cache);
        if (result != 1) {
            std::free(request);
            std::free(cache);
            // A failed save is reported against the output name; a failure of Identify falls
            // through to the last line and is reported against the input.
            return Fail(o.output, result);
        }
    }
    std::free(request);
    std::free(cache);
    return result == 1 ? kExitOk : Fail(o.file, result);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage(nullptr);
    // "-h" means help only as the first argument; after a command it sets the height. Help that
    // was asked for goes to stdout with exit code 0, while usage errors go to stderr.
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    Options options;
    if (const char* problem = ParseOptions(argc, argv, &options)) return Usage(problem);

    HostIo io;
    // Fills in the callbacks that Identify calls through io.settings, so it must run before any
    // command. The object lives in main and outlasts every filter call that holds a pointer to it.
    HostIoInit(&io);
    // Images load only from the SVG's own folder and below it.
    HostSetImageFolderForSvg(options.file);
    if (options.command == "info") return RunInfo(&io, options);
    if (options.command == "render") return RunRender(&io, options);
    if (options.command == "save") return RunSave(&io, options);
    return Usage("unknown command");
}
