// Drawing text objects: GDI text placed by its alignment flags, line by line,
// and texts that a turned view makes into outlines.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render_fixture.h"
#include "support/packed.h"
#include "vector/render/draw_text.h"
#include "vector/store.h"
#include "vector/types/text.h"
#include "vector/types/text_outline.h"

namespace {

// Holds one journal line split into its name and leading numbers. Draw collects the text calls of
// a render through Parse, so the tests can compare positions as numbers.
struct Call {
    std::string name;
    std::vector<long long> args;
};

std::vector<Call> Parse(const std::vector<std::string>& lines) {
    std::vector<Call> calls;
    for (const std::string& line : lines) {
        Call c;
        const size_t open = line.find('(');
        c.name = line.substr(0, open);
        if (open != std::string::npos) {
            const char* p = line.c_str() + open + 1;
            char* end;
            // Each round reads a number and steps over the character after it: "LineTo(5,1)" gives
            // 5 and 1. At the end of the line, or at an argument that is not a number, strtoll
            // leaves end at p and the loop stops, so later arguments are not collected.
            for (long long v = std::strtoll(p, &end, 10); end != p; v = std::strtoll(p, &end, 10)) {
                c.args.push_back(v);
                p = *end ? end + 1 : end;
            }
        }
        calls.push_back(c);
    }
    return calls;
}

class TextDraw : public RenderDoc {
protected:
    void SetUp() override {
        VecTextMeasureDc();  // the process's own, made before the fixture counts objects
        RenderDoc::SetUp();
    }
    VecTextDesc Text(const char* text, int flags, double height = 8, int escapement = 0) {
        auto d = BlankDesc<VecTextDesc>(VEC_OBJ_TEXT);
        d.anchor = {-10, 5, 0, 0};
        // Only the pointer is stored, so the caller's string must live until the description has
        // been used; the tests pass literals.
        d.text = const_cast<char*>(text);
        d.flags = flags;
        d.height = height;
        d.pen = SolidPen(0x0000FF);
        d.brush = SolidBrush(0x00FF00);
        d.font.size = sizeof d.font;
        d.font.font.lfHeight = 8;
        d.font.font.lfEscapement = escapement;
        std::strcpy(d.font.font.lfFaceName, "Liberation Sans");
        return d;
    }
    // The text calls of one render, and the alignment each was drawn with.
    struct Out {
        long long x, y, count;
        long long align;
    };
    // Adds the text and renders the whole document. Texts from earlier calls that are still there
    // are drawn again and come first in the result, so a caller must remove them or skip their
    // entries.
    std::vector<Out> Draw(const VecTextDesc& d, VecObjectHeader* h = nullptr) {
        const VecObjectHeader added = Add(VEC_OBJ_TEXT, &d);
        if (h) *h = added;
        GdiJournalStart(dc);
        EXPECT_EQ(Render(), 1);
        std::vector<Out> out;
        long long align = -1;
        for (const Call& c : Parse(GdiJournalTake(dc))) {
            // The alignment is device context state, so the last value set holds for the text
            // calls that follow; -1 means none was set.
            if (c.name == "SetTextAlign" && !c.args.empty()) align = c.args[0];
            if (c.name == "ExtTextOutA" && c.args.size() >= 4) out.push_back({c.args[0], c.args[1], c.args[3], align});
        }
        return out;
    }
};

TEST_F(TextDraw, AlignmentFlagsPlaceTheTextAtTheAnchorOrTheBoundsEdge) {
    const POINT anchor = Device(-10, 5);
    struct Case {
        int flags;
        long long align;
        // The expected values are GDI's alignment codes: 0 left, 2 right, 6 centre, 8 bottom. The
        // last case starts at the left edge of the object's bounds instead of the anchor.
        bool atAnchorX;
    } cases[] = {{0, 0, true}, {1, 2, true}, {2, 6, true}, {5, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        VecObjectHeader h;
        const auto out = Draw(Text("Hi", c.flags), &h);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].align, c.align);
        EXPECT_EQ(out[0].count, 2);
        if (c.atAnchorX) {
            EXPECT_EQ(out[0].x, anchor.x);
            EXPECT_EQ(out[0].y, anchor.y);
        } else {
            const POINT lo = Device(Record(h)->boundsMin.x, 0);
            EXPECT_EQ(out[0].x, lo.x);
        }
        // Removed so that the next case finds a single text call.
        ASSERT_EQ(VecObjectRemove(&doc, &h, 1), 1);
    }
}

TEST_F(TextDraw, LinesStepByTheFontHeightAndCarriageReturnsAreNotDrawn) {
    const auto plain = Draw(Text("a\nb\nc", 0));
    ASSERT_EQ(plain.size(), 3u);
    const long long step = plain[1].y - plain[0].y;
    EXPECT_GT(step, 0);
    EXPECT_EQ(plain[2].y - plain[1].y, step);
    EXPECT_EQ(plain[1].x, plain[0].x);

    const auto centred = Draw(Text("a\nb\nc", 8));
    ASSERT_EQ(centred.size(), 6u);  // the first text is drawn again
    // Entries 0 to 2 are the first text again, so 3 and 4 are the new one's first two lines. Flag
    // 8 widens the spacing by half a step, rounded down: a step of 8 would give 12.
    EXPECT_EQ(centred[4].y - centred[3].y, step + step / 2);

    const auto crlf = Draw(Text("a\r\nb", 0));
    ASSERT_EQ(crlf.size(), 3 + 3 + 2u);
    // Each line counts one character, so the carriage return is neither drawn nor included in the
    // length.
    EXPECT_EQ(crlf[6].count, 1);
    EXPECT_EQ(crlf[7].count, 1);
    EXPECT_EQ(crlf[7].y - crlf[6].y, step);
}

TEST_F(TextDraw, AQuarterTurnStepsTheLinesAlongX) {
    // The escapement is in tenths of a degree, so 900 is 90 degrees anticlockwise. What was down
    // the page is now to the right, and y may differ only by rounding.
    const auto out = Draw(Text("a\nb", 0, 8, 900));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_GT(out[1].x - out[0].x, 0);
    EXPECT_NEAR(static_cast<double>(out[1].y - out[0].y), 0, 1);
}

TEST_F(TextDraw, GlyphOriginShiftMovesTheTextByTheNearestPointOfAT) {
    const POINT anchor = Device(-10, 5);
    VecObjectHeader h;
    const auto out = Draw(Text("Hi", 0x40), &h);
    ASSERT_EQ(out.size(), 1u);
    const LOGFONTA used = Text("Hi", 0).font.font;
    int gx = -1, gy = -1;
    EXPECT_EQ(VecTextGlyphOrigin(&used, &gx, &gy), 1);
    EXPECT_GE(gx, 0);
    EXPECT_GE(gy, 0);
    // Only the direction is checked: the shift may go left and up from the anchor but never right
    // or down.
    EXPECT_LE(out[0].x, anchor.x);
    EXPECT_LE(out[0].y, anchor.y);
}

TEST_F(TextDraw, TheDrawnFontCarriesTheTextsAngleAndItsProjectedHeight) {
    GdiThreadJournalStart();
    const auto out = Draw(Text("Hi", 0, 8, 450));
    ASSERT_EQ(out.size(), 1u);
    // Outlines measured on the way are made at their design size; the drawn
    // font is the one of the box's pixel height.
    const long long pixels = Device(0, 0).y - Device(0, 8).y;
    bool found = false;
    // The recorded arguments follow LOGFONT: height first, width second, escapement third.
    // Matching on the height singles out the drawn font.
    for (const Call& c : Parse(GdiThreadJournalTake()))
        if (c.name == "CreateFontIndirectA" && c.args.size() >= 3 && c.args[0] == pixels) {
            EXPECT_EQ(c.args[2], 450);
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(TextDraw, TextUnderAPixelHighDrawsNothing) {
    EXPECT_TRUE(Draw(Text("Hi", 0, 0.01)).empty());
}

TEST_F(TextDraw, ATurnedViewGivesThePlainTextAnOutlineInThePensColour) {
    doc.camera.phi = 30;
    VecObjectHeader h;
    const auto out = Draw(Text("Hi", 0), &h);
    EXPECT_TRUE(out.empty());
    VecTextDesc back{};
    ASSERT_EQ(VecObjectGetData(&doc, &h, VEC_OBJ_TEXT, &back), 1);
    // The text was made with a green brush and a red pen. Finding red in the stored brush shows
    // that the object itself was changed, not just what was painted.
    EXPECT_EQ(Copy(back.brush.gdi.lbColor), 0x0000FFu);
    EXPECT_EQ(VecObjectFreeData(VEC_OBJ_TEXT, &back), 1);
    VecPathList* outline;
    // The outline pointer lies 48 bytes into the object's type part. It is copied out bytewise
    // because it may not be aligned there, and the sum must follow any change to the fields before
    // it.
    std::memcpy(&outline, Record(h)->typePart + 4 + 8 + 4 + 8 + 8 + 4 * 4, sizeof outline);
    ASSERT_NE(outline, nullptr);
    EXPECT_GT(outline->count, 0);
}

TEST_F(TextDraw, AKeptOutlineIsPaintedNotWritten) {
    doc.stateFlags &= ~0x8000;
    const auto out = Draw(Text("Hi", 0x20, 12));
    // No text call was made, so the pixels found below must come from painting the outline.
    EXPECT_TRUE(out.empty());
    const RECT painted = Painted();
    EXPECT_LT(painted.left, painted.right);
}

}  // namespace
