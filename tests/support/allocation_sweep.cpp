/*
 * Repeats a run with a failure moved one allocation further each time, checking the answer and the
 * live block counts of both allocators after each run.
 */
#include "support/allocation_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/codes.h"
#include "support/stream_fake.h"
#include "svg/dispatch/read_document.h"

void SweepAllocationFailures(const std::function<int(long n)>& attempt, std::initializer_list<int> allowed,
                             long limit) {
    std::vector<int> answers{1, FLT_ERR_NO_MEMORY};
    answers.insert(answers.end(), allowed.begin(), allowed.end());
    // What a thread keeps from its first read (its settings record) is not the run's.
    attempt(0);
    for (long n = 0; n <= limit; ++n) {
        // Counting afresh for each run ties a leak to the n that caused it.
        const long runtime = PlatformLiveAllocations(AllocSource::Runtime);
        const long kernel = PlatformLiveAllocations(AllocSource::Kernel);
        const int result = attempt(n);
        EXPECT_NE(std::find(answers.begin(), answers.end(), result), answers.end()) << n << " " << result;
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Runtime), runtime) << n;
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernel) << n;
        // Run 0 has no failure armed, so its success proves nothing about the end of the sweep.
        if (n > 0 && result == 1) return;
    }
    ADD_FAILURE() << "the sweep never reached a whole run";
}

int ReadWithFailure(const std::string& text, AllocSource source, long n) {
    MemoryStream stream;
    stream.bytes = text;
    stream.Adopt();
    SvgReadContext* context = NewReadContext();
    // Armed only now, so the stream and the context above are not counted.
    PlatformTestFailAllocation(source, n);
    const int result = SvgReadDocument(context, 1);
    // Disarmed in case the read ended before its n-th allocation; otherwise a later one would
    // fail.
    PlatformTestFailAllocation(source, 0);
    SvgFreeReadContext(context);
    return result;
}
