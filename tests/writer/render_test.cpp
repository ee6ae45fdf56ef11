// Saved files are accepted by an independent SVG renderer.
#include "image_io.h"
#include "writer/save_support.h"

using namespace savetest;

namespace {

constexpr char kRenderer[] = "rsvg-convert";

// Zero is the renderer's success status. RunProgram's -1 comes through unchanged, so a renderer
// that could not start fails the same comparison with 0.
int Render(const std::string& svg, const std::string& png) { return RunProgram({kRenderer, "-o", png, svg}); }

// Looks in these three directories alone, while RunProgram goes through PATH, so a renderer
// installed elsewhere counts as missing and the test fails instead of being skipped.
bool RendererPresent() {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (access((std::string(dir) + kRenderer).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace

TEST_F(SaveDoc, RendererAcceptsSavedFiles) {
    ASSERT_TRUE(RendererPresent()) << kRenderer << " is missing";
    ScratchDir temp;
    // Declared after temp, so TMPDIR is restored before the directory it names is removed.
    TempDirOverride tmpdir(temp.path.string());
    AddLine(-10, 0, 90, 50);
    auto rect = RectDesc(0, 10, 20, 40);
    rect.brush.gdi.lbStyle = BS_HATCHED;
    rect.brush.gdi.lbHatch = HS_DIAGCROSS;
    Add(VEC_OBJ_RECTANGLE, &rect);
    auto vertex = BlankDesc<VecVertexDesc>(VEC_OBJ_VERTEX);
    vertex.point = {5, 5, 0, 0};
    vertex.pen = SolidPen(0);
    Add(VEC_OBJ_VERTEX, &vertex);
    AddRaster(40, 10, 60, 30);
    Extent(-10, 0, 90, 50);
    for (int format : {FLT_FORMAT_SVG, FLT_FORMAT_SVG_EMBEDDED}) {
        // The format number is part of the name, so the second save does not overwrite the first
        // file.
        const std::string out = dir / ("shapes" + std::to_string(format) + ".svg");
        FltSaveRequest* r = save.request.get();
        r->fileName = out.c_str();
        r->format = format;
        r->mode = 1;
        r->document = &doc;
        r->settings = &save.settings;
        r->memorySaver = HostBitmapMemorySaver;  // real PNG data
        r->fileSaver = HostBitmapFileSaver;
        ASSERT_EQ(fltSave(r), 1);
        ExpectReadable(out, &save.settings);
        EXPECT_EQ(Render(out, out + ".png"), 0) << out;
        EXPECT_GT(fs::file_size(out + ".png"), 0u);
    }
}
