// Raster objects: embedded PNG data, image files copied beside the SVG, the
// names used for them, and failing savers.
#include "writer/images.h"
#include "writer/save_support.h"

using namespace savetest;

namespace {

// Checks how raster objects reach a saved SVG, either as base64 data inside it or as files in a
// folder beside it. The encoder and the naming function are tested directly first. The other tests
// save a document through a saver that logs its calls and gives the answer the test picks, then
// compare the log, the SVG and the directories. The encoder also builds the expected data of the
// embedding test, so the literal strings in its own test are what pin down its output.
std::string Base64(const std::string& bytes) {
    size_t size = 0;
    EXPECT_TRUE(SvgBase64Size(bytes.size(), &size));
    std::string out(size, '\0');
    size_t length = 0;
    SvgBase64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out.data(), &length);
    return out.substr(0, length);
}

}  // namespace

// One left-over byte gives two characters and two give three, with no = to fill the group. The
// bytes FF FE split into the six-bit values 63, 63 and 56, which are /, / and 4.
TEST(SvgImages, Base64WithoutPadding) {
    EXPECT_EQ(Base64(""), "");
    EXPECT_EQ(Base64("f"), "Zg");
    EXPECT_EQ(Base64("fo"), "Zm8");
    EXPECT_EQ(Base64("foo"), "Zm9v");
    EXPECT_EQ(Base64("foobar"), "Zm9vYmFy");
    EXPECT_EQ(Base64("\xff\xfe"), "//4");
}

// An extension counts only in the last path component, and a leading dot does not start one, so
// v1.2 and .hidden stay whole. A name without an extension gets _files added, as the folder could
// not share the output's own name. In the reference #, % and ? are escaped, while a space and &
// stay as they are.
TEST(SvgImages, FolderNamesStayBesideTheOutput) {
    struct Case {
        const char* output;
        const char* folder;
        const char* reference;
    } cases[] = {
        {"/t/v1.2/out.svg", "/t/v1.2/out", "./out/svgA.tmp"},
        {"/t/d/out", "/t/d/out_files", "./out_files/svgA.tmp"},
        {"/t/.cfg/out.svg", "/t/.cfg/out", "./out/svgA.tmp"},
        {"/t/.hidden", "/t/.hidden_files", "./.hidden_files/svgA.tmp"},
        {"/t/a#b%c?.svg", "/t/a#b%c?", "./a%23b%25c%3F/svgA.tmp"},
        {"/t/a b&.svg", "/t/a b&", "./a b&/svgA.tmp"},
    };
    for (const Case& c : cases) {
        SvgImageNames names;
        ASSERT_TRUE(SvgImageFileNames(c.output, "/tmp/svgA.tmp", &names)) << c.output;
        EXPECT_EQ(names.folder, c.folder);
        EXPECT_EQ(names.destination, std::string(c.folder) + "/svgA.tmp");
        EXPECT_EQ(names.reference, c.reference);
    }
    SvgImageNames names;
    // A path that ends in a slash has no file name and is refused, for the output as for the
    // image.
    EXPECT_FALSE(SvgImageFileNames("/t/dir/", "/tmp/svgA.tmp", &names));
    EXPECT_FALSE(SvgImageFileNames("/t/out.svg", "/tmp/", &names));
}

// The extent is 50 high and y is turned over, so the first image's top edge at 10 is written as y
// 40, and the second's at 40 as y 10.
TEST_F(SaveDoc, EmbeddedRasters) {
    AddRaster(0, 0, 20, 10);
    AddRaster(10, 10, 30, 40);
    Extent(0, 0, 100, 50);
    const std::string out = dir / "embed.svg";
    ASSERT_EQ(save.Save(&doc, out.c_str(), FLT_FORMAT_SVG_EMBEDDED), 1);
    EXPECT_EQ(saverLog.formats, (std::vector<int>{75, 75}));
    EXPECT_EQ(saverLog.depths, (std::vector<int>{0, 0}));
    const std::string bytes = ReadFile(out);
    const std::string data = Base64(kImageBytes);
    // In place, as a file's image is: a nested svg's x and y would be lost.
    const std::string first = "\t<image id=\"Image001\" x=\"0\" y=\"40\" width=\"20\" height=\"10\" "
                              "xlink:href=\"data:image/png;base64,\r\n" +
                              data + "\" />\r\n";
    EXPECT_NE(bytes.find(first), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<image id=\"Image002\" x=\"10\" y=\"10\" width=\"20\" height=\"30\" "), std::string::npos)
        << bytes;
    EXPECT_EQ(data.find('='), std::string::npos);
    ExpectReadable(out, &save.settings);
}

TEST_F(SaveDoc, FailingMemorySaverStopsTheSaveButWritesTheFile) {
    AddLine(0, 0, 10, 10);
    AddRaster(0, 0, 5, 5);
    Extent(0, 0, 10, 10);
    // The line comes before the raster, so it is already written when the saver answers 0. That
    // answer becomes the result of the save, and the file is still finished so that it can be
    // read.
    saverLog.answer = 0;
    const std::string out = dir / "fail.svg";
    EXPECT_EQ(save.Save(&doc, out.c_str(), FLT_FORMAT_SVG_EMBEDDED), 0);
    const std::string bytes = ReadFile(out);
    EXPECT_NE(bytes.find("<line "), std::string::npos);
    EXPECT_EQ(bytes.find("<image"), std::string::npos);
    ExpectReadable(out, &save.settings);
    save.request->memorySaver = nullptr;
    // The saver's answer is put back to 1, so that the missing memory saver is what the request is
    // refused for.
    saverLog.answer = 1;
    FltSaveRequest* r = save.request.get();
    r->fileName = out.c_str();
    r->format = FLT_FORMAT_SVG_EMBEDDED;
    EXPECT_EQ(fltSave(r), FLT_ERR_BAD_ARGUMENT);
}

TEST_F(SaveDoc, ImageFilesAreCopiedBesideTheSvg) {
    ScratchDir temp;
    // Declared after the directory it names, the override is destroyed before it.
    TempDirOverride tmpdir(temp.path.string());
    AddRaster(0, 0, 20, 10);
    Extent(0, 0, 100, 50);
    struct Case {
        const char* output;
        const char* folder;  // relative to the output's directory
    } cases[] = {{"v1.2/pic.svg", "pic"}, {"v1.2/noext", "noext_files"}};
    fs::create_directory(dir.path / "v1.2");
    for (const Case& c : cases) {
        // A fresh log for each case, so that entry 0 belongs to this save.
        saverLog = SaverLog{};
        const std::string out = dir / c.output;
        ASSERT_EQ(save.Save(&doc, out.c_str()), 1) << c.output;
        ASSERT_EQ(saverLog.fileNames.size(), 1u);
        EXPECT_EQ(saverLog.formats[0], 75);
        EXPECT_EQ(saverLog.depths[0], 24);
        const std::string temporary = saverLog.fileNames[0];
        EXPECT_EQ(fs::path(temporary).parent_path(), temp.path);
        const std::string base = fs::path(temporary).filename().string();
        EXPECT_EQ(base.rfind("svg", 0), 0u);
        // The copy keeps the temporary file's base name, and the reference in the SVG uses that
        // name too.
        EXPECT_EQ(ReadFile(dir / ("v1.2/" + std::string(c.folder) + "/" + base)), kImageBytes);
        EXPECT_EQ(ReadFile(temporary), kImageBytes);  // the description names it
        const std::string element = "\t<image x=\"0\" y=\"40\" width=\"20\" height=\"10\" xlink:href=\"./" +
                                    std::string(c.folder) + "/" + base + "\" >\r\n\t\t<desc>\r\n" + temporary +
                                    "\r\n\t\t</desc>\r\n\r\n\t</image>\r\n";
        EXPECT_NE(ReadFile(out).find(element), std::string::npos) << c.output;
        ExpectReadable(out, &save.settings);
    }
    // Nothing was made outside the output's own directory.
    std::vector<std::string> top;
    for (const auto& entry : fs::directory_iterator(dir.path)) top.push_back(entry.path().filename().string());
    EXPECT_EQ(top, (std::vector<std::string>{"v1.2"}));
}

TEST_F(SaveDoc, FailingFileSaverLeavesNoTemporaryFile) {
    ScratchDir temp;
    TempDirOverride tmpdir(temp.path.string());
    AddRaster(0, 0, 20, 10);
    Extent(0, 0, 100, 50);
    // The saver's own negative answer comes back from the save unchanged. The temporary file is
    // gone afterwards and no image folder has been made.
    saverLog.answer = -3;
    const std::string out = dir / "pic.svg";
    EXPECT_EQ(save.Save(&doc, out.c_str()), -3);
    EXPECT_EQ(saverLog.fileNames.size(), 1u);
    EXPECT_TRUE(TempImages(temp.path.string()).empty());
    EXPECT_FALSE(fs::exists(dir / "pic"));
    ExpectReadable(out, &save.settings);
}

TEST_F(SaveDoc, ImageFolderThatCannotBeMadeFailsTheSave) {
    ScratchDir temp;
    TempDirOverride tmpdir(temp.path.string());
    AddRaster(0, 0, 20, 10);
    Extent(0, 0, 100, 50);
    // The folder for pic.svg would be called pic, and a plain file of that name blocks it. The
    // save then fails with the file-open error, removes its temporary image and leaves no image
    // element in the SVG.
    WriteFile(dir / "pic", "a file where the folder would go");
    const std::string out = dir / "pic.svg";
    EXPECT_EQ(save.Save(&doc, out.c_str()), FLT_ERR_FILE_OPEN);
    EXPECT_TRUE(TempImages(temp.path.string()).empty());
    EXPECT_EQ(ReadFile(out).find("<image"), std::string::npos);
    ExpectReadable(out, &save.settings);
}
