// An in-memory stream behind the caller's file callbacks, for tests,
// benchmarks and the fuzz target.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>

#include "filter/kivosvg.h"
#include "base/settings.h"
#include "platform/runtime_heap.h"
#include "svg/read_context.h"

struct MemoryStream {
    std::string bytes;
    int64_t position = 0;
    unsigned maxChunk = 0;   // >0: a read delivers at most this much
    int64_t announced = -1;  // >=0: the end the stream claims to have

    static int Read(int, void* buffer, unsigned count, void* user) {
        auto* s = static_cast<MemoryStream*>(user);
        const int64_t left = static_cast<int64_t>(s->bytes.size()) - s->position;
        if (left <= 0) return 0;
        int64_t n = std::min<int64_t>(count, left);
        if (s->maxChunk) n = std::min<int64_t>(n, s->maxChunk);
        std::memcpy(buffer, s->bytes.data() + s->position, static_cast<size_t>(n));
        s->position += n;
        return static_cast<int>(n);
    }
    static int64_t Seek(int, int64_t offset, int origin, void* user) {
        auto* s = static_cast<MemoryStream*>(user);
        const int64_t end = s->announced >= 0 ? s->announced : static_cast<int64_t>(s->bytes.size());
        const int64_t base = origin == 0 ? 0 : origin == 1 ? s->position : end;
        const int64_t target = base + offset;
        if (target < 0) return -1;
        s->position = target;
        return target;
    }

    // Makes this stream the calling thread's file I/O.
    void Adopt() {
        ThreadSettings settings{};
        settings.read = Read;
        settings.seek = Seek;
        settings.readUser = this;
        settings.seekUser = this;
        ThreadSettingsAdopt(&settings);
    }
};

// A zero-filled read context with the version preset, as the filter makes it.
inline SvgReadContext* NewReadContext(double version = SVG_DEFAULT_VERSION) {
    auto* context = static_cast<SvgReadContext*>(RuntimeAllocZeroed(1, sizeof(SvgReadContext)));
    context->version.value = version;
    return context;
}
