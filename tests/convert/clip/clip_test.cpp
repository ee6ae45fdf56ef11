#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "convert/clip.h"
#include "convert/converted.h"
#include "platform/test_hooks.h"
#include "vector/doc_init.h"
#include "vector/document.h"

namespace {

bool IsClip(const VecObjectHeader& h) { return (h.flags & VEC_OBJ_FLAG_CLIP_PATH) != 0; }

// Objects as letters: C a clip path with points, E an empty one, and the
// type number for anything else; the layer's unless others are given.
std::string Order(Converted& c, const std::vector<VecObjectHeader>& objects) {
    std::string order;
    for (const auto& o : objects) {
        if (!order.empty()) order += ' ';
        if (IsClip(o)) {
            PathData path(&c.doc, o);
            order += path.desc.count ? "C" : "E";
        } else {
            order += std::to_string(o.type);
        }
    }
    return order;
}
std::string Order(Converted& c) { return Order(c, c.objects()); }

std::vector<VecObjectHeader> Clips(Converted& c) {
    std::vector<VecObjectHeader> clips;
    for (const auto& o : c.objects())
        if (IsClip(o)) clips.push_back(o);
    return clips;
}

TEST(ClipPaths, TwoShapesGiveTheirOutlinesInOrderBeforeTheElement) {
    Converted c(Svg("<clipPath id='c'><rect width='10' height='10'/><circle cx='5' cy='5' r='5'/></clipPath>"
                    "<ellipse rx='3' ry='2' clip-path='url(#c)'/>"));
    ASSERT_EQ(c.result, 1);
    EXPECT_EQ(Order(c), "3 8 C C 7 E");
    const auto clips = Clips(c);
    PathData rect(&c.doc, clips[0]);
    ASSERT_EQ(int{rect.desc.count}, 5);
    const double x[] = {0, 10, 10, 0, 0}, y[] = {0, 0, -10, -10, 0};
    for (int i = 0; i < 5; ++i) {
        const double px = rect.desc.points[i].x, py = rect.desc.points[i].y;
        EXPECT_EQ(px, x[i]);
        EXPECT_EQ(py, y[i]);
    }
    EXPECT_EQ(rect.types(), (std::vector<int>{6, 2, 2, 2, 3}));
    EXPECT_EQ(int{rect.desc.pen.style}, 5);
    EXPECT_EQ(static_cast<unsigned>(rect.desc.brush.gdi.lbStyle), 1u);
    PathData circle(&c.doc, clips[1]);
    EXPECT_GT(circle.desc.count, 4);
    EXPECT_EQ(circle.types().back() & 1, 1);
    // The first outline sets the clip, the second joins it: their union.
    EXPECT_EQ(int{clips[0].flags}, VEC_OBJ_FLAG_CLIP_PATH);
    EXPECT_EQ(int{clips[1].flags}, VEC_OBJ_FLAG_CLIP_PATH | VEC_OBJ_FLAG_CLIP_UNION);
    VecRenderOptions options{};
    ASSERT_EQ(VecDocGetRenderOptions(&c.doc, &options), 1);
    EXPECT_EQ(int{options.clipCombineMode}, 5);
}

TEST(ClipPaths, ASecondUseCopiesTheCachedOutline) {
    Converted c(Svg("<clipPath id='c'><rect x='1' width='10' height='10'/></clipPath>"
                    "<circle r='1' clip-path='url(#c)'/><circle r='2' clip-path='url(#c)'/>"));
    ASSERT_EQ(c.result, 1);
    EXPECT_EQ(Order(c), "3 C 8 E C 8 E");
    const auto clips = Clips(c);
    PathData first(&c.doc, clips[0]);
    PathData second(&c.doc, clips[2]);
    ASSERT_EQ(int{first.desc.count}, int{second.desc.count});
    for (int i = 0; i < first.desc.count; ++i) {
        const VecVertex a = first.desc.points[i], b = second.desc.points[i];
        const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        EXPECT_EQ(ax, bx);
        EXPECT_EQ(ay, by);
    }
    EXPECT_EQ(first.types(), second.types());
    // Each element's clip starts afresh, the copy too.
    EXPECT_EQ(int{clips[2].flags}, VEC_OBJ_FLAG_CLIP_PATH);
}

// Slots are per layer: a nested svg's first object shares its slot number
// with the outer layer's, and must not be taken for it.
TEST(ClipPaths, TheCacheTellsLayersApart) {
    Converted c(Svg("<clipPath id='a'><rect width='10' height='10'/></clipPath><circle r='1' clip-path='url(#a)'/>"
                    "<svg><clipPath id='b'><rect width='20' height='20'/></clipPath>"
                    "<circle r='1' clip-path='url(#b)'/></svg>"));
    ASSERT_EQ(c.result, 1);
    std::vector<double> widths;
    for (const auto& clip : Clips(c)) {
        PathData path(&c.doc, clip);
        if (path.desc.count) {
            const double x = path.desc.points[1].x;
            widths.push_back(x);
        }
    }
    EXPECT_EQ(widths, (std::vector<double>{10, 20}));
}

TEST(ClipPaths, ReferencesThatGiveNoClip) {
    struct Case {
        const char* body;
        const char* order;
    } cases[] = {
        // No clipPath has the id, or it names a rect: no clip, the reset still follows.
        {"<circle r='1' clip-path='url(#nothing)'/>", "8 E"},
        {"<rect id='r' width='1' height='1'/><circle r='1' clip-path='url(#r)'/>", "3 8 E"},
        // A path clips by its figure; a line encloses nothing.
        {"<clipPath id='c'><path d='M0 0 L5 5 L0 5 Z'/></clipPath><circle r='1' clip-path='url(#c)'/>", "13 C 8 E"},
        {"<clipPath id='c'><line x2='5' y2='5'/></clipPath><circle r='1' clip-path='url(#c)'/>", "2 8 E"},
        // A child without an outline adds nothing to the union; the others still clip.
        {"<clipPath id='c'><line x2='5'/><rect width='1' height='1'/></clipPath><circle r='1' clip-path='url(#c)'/>",
         "2 3 C 8 E"},
        // A clipPath that clips its own child, or two that name each other.
        {"<clipPath id='c'><rect width='1' height='1' clip-path='url(#c)'/></clipPath>", "3 E"},
        {"<clipPath id='a'><rect width='1' height='1' clip-path='url(#b)'/></clipPath>"
         "<clipPath id='b'><rect width='2' height='2' clip-path='url(#a)'/></clipPath><circle r='1' clip-path='url(#a)'/>",
         "3 E C 3 E C 8 E"},
    };
    for (const Case& k : cases) {
        Converted c(Svg(k.body));
        ASSERT_EQ(c.result, 1) << k.body;
        EXPECT_EQ(Order(c), k.order) << k.body;
    }
}

// Inside a group the clip stands beside the element, in the group, and ends
// there; clip shapes under the group's matrix clip by their mapped figures.
TEST(ClipPaths, InsideAGroupTheClipStandsBesideTheElement) {
    Converted c(Svg("<g transform='translate(10,0)'><clipPath id='c'><rect width='4' height='4'/><circle r='1'/>"
                    "</clipPath><rect width='9' height='9' clip-path='url(#c)'/></g><circle r='2'/>"));
    ASSERT_EQ(c.result, 1);
    EXPECT_EQ(Order(c, c.group(0)), "6 13 C C 6 E");
    EXPECT_EQ(Order(c), "17 8");
    const auto members = c.group(0);
    PathData clip(&c.doc, members[2]);
    // The rectangle became a polygon of its four corners; the figure closes on the last.
    const double expected[][2] = {{10, 0}, {14, 0}, {14, -4}, {10, -4}};
    ASSERT_EQ(int{clip.desc.count}, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(clip.desc.points[i].x, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(clip.desc.points[i].y, expected[i][1]) << i;
    }
    EXPECT_EQ(clip.types(), (std::vector<int>{6, 2, 2, 3}));
}

TEST(ClipPaths, APathChildIsStillTheClipObject) {
    Converted c(Svg("<clipPath id='c'><path d='M0 0 L5 5 L0 5 Z' fill='none'/></clipPath>"
                    "<circle r='1' clip-path='url(#c)'/>"));
    ASSERT_EQ(c.result, 1);
    const auto objects = c.objects();
    ASSERT_EQ(objects.size(), 4u);  // the path, its clip, the circle, the reset
    EXPECT_EQ(int{objects[1].flags}, VEC_OBJ_FLAG_CLIP_PATH);
    EXPECT_EQ(int{objects[2].userValue}, int{objects[0].slot});
}

TEST(ClipPaths, UnknownIdAnswersOne) {
    Converted c(Svg("<circle r='1' clip-path='url(#none)'/>"), nullptr, false);
    SvgConvertContext cx{};
    cx.document = &c.doc;
    cx.reader = c.context;
    EXPECT_EQ(SvgConvertClipPath(&cx, c.context, c.record(SVG_ELEMENT_CIRCLE)), 1);
    EXPECT_EQ(cx.clipCacheCount, 0);
}

TEST(ClipPaths, OutOfMemoryAnywhereLeaksNothing) {
    const std::string text = Svg(
        "<clipPath id='c'><rect width='10' height='10'/><circle r='5'/></clipPath>"
        "<g transform='scale(2)'><ellipse rx='3' ry='2' clip-path='url(#c)'/><rect width='1' height='1' "
        "clip-path='url(#c)'/></g>");
    { Converted warmUp(text); }
    std::set<int> seen;
    int result = 0;
    for (long n = 1; n <= 300; ++n) {
        Converted c(text, nullptr, false);
        ASSERT_EQ(c.readResult, 1);
        const long kernel = PlatformLiveAllocations(AllocSource::Kernel);
        PlatformTestFailAllocation(AllocSource::Kernel, n);
        result = c.Convert();
        PlatformTestFailAllocation(AllocSource::Kernel, 0);
        seen.insert(result);
        VecDocFree(&c.doc);
        EXPECT_EQ(VecDocInit(&c.doc), 1);
        EXPECT_EQ(PlatformLiveAllocations(AllocSource::Kernel), kernel) << n;
    }
    EXPECT_EQ(result, 1) << "the sweep never reached a whole conversion";
    // The id copy failing gives the clip's own code; the rest is out of memory.
    EXPECT_EQ(seen, (std::set<int>{FLT_ERR_NO_MEMORY, 1, 8}));
}

}  // namespace
