// Every operation that changes the document raises one before and one after
// event around its work: at the depth it was called from, with its code and
// its flags (the 0x100 mark for the codes that carry it), and a veto in the
// before event is returned unchanged with nothing after it.
#include <functional>
#include <tuple>
#include <vector>

#include "vector/containers.h"
#include "vector/document.h"
#include "vector/explode.h"
#include "vector/objects.h"
#include "vector/transform.h"
#include "vector/vector_fixture.h"
#include "vector/view.h"

namespace {

using Seen = std::tuple<int, int, int, int>;  // code, phase, depth, flags

// The value is neither 0 nor 1, so a result of 7 is the callback's answer passed on unchanged, not
// a plain success or a refusal turned into 0.
constexpr int kVeto = 7;

struct Log {
    std::vector<Seen> seen;
    int veto = 0;
};

int LogEvent(VectorDocument*, int depth, VecEvent* e, void* user) {
    auto* log = static_cast<Log*>(user);
    log->seen.emplace_back(e->code, e->phase, depth, e->flags);
    return (e->phase == 0 && e->code == log->veto) ? kVeto : 1;
}

class Events : public VectorDoc {
protected:
    void SetUp() override {
        // The base fixture has to come first, as it prepares the document that the objects below
        // go into.
        VectorDoc::SetUp();
        auto rect = RectDesc(0, 0, 10, 10);
        ASSERT_EQ(VecObjectAdd(&doc, nullptr, VEC_OBJ_RECTANGLE, &rect, &object), 1);
        VecGroupDesc g{};
        g.size = sizeof g;
        std::strcpy(g.name, "g");
        ASSERT_EQ(VecGroupAdd(&doc, &g, &group, 0), 1);
        VecLayerDesc l{};
        l.size = sizeof l;
        std::strcpy(l.name, "spare");
        l.visible = 1;
        ASSERT_EQ(VecLayerAdd(&doc, &l, &spare, 0), 1);
        // The hook goes in last, so the log does not see the objects made above; log is a member
        // and outlives TearDown.
        doc.eventCallback = LogEvent;
        doc.eventUser = &log;
    }

    Log log;
    VecObjectHeader object{};
    VecContainerHandle group{};
    VecContainerHandle spare{};
};

struct Operation {
    const char* name;
    int code;
    int flags;  // as the events carry them
    // Called twice, first vetoed and then let through, so the second call relies on the vetoed one
    // having changed nothing.
    std::function<int()> run;
};

// As a scale, a factor of 1 leaves the sizes alone, so the operations after it find the same
// shapes.
const VecVertex kOne{1, 1, 1, 0};
const VecVertex kTen{10, 0, 0, 0};

TEST_F(Events, EveryOperationOpensAndClosesItsOwnEvents) {
    VectorDocument* d = &doc;
    // The order matters, as all run on one document: the object, the group and the spare layer
    // must live until the last entry that uses them. So the deletions stand near the end, and free
    // comes last of all.
    const Operation operations[] = {
        {"pan", VEC_EVENT_PAN, 0,
         [d] {
             const int32_t pan[2] = {1, 2};
             return VecDocSetPan(d, pan);
         }},
        {"camera", VEC_EVENT_CAMERA, 0x100, [d] { return VecDocSetCamera(d, nullptr); }},
        {"origin", VEC_EVENT_ORIGIN, 0x100, [d] { return VecDocSetOrigin(d, nullptr); }},
        {"translate", VEC_EVENT_TRANSLATE, 0x100, [this, d] { return VecTranslate(d, &kTen, &object, 0); }},
        {"rotate", VEC_EVENT_ROTATE, 0x100, [d] { return VecRotate(d, &kTen, nullptr, nullptr, 0); }},
        {"scale", VEC_EVENT_SCALE, 0x100, [d] { return VecScale(d, &kOne, nullptr, nullptr, 0); }},
        {"extent", VEC_EVENT_EXTENT, 0x100, [d] { return VecDocSetExtent(d, nullptr, nullptr); }},
        {"layer add", VEC_EVENT_LAYER_ADD, VEC_NAME_AUTO_NUMBER | 0x100,
         [d] {
             // The name is taken, so the automatic numbering is put to work. The descriptor is
             // built anew on each run because the call writes the chosen name into it.
             VecLayerDesc l{};
             l.size = sizeof l;
             std::strcpy(l.name, "spare");
             return VecLayerAdd(d, &l, nullptr, VEC_NAME_AUTO_NUMBER);
         }},
        {"layer activate", VEC_EVENT_LAYER_ACTIVATE, 0, [this, d] { return VecLayerSetActive(d, &layer); }},
        {"layer empty", VEC_EVENT_LAYER_EMPTY, 0x100, [this, d] { return VecLayerEmpty(d, &spare); }},
        {"group add", VEC_EVENT_GROUP_ADD, VEC_NAME_AUTO_NUMBER,
         [d] {
             VecGroupDesc g{};
             g.size = sizeof g;
             std::strcpy(g.name, "g");
             return VecGroupAdd(d, &g, nullptr, VEC_NAME_AUTO_NUMBER);
         }},
        {"group add object", VEC_EVENT_GROUP_ADD_OBJECT, 0,
         [this, d] {
             // This gives the group a member for the group empty entry that follows.
             auto line = LineDesc(0, 0, 1, 1);
             return VecGroupAddObject(d, &group, VEC_OBJ_LINE, &line, nullptr);
         }},
        {"group empty", VEC_EVENT_GROUP_EMPTY, 0, [this, d] { return VecGroupEmpty(d, &group); }},
        {"group delete clones", VEC_EVENT_GROUP_DELETE_CLONES, 0,
         [this, d] { return VecGroupDeleteClones(d, &group, 0); }},
        {"object add", VEC_EVENT_OBJECT_ADD, 0x100,
         [d] {
             auto line = LineDesc(0, 0, 1, 1);
             return VecObjectAdd(d, nullptr, VEC_OBJ_LINE, &line, nullptr);
         }},
        {"object set", VEC_EVENT_OBJECT_SET, VEC_OBJ_RECTANGLE | 0x100,
         [this, d] {
             // The event's flags hold the object type beside the mark, so the expected value above
             // combines the two.
             auto rect = RectDesc(1, 1, 5, 5);
             return VecObjectSetData(d, &object, VEC_OBJ_RECTANGLE, &rect);
         }},
        {"object attrs", VEC_EVENT_OBJECT_ATTRS, 0x100,
         [this, d] {
             VecPen pen = SolidPen(0xFF);
             return VecObjectSetAttrs(d, &object, nullptr, &pen, nullptr, nullptr, 0);
         }},
        // The rectangle goes once this operation ends, its lines in its place.
        {"object explode", VEC_EVENT_OBJECT_EXPLODE, 0x100, [this, d] { return VecObjectExplode(d, &object, 0); }},
        {"object delete", VEC_EVENT_OBJECT_DELETE, 0x100, [d] { return VecObjectDelete(d, nullptr, 0); }},
        {"layer delete", VEC_EVENT_LAYER_DELETE, 0x100, [this, d] { return VecLayerDelete(d, &spare); }},
        {"group delete", VEC_EVENT_GROUP_DELETE, 0, [this, d] { return VecGroupDelete(d, &group); }},
        {"free", VEC_EVENT_FREE, 0x100, [d] { return VecDocFree(d); }},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        log.seen.clear();
        // The veto is the operation's own code, so it must stop at the first event; a single
        // logged entry shows that no after event and no nested event followed.
        log.veto = op.code;
        EXPECT_EQ(op.run(), kVeto);
        EXPECT_EQ(log.seen, (std::vector<Seen>{{op.code, 0, 0, op.flags}}));
        // A veto must also undo the depth, or the second run would report its events at 1 instead
        // of 0.
        EXPECT_EQ(+(doc.eventDepth), 0);

        log.seen.clear();
        log.veto = 0;
        EXPECT_EQ(op.run(), 1);
        // Front and back need a log that is not empty, and two entries make them different events.
        ASSERT_GE(log.seen.size(), 2u);
        EXPECT_EQ(log.seen.front(), Seen(op.code, 0, 0, op.flags));
        // The outer after event comes last, so whatever an operation nests lies between the two.
        EXPECT_EQ(log.seen.back(), Seen(op.code, 1, 0, op.flags));
        // Operations nested in this one raise theirs deeper down.
        for (size_t i = 1; i + 1 < log.seen.size(); ++i) EXPECT_GE(std::get<2>(log.seen[i]), 1) << i;
        EXPECT_EQ(+(doc.eventDepth), 0);
    }
}

}  // namespace
