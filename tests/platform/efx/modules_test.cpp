// Libraries loaded by name, and the effects library's gradient.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/efx/efx_gradient.h"
#include "platform/gdi/bitmap_dc.h"
#include "platform/kernel.h"
#include "platform/kernel32_modules.h"

namespace {

using GradientFill = int (*)(HDC, const RECT*, int, COLORREF, COLORREF, int);

// Asks the dynamic linker which file holds LoadLibraryA and looks for the effects library in the
// same folder, so the tests don't depend on the working directory.
std::string EffectsLibraryPath() {
    Dl_info info{};
    dladdr(reinterpret_cast<const void*>(&LoadLibraryA), &info);
    return std::filesystem::path(info.dli_fname).parent_path() / "libkivoefx.so";
}

TEST(Modules, LoadsTheEffectsLibraryByToolkitName) {
    // Upper case, lower case, a full DOS path and the native file name must all lead to the same
    // library. Each round frees what it loaded, so no spelling succeeds just because an earlier
    // one left the library open.
    for (const char* name : {"KIVOEFX.DLL", "kivoefx.dll", "C:\\TOOLKIT\\KIVOEFX.DLL", "libkivoefx.so"}) {
        HMODULE module = LoadLibraryA(name);
        ASSERT_NE(module, 0u) << name;
        EXPECT_NE(GetProcAddress(module, "K_EfxGradientFillRect"), nullptr) << name;
        EXPECT_EQ(GetProcAddress(module, "K_NoSuchFunction"), nullptr);
        // An ordinal is a small number passed in place of a pointer. It has to be recognised
        // before the name is read, since reading a string at address 1 would crash.
        EXPECT_EQ(GetProcAddress(module, reinterpret_cast<const char*>(1)), nullptr);  // an ordinal
        EXPECT_TRUE(FreeLibrary(module));
    }
    HMODULE byPath = LoadLibraryA(EffectsLibraryPath().c_str());
    EXPECT_NE(byPath, 0u);
    EXPECT_TRUE(FreeLibrary(byPath));
}

TEST(Modules, CountsLoadsPerHandle) {
    HMODULE first = LoadLibraryA("KIVOEFX.DLL");
    HMODULE second = LoadLibraryA("KIVOEFX.DLL");
    ASSERT_NE(first, 0u);
    // Loading twice gives the same handle with a count of two. The first free leaves the library
    // usable, the second ends it, and from then on the handle is refused by both FreeLibrary and
    // GetProcAddress.
    EXPECT_EQ(first, second);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_NE(GetProcAddress(second, "K_EfxGradientFillRect"), nullptr);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_FALSE(FreeLibrary(second));
    EXPECT_EQ(GetProcAddress(second, "K_EfxGradientFillRect"), nullptr);
}

TEST(Modules, MissingOrUnsafeNamesFailQuietly) {
    // Some of these contain the valid name with something added, so matching just its beginning
    // would wrongly accept them. The last one has the right file name in a folder that does not
    // exist, which must not fall back to the usual search.
    for (const char* name : {"", "NOSUCHLIB.DLL", "..", ".DLL", "KIVOEFX.DLL;touch x", "$(id).dll", "..\\KIVOEFX\n.DLL",
                             "/no/such/folder/libkivoefx.so"}) {
        EXPECT_EQ(LoadLibraryA(name), 0u) << name;
    }
    EXPECT_EQ(LoadLibraryA(nullptr), 0u);
    // Zero is what a failed LoadLibraryA returns, so a caller that passes it straight on gets a
    // plain failure.
    EXPECT_EQ(GetProcAddress(0, "K_EfxGradientFillRect"), nullptr);
    EXPECT_FALSE(FreeLibrary(0));
}

TEST(Modules, SearchesTheModulePathSetting) {
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kivo_modules_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The copy gets a name of its own so that the normal search can't find it. Loading it then
    // proves that the setting was used.
    std::filesystem::copy_file(EffectsLibraryPath(), folder / "libkivoefxcopy.so",
                               std::filesystem::copy_options::overwrite_existing);
    const char* saved = std::getenv("KIVO_MODULE_PATH");
    // Copied because setenv may invalidate the pointer from getenv. The pointer itself is
    // afterwards tested just for null, to tell a variable that was unset from one that was empty.
    const std::string savedValue = saved ? saved : "";

    setenv("KIVO_MODULE_PATH", "relative/folder::/nowhere", 1);
    EXPECT_EQ(LoadLibraryA("KIVOEFXCOPY.DLL"), 0u);
    // The folder comes second, so the search must carry on past an entry that has nothing. The new
    // value must also take effect although the same name has just failed to load.
    setenv("KIVO_MODULE_PATH", ("/nowhere:" + folder.string()).c_str(), 1);
    HMODULE module = LoadLibraryA("KIVOEFXCOPY.DLL");
    EXPECT_NE(module, 0u);
    EXPECT_NE(GetProcAddress(module, "K_EfxGradientFillRect"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));

    if (saved) setenv("KIVO_MODULE_PATH", savedValue.c_str(), 1);
    else unsetenv("KIVO_MODULE_PATH");
    std::filesystem::remove_all(folder);
}

TEST(EffectsGradient, BandLayout) {
    // Eight pixels wide, so two steps give bands of four: 10 to 14 and 14 to 18.
    const RECT r{10, 0, 18, 4};
    // Two steps: exactly the two colours, half the width each, then nothing.
    EfxBand a = EfxGradientBand(r, EFX_FULL_SPAN, RGB(0, 0, 0), RGB(255, 255, 255), 2, 0);
    EfxBand b = EfxGradientBand(r, EFX_FULL_SPAN, RGB(0, 0, 0), RGB(255, 255, 255), 2, 1);
    EfxBand rest = EfxGradientBand(r, EFX_FULL_SPAN, RGB(0, 0, 0), RGB(255, 255, 255), 2, 2);
    EXPECT_EQ(a.color, RGB(0, 0, 0));
    EXPECT_EQ(b.color, RGB(255, 255, 255));
    EXPECT_EQ(a.rect.left, 10);
    EXPECT_EQ(a.rect.right, 14);
    EXPECT_EQ(b.rect.left, 14);
    EXPECT_EQ(b.rect.right, 18);
    // An index equal to the step count asks for what is left after the blend. With the full span
    // nothing is, and the band comes back empty, with left not below right.
    EXPECT_GE(rest.rect.left, rest.rect.right);

    // Three steps truncate: 00, 7F, FF per channel, each channel on its own.
    EXPECT_EQ(EfxGradientBand(r, EFX_FULL_SPAN, RGB(0, 0, 0), RGB(255, 255, 255), 3, 1).color, RGB(127, 127, 127));
    // Step 1 of 0 to 2 is halfway. Red moves by -255 / 2, cut towards zero to -127, and ends at
    // 128, while green rises to 127 and blue has no distance to go.
    EXPECT_EQ(EfxGradientBand(r, EFX_FULL_SPAN, RGB(255, 0, 10), RGB(0, 255, 10), 3, 1).color, RGB(128, 127, 10));

    // Half the span: the blend ends in the middle and the rest is the second colour.
    EfxBand last = EfxGradientBand(r, 500, RGB(0, 0, 0), RGB(0, 0, 255), 4, 3);
    // The span is in thousandths: 500 of 8 pixels is 4, so the blend stops at 14 and this band
    // covers 14 to 18.
    EfxBand tail = EfxGradientBand(r, 500, RGB(0, 0, 0), RGB(0, 0, 255), 4, 4);
    EXPECT_EQ(last.rect.right, 14);
    EXPECT_EQ(tail.rect.left, 14);
    EXPECT_EQ(tail.rect.right, 18);
    EXPECT_EQ(tail.color, RGB(0, 0, 255));

    // Huge rectangles do not overflow.
    const RECT wide{INT32_MIN / 2, 0, INT32_MAX / 2, 1};
    EfxBand end = EfxGradientBand(wide, EFX_FULL_SPAN, 0, 0, 256, 255);
    EXPECT_EQ(end.rect.right, wide.right);
}

TEST(EffectsGradient, FillsADeviceContextThroughGdi) {
    HMODULE module = LoadLibraryA("KIVOEFX.DLL");
    ASSERT_NE(module, 0u);
    auto fill = reinterpret_cast<GradientFill>(GetProcAddress(module, "K_EfxGradientFillRect"));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill(0, nullptr, 1000, 0, 0, 256), 0);

    BitmapDescription bitmap;
    ASSERT_EQ(KernelBitmapInit(&bitmap, KERNEL_BITMAP_DESC_SIZE, 8, 2, 24), 1);
    ASSERT_EQ(KernelBitmapAllocData(&bitmap, 1), 1);
    KernelBitmapFill(&bitmap, RGB(255, 255, 255));
    HDC dc = KernelBitmapGetDC(&bitmap);
    ASSERT_NE(dc, 0u);
    const RECT r{0, 0, 8, 2};
    const int result = fill(dc, &r, 1000, RGB(255, 0, 0), RGB(0, 0, 255), 2);
    // The fill draws with PatBlt, which may be absent from this process. It must then report 0
    // instead of failing on a missing function.
    if (!dlsym(RTLD_DEFAULT, "PatBlt")) {
        EXPECT_EQ(result, 0);
    } else {
        EXPECT_EQ(result, 1);
        const uint8_t* px = KernelBitmapPixels(&bitmap);
        EXPECT_EQ(px[2], 255);          // left half red (B, G, R order)
        EXPECT_EQ(px[0], 0);
        // Pixel 7, at byte 21, is the last in the row and so belongs to the second of the two
        // four-pixel bands.
        EXPECT_EQ(px[7 * 3 + 0], 255);  // right half blue
        EXPECT_EQ(px[7 * 3 + 2], 0);
    }
    // The DC goes before the bitmap it draws on, and the library last, because `fill` points into
    // it.
    KernelBitmapReleaseDC(dc);
    KernelBitmapFree(&bitmap);
    EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
