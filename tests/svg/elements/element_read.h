// Reading helpers for the element reader tests: a whole document through the
// read path, or one element built in memory (for names XML cannot repeat).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime_heap.h"
#include "platform/test_hooks.h"
#include "platform/xml/xml_tree.h"
#include "support/stream_fake.h"
#include "svg/dispatch/read_document.h"
#include "svg/element_areas.h"

struct DocumentRead {
    MemoryStream stream;
    SvgReadContext* context = nullptr;
    int result = 0;

    explicit DocumentRead(std::string text) {
        stream.bytes = std::move(text);
        stream.Adopt();
        context = NewReadContext();
        result = SvgReadDocument(context, 1);
    }
    ~DocumentRead() { SvgFreeReadContext(context); }
    DocumentRead(const DocumentRead&) = delete;
    DocumentRead& operator=(const DocumentRead&) = delete;

    int count() const { return context->recordCount; }
    template <class Area>
    Area& at(int i) const {
        return *SvgAreaOf<Area>(&context->records[i]);
    }
    // The record of the first element of the type.
    template <class Area>
    Area& first(int type) const {
        for (int i = 0; i < context->recordCount; ++i)
            if (context->records[i].type == type) return at<Area>(i);
        static Area none{};
        ADD_FAILURE() << "no record of type " << type;
        return none;
    }
};

// One element under an svg root, read by its reader with no XML parser in
// between, so that exact repeats of a name can be given.
struct ElementRead {
    SvgReadContext* context = nullptr;
    int result = 0;

    // failRuntime: the n-th runtime allocation of the element's reader fails.
    ElementRead(const std::string& name, const std::vector<std::pair<std::string, std::string>>& attributes,
                double version = SVG_DEFAULT_VERSION, long failRuntime = 0) {
        context = NewReadContext(version);
        XmlElement root("svg");
        SvgNewRecord(context);
        context->records[0].parent = -1;
        SvgDispatchElement(context, &root);
        XmlElement element(name);
        for (const auto& [n, v] : attributes) {
            auto attribute = std::make_unique<XmlAttribute>();
            attribute->name = n;
            attribute->value = v;
            element.attributes.push_back(std::move(attribute));
        }
        SvgNewRecord(context);
        context->records[1].parent = 0;
        PlatformTestFailAllocation(AllocSource::Runtime, failRuntime);
        result = SvgDispatchElement(context, &element);
        PlatformTestFailAllocation(AllocSource::Runtime, 0);
    }
    ~ElementRead() { SvgFreeReadContext(context); }
    ElementRead(const ElementRead&) = delete;
    ElementRead& operator=(const ElementRead&) = delete;

    template <class Area>
    Area& area() const {
        return *SvgAreaOf<Area>(&context->records[1]);
    }
};
