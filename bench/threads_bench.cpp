// The Tango icons through the exports on 1, 2, 4 and 8 threads at once, each
// thread with its own settings record, file callbacks and row callback, as
// a caller converting files in parallel would. Every file's rows are
// checked against those of a one-thread run. Prints files per second and
// the speed-up over one thread.
//   threads_bench [SIZE] [ROUNDS] [THREADS,...]   (256, 1 and 1,2,4,8 by default)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "filter/kivosvg.h"

namespace {

constexpr char kIcons[] = "/usr/share/icons/Tango/scalable";

struct File {
    std::string name;
    std::string bytes;
};

// One thread's files: in memory, opened by name, one open file at a time
// per handle.
struct ThreadFiles {
    const std::vector<File>* files = nullptr;
    // Maps each open handle to its content and the read position in it. The pointers lead into the
    // shared list of files, which must stay unchanged while threads run.
    std::map<int, std::pair<const std::string*, size_t>> open;
    // Numbering starts past 0, 1 and 2, the usual standard streams, and a closed handle's number
    // is not used again.
    int next = 3;
};

// Looks the name up by exact match and opens it at position 0 under a new handle, or returns -1 if
// no file has that name.
int Open(const char* name, int, int, void* user) {
    auto* t = static_cast<ThreadFiles*>(user);
    for (const File& f : *t->files)
        if (f.name == name) {
            t->open[t->next] = {&f.bytes, 0};
            return t->next++;
        }
    return -1;
}

int Read(int handle, void* buffer, unsigned count, void* user) {
    auto* t = static_cast<ThreadFiles*>(user);
    auto it = t->open.find(handle);
    if (it == t->open.end()) return -1;
    const std::string& bytes = *it->second.first;
    size_t& at = it->second.second;
    // Reads stop at the end of the file: with 10 bytes, position 8 and a request for 4, it returns
    // 2, then 0. The subtraction cannot wrap, because Seek keeps the position within the size.
    const size_t n = std::min<size_t>(count, bytes.size() - at);
    std::memcpy(buffer, bytes.data() + at, n);
    at += n;
    return static_cast<int>(n);
}

// The files are for reading only, so each write reports failure.
int Write(int, const void*, unsigned, void*) { return -1; }

int64_t Seek(int handle, int64_t offset, int origin, void* user) {
    auto* t = static_cast<ThreadFiles*>(user);
    auto it = t->open.find(handle);
    if (it == t->open.end()) return -1;
    const int64_t size = static_cast<int64_t>(it->second.first->size());
    // Origin 0 counts from the start, 1 from the current position and other values from the end.
    const int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(it->second.second) : size;
    const int64_t at = base + offset;
    if (at < 0) return -1;
    // A target past the end is held at the end, while one before the start fails and leaves the
    // position alone. In a file of 100 bytes, offset -10 from the end gives 90 and offset 10 gives
    // 100.
    const int64_t kept = std::min(at, size);
    it->second.second = static_cast<size_t>(kept);
    return kept;
}

int Close(int handle, void* user) { return static_cast<ThreadFiles*>(user)->open.erase(handle) ? 0 : -1; }

// The rows of one file, in delivery order.
struct Rows {
    std::string bytes;
    int width = 0;
};

// Appends three bytes for each pixel of the row. The width is not taken from the call but from the
// Rows record, so Convert must set it before loading starts.
int TakeRow(void*, BitmapDescription*, unsigned char* row, int, int, int, void* user) {
    auto* rows = static_cast<Rows*>(user);
    rows->bytes.append(reinterpret_cast<const char*>(row), static_cast<size_t>(rows->width) * 3);
    return 1;
}

// fltInfo with a cache record, then fltLoad from the cached document, as
// the host does. The result of the first call that fails, or 1.
int Convert(ThreadSettings* settings, ThreadFiles* files, const File& file, int size, Rows* rows) {
    FltFileInfo info{};
    FltCacheRecord cache{};
    // calloc zeroes the request, so the fields not set below are 0 or null.
    auto* request = static_cast<FltInfoRequest*>(std::calloc(1, sizeof(FltInfoRequest)));
    // fltInfo works on an open handle, so the file is opened and closed here. fltLoad below gets
    // the file's name instead.
    request->fileHandle = Open(file.name.c_str(), 0, 0, files);
    request->fileInfo = &info;
    request->cache = &cache;
    request->width = size;
    request->height = size;
    request->sizeMode = FLT_SIZE_FIT;
    request->settings = settings;
    int result = fltInfo(request);
    Close(request->fileHandle, files);
    std::free(request);
    if (result != 1) return result;

    BitmapDescription target{};
    auto* load = static_cast<FltLoadRequest*>(std::calloc(1, sizeof(FltLoadRequest)));
    // Both must happen before fltLoad: TakeRow needs the width to size each row, and the record is
    // reused from file to file, so the last one's rows have to go.
    rows->width = info.width;
    rows->bytes.clear();
    load->fileName = file.name.c_str();
    load->target = &target;
    load->rowCallback = TakeRow;
    load->rowUser = rows;
    load->width = info.width;
    load->height = info.height;
    // The info and cache records filled by fltInfo are handed on, and the load asks for the size
    // that fltInfo reported.
    load->fileInfo = &info;
    load->cache = &cache;
    load->mode = FLT_LOAD_RASTER;
    load->settings = settings;
    result = fltLoad(load);
    // The cached document is released once the load is over, whether or not it succeeded; the
    // load's result is already kept.
    fltFreeData(cache.holder, 0);
    std::free(load);
    return result;
}

// Builds one thread's settings. All five user pointers lead to the same ThreadFiles, which must
// outlive the settings, as the callbacks find their handles through it.
ThreadSettings SettingsFor(ThreadFiles* files) {
    ThreadSettings s;
    std::memset(&s, 0, sizeof s);
    s.open = Open;
    s.read = Read;
    s.write = Write;
    s.seek = Seek;
    s.close = Close;
    s.openUser = s.readUser = s.writeUser = s.seekUser = s.closeUser = files;
    s.copiedSettings[0] = 7;
    s.copiedSettings[1] = 150;
    s.copiedSettings[2] = 150;
    s.copiedSettings[3] = 1;
    std::strcpy(s.tempDirectory, "/tmp/");
    return s;
}

struct Run {
    double seconds = 0;
    long files = 0;
    // Counts conversions whose result differs from the reference, at most one per file and round,
    // whatever the number of differing rows.
    long mismatches = 0;
};

// Every thread converts every file `rounds` times, each starting at a
// different file. With `record` the rows are kept (one thread, one round);
// otherwise each file's rows are compared with `reference`.
Run RunThreads(const std::vector<File>& files, int threads, int rounds, int size,
               const std::vector<std::string>& reference, std::vector<std::string>* record) {
    std::atomic<long> mismatches{0};
    // A start gate: each worker finishes its setup, raises ready and spins until go is set.
    // Creating threads therefore stays out of the measured time.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> pool;
    const size_t n = files.size();
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // captured by reference and stays alive, since all threads are joined before the function
        // returns.
        pool.emplace_back([&, t] {
            ThreadFiles own;
            own.files = &files;
            ThreadSettings settings = SettingsFor(&own);
            Rows rows;
            ready++;
            while (!go) std::this_thread::yield();
            for (int r = 0; r < rounds; ++r)
                for (size_t k = 0; k < n; ++k) {
                    // Spreads the starting points evenly and wraps around. With 100 files and 4
                    // threads, thread 1 starts at file 25, and its step k = 80 comes to 105 % 100
                    // = 5.
                    const size_t i = (k + static_cast<size_t>(t) * n / static_cast<size_t>(threads)) % n;
                    const int result = Convert(&settings, &own, files[i], size, &rows);
                    // A failure becomes a text holding its code, so it can be compared like rows:
                    // a file that fails the same way in both runs counts as equal. Writing to
                    // record takes no lock, which is why it needs a single thread.
                    std::string got = result == 1 ? rows.bytes : "result " + std::to_string(result);
                    if (record)
                        (*record)[i] = std::move(got);
                    else if (reference[i] != got)
                        ++mismatches;
                }
        });
    }
    while (ready < threads) std::this_thread::yield();
    // The clock starts just before the gate opens, so no work is missed, and stops when the
    // slowest thread has been joined.
    const auto start = std::chrono::steady_clock::now();
    go = true;
    for (auto& thread : pool) thread.join();
    const auto end = std::chrono::steady_clock::now();
    Run run;
    run.seconds = std::chrono::duration<double>(end - start).count();
    run.files = static_cast<long>(n) * threads * rounds;
    run.mismatches = mismatches;
    return run;
}

std::vector<File> LoadIcons() {
    std::vector<File> files;
    // Without the icon directory the list is empty, which main answers with the usage text.
    if (!std::filesystem::exists(kIcons)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kIcons)) {
        if (entry.path().extension() != ".svg") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files.push_back(File{entry.path().string(), bytes.str()});
    }
    // Directory iteration has no set order; sorting gives the same order, and so the same starting
    // files, on every run over the same icons.
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.name < b.name; });
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc > 1 ? std::atoi(argv[1]) : 256;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
    std::vector<int> counts;
    // atoi stops at the comma by itself. The inner loop then moves to the comma, or to the last
    // character, and ++p steps past it. "1,2" gives 1 and 2; an empty entry, as in "1,,2", gives 0
    // and is rejected below.
    for (const char* p = argc > 3 ? argv[3] : "1,2,4,8"; *p; ++p) {
        counts.push_back(std::atoi(p));
        while (p[1] && *p != ',') ++p;
    }
    const std::vector<File> files = LoadIcons();
    // Text that is not a number parses as 0 and fails here too. all_of is true for an empty list,
    // hence the separate test for that.
    const bool countsValid = std::all_of(counts.begin(), counts.end(), [](int c) { return c > 0 && c <= 256; });
    if (files.empty() || size <= 0 || rounds <= 0 || counts.empty() || !countsValid) {
        std::fprintf(stderr, "usage: threads_bench [SIZE] [ROUNDS] [THREADS,...]; needs the Tango icons under %s\n",
                     kIcons);
        return 2;
    }
    std::printf("%zu Tango icons at %d x %d, %d round(s) a thread, %u cores\n", files.size(), size, size, rounds,
                std::thread::hardware_concurrency());
    std::vector<std::string> reference(files.size());
    // The reference rows, and a warm-up; its rate stands for one thread's
    // when the counts leave one out.
    const Run first = RunThreads(files, 1, 1, size, reference, &reference);
    double single = static_cast<double>(first.files) / first.seconds;
    long mismatches = 0;
    for (int threads : counts) {
        const Run run = RunThreads(files, threads, rounds, size, reference, nullptr);
        const double rate = static_cast<double>(run.files) / run.seconds;
        // The rate measured with one thread replaces the warm-up's. Counts listed before the 1, as
        // in "4,1", are still set against the warm-up.
        if (threads == 1) single = rate;
        mismatches += run.mismatches;
        std::printf("%d thread(s): %6ld files in %6.2f s, %7.1f files/s, %.2fx one thread, %ld rows differ\n",
                    threads, run.files, run.seconds, rate, rate / single, run.mismatches);
    }
    std::printf("rows: %s\n", mismatches ? "DIFFER from one thread's" : "identical to one thread's");
    // The exit status is 0 when all conversions matched, 1 when some differed and 2 for bad
    // arguments or missing icons.
    return mismatches ? 1 : 0;
}
