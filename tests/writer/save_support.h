// Saving documents in tests: a scratch directory, file callbacks that record
// what the writer asked for, fake bitmap savers, and the checks every saved
// file must pass (libxml2 parses it, fltLoad reads it back).
#pragma once
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "filter/kivosvg.h"
#include "platform/kernel.h"
#include "platform/kernel32_files.h"
#include "vector/doc_init.h"
#include "vector/document.h"
#include "vector/objects.h"
#include "vector/transform.h"
#include "vector/vector_fixture.h"
#include "writer/save.h"

extern "C" char** environ;

namespace savetest {

namespace fs = std::filesystem;

// One object owns one directory: a copy would share the path, and the first destructor to run
// would delete it under the other.
struct ScratchDir {
    fs::path path;
    ScratchDir() {
        char name[] = "/tmp/kivo-save-XXXXXX";
        const char* made = mkdtemp(name);
        EXPECT_NE(made, nullptr);
        path = made ? made : "/tmp";
    }
    ~ScratchDir() {
        std::error_code ec;
        // A test may have taken write permission away from the directory, and without it the
        // entries could not be removed. The error_code overloads keep the destructor from
        // throwing.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// A file that cannot be opened reads as an empty string, with no failure reported here.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Real files, with the open flags and names and a short-write fault recorded.
struct RecordingFiles {
    // Runs parallel to openFlags: one entry per open attempt, refused ones included, as both are
    // filled before openResult is looked at.
    std::vector<std::string> opened;
    std::vector<int> openFlags;
    int writes = 0;
    bool shortWrite = false;
    int openResult = 0;  // nonzero: the open callback answers this

    // The returned settings carry this object's address as their user pointers, so it must stay in
    // place for as long as they are used.
    ThreadSettings Settings() {
        ThreadSettings s;
        std::memset(&s, 0, sizeof s);
        s.open = [](const char* name, int flags, int mode, void* user) {
            auto* self = static_cast<RecordingFiles*>(user);
            self->opened.push_back(name ? name : "");
            self->openFlags.push_back(flags);
            if (self->openResult) return self->openResult;
            return KernelFileOpen(name, flags, mode, nullptr);
        };
        s.read = [](int h, void* b, unsigned n, void*) { return KernelFileRead(h, b, n, nullptr); };
        s.write = [](int h, const void* b, unsigned n, void* user) {
            auto* self = static_cast<RecordingFiles*>(user);
            ++self->writes;
            // With shortWrite a request for 10 bytes passes on 9, and the result is that of the
            // smaller write. A request for 0 stays 0, since n - 1 would wrap round to the largest
            // unsigned value.
            return KernelFileWrite(h, b, self->shortWrite && n > 0 ? n - 1 : n, nullptr);
        };
        s.seek = [](int h, int64_t o, int origin, void*) { return KernelFileSeek(h, o, origin, nullptr); };
        s.close = [](int h, void*) { return KernelFileClose(h, nullptr); };
        s.openUser = s.readUser = s.writeUser = s.seekUser = s.closeUser = this;
        return s;
    }
};

// The bytes the fake savers produce, and what they were asked.
struct SaverLog {
    std::vector<std::string> fileNames;
    std::vector<int> formats;
    std::vector<int> depths;
    // 1 lets the fake savers succeed; another value is returned as it is, after the request is
    // logged but before output is made.
    int answer = 1;
};
// The saver signatures have no user pointer, so the log is reached through this global. SaveDoc
// points it at its own log in SetUp and clears it in TearDown; the savers dereference it
// unchecked.
inline SaverLog* g_saverLog = nullptr;
inline const char kImageBytes[] = "PNG-BYTES";

inline int FakeFileSaver(const char* name, const BitmapDescription*, int format, int bits) {
    g_saverLog->fileNames.push_back(name);
    g_saverLog->formats.push_back(format);
    g_saverLog->depths.push_back(bits);
    if (g_saverLog->answer != 1) return g_saverLog->answer;
    WriteFile(name, kImageBytes);
    return 1;
}

inline int FakeMemorySaver(const BitmapDescription*, int format, int bits, HGLOBAL* memory, int* count) {
    g_saverLog->formats.push_back(format);
    g_saverLog->depths.push_back(bits);
    if (g_saverLog->answer != 1) return g_saverLog->answer;
    // 9 characters without the closing zero, in a block of 17 bytes: code that went by the block's
    // size would take in 8 bytes nobody filled.
    const size_t n = std::strlen(kImageBytes);
    *memory = GlobalAlloc(GMEM_FIXED, n + 8);  // a block larger than the count
    std::memcpy(GlobalLock(*memory), kImageBytes, n);
    GlobalUnlock(*memory);
    *count = static_cast<int>(n);
    return 1;
}

// settings points into files, so a moved SaveRequest would keep callbacks aimed at the old object.
// The calloc leaves request fields that a test does not set at zero or null.
struct SaveRequest {
    std::unique_ptr<FltSaveRequest, void (*)(void*)> request{
        static_cast<FltSaveRequest*>(std::calloc(1, sizeof(FltSaveRequest))), std::free};
    ThreadSettings settings;
    RecordingFiles files;

    SaveRequest() { settings = files.Settings(); }
    int Save(VectorDocument* doc, const char* name, int format = FLT_FORMAT_SVG) {
        FltSaveRequest* r = request.get();
        r->fileName = name;
        r->format = format;
        r->mode = 1;
        r->document = doc;
        r->settings = &settings;
        r->memorySaver = FakeMemorySaver;
        r->fileSaver = FakeFileSaver;
        return fltSave(r);
    }
};

// libxml2 accepts the file (without fetching the DTD) and fltLoad reads it.
inline void ExpectReadable(const std::string& path, ThreadSettings* settings) {
    const std::string bytes = ReadFile(path);
    xmlDocPtr xml = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), path.c_str(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(xml, nullptr) << path << " is not well-formed";
    if (xml) {
        xmlNodePtr root = xmlDocGetRootElement(xml);
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "svg");
        xmlFreeDoc(xml);
    }
    auto load = std::unique_ptr<FltLoadRequest, void (*)(void*)>(
        static_cast<FltLoadRequest*>(std::calloc(1, sizeof(FltLoadRequest))), std::free);
    VectorDocument doc;
    ASSERT_EQ(VecDocInit(&doc), 1);
    load->fileName = path.c_str();
    load->mode = FLT_LOAD_VECTOR;
    load->settings = settings;
    load->document = &doc;
    EXPECT_EQ(fltLoad(load.get()), 1) << path;
    VecDocFree(&doc);
}

// Names are matched by prefix, not by extension: svg1.png counts, shapes.svg does not.
// Subdirectories are not entered, and the order is unspecified.
inline std::vector<std::string> TempImages(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("svg", 0) == 0) found.push_back(entry.path().string());
    return found;
}

// Runs a program without a shell, its output discarded; its exit status, or
// -1 when it could not be started or did not exit.
inline int RunProgram(std::vector<std::string> args) {
    // These pointers refer to the strings in args, which is taken by value so that data() is
    // writable and stays valid through the spawn. The closing null ends the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit status, so it gives -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sets TMPDIR for the test's lifetime, so temporary images land in a
// directory the test owns.
struct TempDirOverride {
    // A copy, because setenv may invalidate the text getenv returned. had tells an unset variable
    // from an empty one, which the destructor must restore differently.
    std::string old;
    bool had;
    explicit TempDirOverride(const std::string& dir) {
        const char* v = std::getenv("TMPDIR");
        had = v != nullptr;
        if (v) old = v;
        setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TempDirOverride() {
        if (had)
            setenv("TMPDIR", old.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
};

}  // namespace savetest

// A document with one visible layer for save tests.
class SaveDoc : public VectorDoc {
protected:
    // A failed ASSERT leaves only Add, so the test carries on without the object, with the failure
    // recorded.
    void Add(int type, const void* desc) {
        VecObjectHeader h;
        ASSERT_EQ(VecObjectAdd(&doc, &layer, type, desc, &h), 1);
    }
    void AddLine(double x1, double y1, double x2, double y2) {
        auto d = LineDesc(x1, y1, x2, y2);
        Add(VEC_OBJ_LINE, &d);
    }
    void Extent(double x1, double y1, double x2, double y2) {
        VecVertex a{x1, y1, 0, 0}, b{x2, y2, 0, 0};
        ASSERT_EQ(VecDocSetExtent(&doc, &a, &b), 1);
    }
    void AddRaster(double x1, double y1, double x2, double y2) {
        auto raster = BlankDesc<VecRasterDesc>(VEC_OBJ_RASTER);
        raster.corner1 = {x1, y1, 0, 0};
        raster.corner2 = {x2, y2, 0, 0};
        raster.bitmap.size = sizeof raster.bitmap;
        ASSERT_EQ(KernelBitmapInit(&raster.bitmap.desc, 164, 2, 2, 24), 1);
        ASSERT_EQ(KernelBitmapAllocData(&raster.bitmap.desc, 1), 1);
        Add(VEC_OBJ_RASTER, &raster);
        KernelBitmapFree(&raster.bitmap.desc);
    }
    void SetUp() override {
        ThreadSettingsAdopt(&save.settings);  // the thread's record lives on
        VectorDoc::SetUp();
        savetest::g_saverLog = &saverLog;
    }
    void TearDown() override {
        savetest::g_saverLog = nullptr;
        VectorDoc::TearDown();
    }
    // Members are destroyed in reverse, so save goes before the directory its files lie in.
    // GoogleTest builds a new fixture for each test, hence a fresh log and directory every time.
    savetest::SaverLog saverLog;
    savetest::ScratchDir dir;
    savetest::SaveRequest save;
};
