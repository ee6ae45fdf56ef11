// Per-thread settings records, adoption, the redirected file I/O and the
// hot-key window.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "base/file_io.h"
#include "base/settings.h"
#include "platform/kernel.h"
#include "platform/test_hooks.h"
#include "platform/user32.h"
#include "support/packed.h"

namespace {

// Read callbacks that count per user value.
int CountingRead(int, void*, unsigned, void* user) {
    ++*static_cast<std::atomic<int>*>(user);
    // Answers that no bytes were read, so callers see an empty file. The count is the only effect.
    return 0;
}

// The other callbacks stay null, so a test using these settings can tell reads apart from other
// file calls, which fail without calling anything.
ThreadSettings CountingSettings(std::atomic<int>* counter) {
    ThreadSettings s;
    std::memset(&s, 0, sizeof s);
    s.read = CountingRead;
    s.readUser = counter;
    return s;
}

// Runs f on a new thread, which starts without a settings record.
template <typename F>
void OnFreshThread(F f) {
    // The join makes the call synchronous: f may capture the test's locals by reference, and its
    // results are ready when OnFreshThread returns.
    std::thread t(f);
    t.join();
}

TEST(Settings, ThreadsUseTheirOwnCallbacks) {
    std::atomic<int> a{0}, b{0};
    ThreadSettings sa = CountingSettings(&a), sb = CountingSettings(&b);
    OnFreshThread([&] {
        ThreadSettingsAdopt(&sa);
        char buffer[4];
        FltFileRead(0, buffer, 4);
    });
    // This thread adopts but reads nothing. Counter b therefore stays 0 unless the first thread's
    // read went to the wrong record.
    OnFreshThread([&] { ThreadSettingsAdopt(&sb); });
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST(Settings, ANewRecordHasTheDefaults) {
    OnFreshThread([] {
        char buffer[1];
        FltFileRead(-1, buffer, 1);  // the first I/O call makes the record
        ThreadSettings* own = ThreadSettingsGet(ThreadSettingsRegistry());
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(Copy(own->open), &KernelFileOpen);
        EXPECT_EQ(Copy(own->read), &KernelFileRead);
        EXPECT_EQ(Copy(own->write), &KernelFileWrite);
        EXPECT_EQ(Copy(own->seek), &KernelFileSeek);
        EXPECT_EQ(Copy(own->close), &KernelFileClose);
        // The first four values are compared with copiedSettings, 4 times 4 = 16 bytes, and the
        // other five with keptSettings, 5 times 4 = 20 bytes.
        const int32_t expected[9] = {7, 150, 150, 1, 0x7FFFFFFF, 0, 0, -100, 1};
        EXPECT_EQ(std::memcmp(own->copiedSettings, expected, 16), 0);
        EXPECT_EQ(std::memcmp(own->keptSettings, expected + 4, 20), 0);
        // The directory ends with a slash, so a file name can be appended directly.
        EXPECT_EQ(own->tempDirectory[std::strlen(own->tempDirectory) - 1], '/');
    });
}

TEST(Settings, AdoptionCopiesOnlyCallbacksUserValuesAndFourSettings) {
    OnFreshThread([] {
        std::atomic<int> counter{0};
        ThreadSettings callers = CountingSettings(&counter);
        callers.unused0 = 9;
        // These values, and those of the fields below, differ from the defaults, so each check can
        // tell a copied field from one left alone.
        for (int i = 0; i < 4; ++i) callers.copiedSettings[i] = 100 + i;
        for (int i = 0; i < 5; ++i) callers.keptSettings[i] = 11 + i;
        std::strcpy(callers.tempDirectory, "X");
        callers.hotKeyCode = 65;
        callers.kernelThreadValue = 4242;
        ThreadSettingsAdopt(&callers);

        ThreadSettings* own = ThreadSettingsGet(ThreadSettingsRegistry());
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(Copy(own->read), &CountingRead);
        EXPECT_EQ(Copy(own->readUser), &counter);
        EXPECT_EQ(own->copiedSettings[0], 100);
        EXPECT_EQ(own->copiedSettings[3], 103);
        // The default is still there and not the caller's 11: keptSettings belongs to the thread's
        // record and survives adoption.
        EXPECT_EQ(own->keptSettings[0], 0x7FFFFFFF);
        EXPECT_EQ(own->keptSettings[3], -100);
        EXPECT_EQ(own->unused0, 0);
        EXPECT_STRNE(own->tempDirectory, "X");
        EXPECT_EQ(own->hotKeyCode, 0);
        // This value does not travel through the record; adoption hands it to the kernel's own
        // per-thread storage.
        EXPECT_EQ(KernelThreadValueGet(), 4242);
    });
}

TEST(Settings, AdoptingTheOwnRecordOrNullChangesNothing) {
    OnFreshThread([] {
        ThreadSettingsAdopt(nullptr);  // makes no record
        // Adopting null must not create a record as a side effect. The read below is what makes
        // one.
        EXPECT_EQ(ThreadSettingsGet(ThreadSettingsRegistry()), nullptr);
        char buffer[1];
        FltFileRead(-1, buffer, 1);
        ThreadSettings* own = ThreadSettingsGet(ThreadSettingsRegistry());
        ASSERT_NE(own, nullptr);
        // A snapshot for a bytewise comparison. Adopting a record into itself, or adopting null
        // when a record exists, must leave it identical.
        ThreadSettings before = *own;
        ThreadSettingsAdopt(own);
        ThreadSettingsAdopt(nullptr);
        EXPECT_EQ(std::memcmp(&before, own, sizeof before), 0);
    });
}

TEST(Settings, NullCallbacksAnswerFailureInsteadOfCrashing) {
    OnFreshThread([] {
        ThreadSettings empty;
        std::memset(&empty, 0, sizeof empty);
        ThreadSettingsAdopt(&empty);
        char buffer[4];
        // Each call has its own failure answer: negative for open, 0 bytes for read and write, -1
        // for seek. Close has nothing to report and just has to return.
        EXPECT_LT(FltFileOpen("x", 0, 0), 0);
        EXPECT_EQ(FltFileRead(3, buffer, 4), 0);
        EXPECT_EQ(FltFileWrite(3, buffer, 4), 0);
        EXPECT_EQ(FltFileSeek(3, 0, 0), -1);
        FltFileClose(3);
    });
}

TEST(Settings, WithoutMemoryTheFallbackRecordCallsNothing) {
    OnFreshThread([] {
        std::atomic<int> counter{0};
        ThreadSettings callers = CountingSettings(&counter);
        PlatformTestFailAllocation(AllocSource::Kernel, 1);
        EXPECT_EQ(ThreadSettingsCreate(), 0);
        // Armed again because each call needs its own failing allocation. Adoption then has no
        // record to copy into and must give up without keeping a lock.
        PlatformTestFailAllocation(AllocSource::Kernel, 1);
        ThreadSettingsAdopt(&callers);  // cannot make a record: nothing copied
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        EXPECT_TRUE(ThreadSettingsLocksIdle());

        PlatformTestFailAllocation(AllocSource::Kernel, 1);
        char buffer[4];
        // This thread still has no record and cannot get one. The read answers 0, and the counter
        // shows that the caller's callback was not adopted by the failed attempt.
        EXPECT_EQ(FltFileRead(3, buffer, 4), 0);
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        EXPECT_EQ(counter, 0);
        EXPECT_TRUE(ThreadSettingsLocksIdle());
    });
}

TEST(Settings, TheWindowClassIsRegisteredOnce) {
    char buffer[1];
    // Makes this thread's record first, so the class is registered before the count is taken. The
    // second thread's new record must reuse it.
    FltFileRead(-1, buffer, 1);
    const long before = StandinClassRegistrations();
    OnFreshThread([] {
        char b[1];
        FltFileRead(-1, b, 1);
    });
    EXPECT_EQ(StandinClassRegistrations(), before);
}

TEST(Settings, ConcurrentAdoptionKeepsEachThreadsCallbacks) {
    constexpr int kThreads = 8;
    std::atomic<int> counters[kThreads];
    for (auto& c : counters) c = 0;
    std::thread threads[kThreads];
    for (int t = 0; t < kThreads; ++t) {
        threads[t] = std::thread([&, t] {
            ThreadSettings mine = CountingSettings(&counters[t]);
            char buffer[1];
            for (int i = 0; i < 200; ++i) {
                // Adopting again in each round updates an existing record while other threads do
                // the same. Each counter must reach exactly 200; a mix-up would raise one and
                // lower another.
                ThreadSettingsAdopt(&mine);
                FltFileRead(0, buffer, 1);
            }
        });
    }
    for (auto& t : threads) t.join();
    for (auto& c : counters) EXPECT_EQ(c, 200);
    EXPECT_TRUE(ThreadSettingsLocksIdle());
}

std::atomic<int> g_hotKeyCalls{0};
// The user value points at the answer, 1 to keep the window and 0 to decline, so the calls are
// counted in a global. The int it points to must live as long as the hot key can fire.
int HotKeyAnswer(int, int, void* user) {
    ++g_hotKeyCalls;
    return *static_cast<int*>(user);
}

TEST(HotKey, SetAndTakeDown) {
    OnFreshThread([] {
        // Nothing has been set on this fresh thread, so there is no window to take down and the
        // call reports an error.
        EXPECT_EQ(HotKeySet(0, 0, nullptr, nullptr), HOTKEY_ERR_TAKEDOWN);
        int keep = 1;
        ASSERT_EQ(HotKeySet(0x41, 2, HotKeyAnswer, &keep), 1);
        ThreadSettings* own = ThreadSettingsGet(ThreadSettingsRegistry());
        HWND window = own->hotKeyWindow;
        ASSERT_NE(window, 0u);

        g_hotKeyCalls = 0;
        // The callback has already run when this returns, so the count can be checked at once. Its
        // answer of 1 keeps the window.
        StandinSendMessage(window, WM_HOTKEY, HOTKEY_ID, 0);
        EXPECT_EQ(g_hotKeyCalls, 1);
        EXPECT_TRUE(IsWindow(window));

        EXPECT_EQ(HotKeySet(0, 0, nullptr, nullptr), 1);
        EXPECT_FALSE(IsWindow(window));
        // The record's handle has to be cleared along with the window, or a later take-down would
        // go to a window that no longer exists.
        EXPECT_EQ(Copy(own->hotKeyWindow), 0u);
    });
}

TEST(HotKey, ARefusedRegistrationFailsTheWindow) {
    OnFreshThread([] {
        int keep = 1;
        StandinRefuseHotKeys(true);
        EXPECT_EQ(HotKeySet(0x42, 0, HotKeyAnswer, &keep), HOTKEY_ERR_CREATE);
        // The refusal is switched off before the next check, since it would otherwise affect later
        // tests. No half-made window may remain in the record.
        StandinRefuseHotKeys(false);
        EXPECT_EQ(Copy(ThreadSettingsGet(ThreadSettingsRegistry())->hotKeyWindow), 0u);
    });
}

TEST(HotKey, ACallbackThatDeclinesDestroysTheWindow) {
    OnFreshThread([] {
        int decline = 0;
        ASSERT_EQ(HotKeySet(0x43, 0, HotKeyAnswer, &decline), 1);
        HWND window = ThreadSettingsGet(ThreadSettingsRegistry())->hotKeyWindow;
        StandinSendMessage(window, WM_HOTKEY, HOTKEY_ID, 0);
        EXPECT_FALSE(IsWindow(window));
        // The record still names the old window, so the take-down fails.
        EXPECT_EQ(HotKeySet(0, 0, nullptr, nullptr), HOTKEY_ERR_TAKEDOWN);
    });
}

TEST(Registry, LifeCycle) {
    int destroyed = 0;
    // The callback captures nothing, so it reaches the count through a static pointer.
    static int* s_destroyed;
    s_destroyed = &destroyed;
    ThreadRegistry* registry = ThreadRegistryCreate([](ThreadSettings* record) {
        ++*s_destroyed;
        KernelMemFree(record);
    });
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(ThreadRegistryIsLive(registry), 1);
    EXPECT_EQ(ThreadRegistryFindNode(registry), nullptr);

    // The registry's callback frees both records when the registry is destroyed, so the test must
    // not free them itself.
    auto* first = static_cast<ThreadSettings*>(KernelMemAllocZeroed(sizeof(ThreadSettings), 1));
    auto* second = static_cast<ThreadSettings*>(KernelMemAllocZeroed(sizeof(ThreadSettings), 1));
    ASSERT_EQ(ThreadRegistryAttach(registry, first), 1);
    EXPECT_EQ(ThreadSettingsGet(registry), first);
    // The second record is attached on a thread that then ends. It stays registered all the same,
    // which is why destroying the registry calls the callback twice.
    OnFreshThread([&] { ASSERT_EQ(ThreadRegistryAttach(registry, second), 1); });
    EXPECT_EQ(ThreadSettingsGet(registry), first);  // each thread finds its own

    EXPECT_EQ(ThreadRegistryDestroy(registry), 1);
    EXPECT_EQ(destroyed, 2);
    // Using the pointer after destruction is part of the test: both calls must notice that the
    // registry is no longer live, and answer 0 and null.
    EXPECT_EQ(ThreadRegistryDestroy(registry), 0);  // no longer live
    EXPECT_EQ(ThreadSettingsGet(registry), nullptr);
    EXPECT_TRUE(ThreadSettingsLocksIdle());
}

// Destroying the settings registry takes each record's hot key down and, with
// the last record, the window class; in a child process, since it ends every
// thread's record.
TEST(RegistryDeathTest, DestroyingTheSettingsRegistryReleasesEverything) {
    // This style runs the test binary anew for the child instead of continuing from a plain fork,
    // which matters because earlier tests have started threads. Exit codes 3 to 8 tell which step
    // failed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int keep = 1;
            if (HotKeySet(0x44, 0, HotKeyAnswer, &keep) != 1) std::exit(3);
            HWND window = ThreadSettingsGet(ThreadSettingsRegistry())->hotKeyWindow;
            if (ThreadRegistryDestroy(ThreadSettingsRegistry()) != 1) std::exit(4);
            if (IsWindow(window)) std::exit(5);
            if (ThreadSettingsRegistry() != nullptr) std::exit(6);
            if (!ThreadSettingsLocksIdle()) std::exit(7);
            // The class is free again: a new record registers it anew.
            const long before = StandinClassRegistrations();
            char buffer[1];
            FltFileRead(-1, buffer, 1);
            std::exit(StandinClassRegistrations() == before + 1 ? 0 : 8);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
