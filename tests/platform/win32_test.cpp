// The KERNEL32 and USER32 services of the platform layer.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/kernel32.h"
#include "platform/user32.h"

namespace {

TEST(Kernel32, ThreadIdentitiesAreNeverReused) {
    std::set<DWORD> ids{GetCurrentThreadId()};
    for (int i = 0; i < 20; ++i) {
        DWORD id = 0;
        // Each thread is joined before the next one starts, which is when a system may hand out an
        // old identity again. The join also makes the write to id visible here.
        std::thread([&] { id = GetCurrentThreadId(); }).join();
        // Inserting an identity that is already in the set reports false.
        EXPECT_TRUE(ids.insert(id).second);
    }
    const DWORD self = GetCurrentThreadId();
    EXPECT_EQ(GetCurrentThreadId(), self);
}

TEST(Kernel32, InterlockedCountersAreAtomic) {
    int32_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Each pass adds two and takes one away, so 8 threads of 10000 passes end at 80000; a
            // lost update would change the total.
            for (int i = 0; i < 10000; ++i) {
                InterlockedIncrement(&counter);
                InterlockedIncrement(&counter);
                InterlockedDecrement(&counter);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 80000);
    // The call answers the value after the increment, not the one before.
    EXPECT_EQ(InterlockedIncrement(&counter), 80001);
}

TEST(Kernel32, TempPathEndsWithASlashAndFitsTheBuffer) {
    char buffer[260];
    // The answer is the length without the terminator, so the slash sits at n - 1.
    DWORD n = GetTempPathA(sizeof buffer, buffer);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::strlen(buffer), n);
    EXPECT_EQ(buffer[n - 1], '/');
    // Two bytes leave room for one character and the terminator, which is too little for the path;
    // the call answers 0.
    char tiny[2];
    EXPECT_EQ(GetTempPathA(sizeof tiny, tiny), 0u);
    EXPECT_NE(GetModuleHandleA(nullptr), 0u);
}

// What TestProc answers to WM_CREATE: -1 makes the creation fail with a zero handle, 0 lets it go
// on.
int g_createAnswer = 0;
LRESULT TestProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_CREATE ? g_createAnswer : 0; }

TEST(User32, WindowsOfARegisteredClass) {
    WNDCLASSA wc{};
    wc.procedure = TestProc;
    wc.className = "KivoTestWindowClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
    EXPECT_EQ(RegisterClassA(&wc), 0);  // the name is taken

    g_createAnswer = -1;
    EXPECT_EQ(CreateWindowExA(0, "KivoTestWindowClass", nullptr, 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);
    g_createAnswer = 0;
    HWND a = CreateWindowExA(0, "KivoTestWindowClass", nullptr, 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
    HWND b = CreateWindowExA(0, "KivoTestWindowClass", nullptr, 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", nullptr, 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);

    EXPECT_TRUE(RegisterHotKey(a, 1, 2, 0x41));
    EXPECT_FALSE(RegisterHotKey(b, 1, 2, 0x41));  // one window holds a pair
    EXPECT_TRUE(UnregisterHotKey(a, 1));
    EXPECT_FALSE(UnregisterHotKey(a, 1));
    // The pair is free again once window a has given it up, so b may now take it.
    EXPECT_TRUE(RegisterHotKey(b, 1, 2, 0x41));

    EXPECT_TRUE(DestroyWindow(b));  // takes its hot key with it
    EXPECT_FALSE(IsWindow(b));
    // This succeeds only because destroying b released the pair that b still held.
    EXPECT_TRUE(RegisterHotKey(a, 1, 2, 0x41));
    EXPECT_TRUE(DestroyWindow(a));
    EXPECT_FALSE(DestroyWindow(a));
    // Both windows of the class are gone by now, and the name becomes free again.
    EXPECT_TRUE(UnregisterClassA("KivoTestWindowClass", 0));
}

}  // namespace
