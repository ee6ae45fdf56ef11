// A document read through the reader and converted into a vector document,
// with the objects of its layers and groups at hand.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/context.h"
#include "convert/convert.h"
#include "filter/kivosvg.h"
#include "support/stream_fake.h"
#include "svg/dispatch/read_document.h"
#include "svg/structured.h"
#include "vector/doc_init.h"
#include "vector/document.h"
#include "vector/store.h"

struct Converted {
    MemoryStream stream;
    SvgReadContext* context = nullptr;
    VectorDocument doc{};
    int readResult = 0;
    int result = 0;

    explicit Converted(std::string text, FltInfoRequest* info = nullptr, bool convert = true) {
        stream.bytes = std::move(text);
        stream.Adopt();
        context = NewReadContext();
        readResult = SvgReadDocument(context, 1);
        EXPECT_EQ(VecDocInit(&doc), 1);
        if (convert && readResult == 1) Convert(info);
    }
    ~Converted() {
        VecDocFree(&doc);
        SvgFreeReadContext(context);
    }
    Converted(const Converted&) = delete;
    Converted& operator=(const Converted&) = delete;

    int Convert(FltInfoRequest* info = nullptr) { return result = SvgConvertDocument(&doc, context, info, nullptr); }

    // Every object of every layer, in layer and slot order.
    std::vector<VecObjectHeader> objects() {
        std::vector<VecObjectHeader> all;
        VecDocEnumObjects(&doc, Collect, &all, 0);
        return all;
    }
    std::vector<VecObjectHeader> group(int index) {
        std::vector<VecObjectHeader> all;
        const VecContainerHandle handle{sizeof(VecContainerHandle), index};
        VecGroupEnumObjects(&doc, &handle, Collect, &all, 0);
        return all;
    }
    int groupCount() {
        int n = 0;
        for (int g = 0; g < doc.groups.used; ++g) n += VecGroupAt(&doc, g) != nullptr;
        return n;
    }
    // The fixed fields of an object's description; its arrays are released.
    template <class Desc>
    Desc data(const VecObjectHeader& header) {
        Desc desc{};
        EXPECT_EQ(VecObjectGetData(&doc, &header, header.type, &desc), 1);
        VecObjectFreeData(header.type, &desc);
        return desc;
    }
    // The first record of a type; after the conversion, drawn shapes have
    // no records left.
    int record(int type) const {
        for (int i = 0; i < context->recordCount; ++i)
            if (const SvgElementRecord* r = SvgRecordAt(context, i); r && r->type == type) return i;
        ADD_FAILURE() << "no record of type " << type;
        return -1;
    }
    // Names a record the reader does not register yet (gradients).
    void RegisterId(int index, const char* id) {
        const int saved = context->recordCount;
        context->recordCount = index;
        EXPECT_EQ(SvgRegisterId(context, id), 1);
        context->recordCount = saved;
    }

  private:
    static int Collect(VectorDocument*, VecObjectHeader* header, void* user) {
        static_cast<std::vector<VecObjectHeader>*>(user)->push_back(*header);
        return 1;
    }
};

// A path's points and type bytes, released on scope exit.
struct PathData {
    VecPathDesc desc{};
    PathData(VectorDocument* doc, const VecObjectHeader& header) {
        EXPECT_EQ(VecObjectGetData(doc, &header, VEC_OBJ_PATH, &desc), 1);
    }
    ~PathData() { VecObjectFreeData(VEC_OBJ_PATH, &desc); }
    std::vector<int> types() const { return std::vector<int>(desc.types, desc.types + desc.count); }
};

inline std::string Svg(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">" + body +
           "</svg>";
}
