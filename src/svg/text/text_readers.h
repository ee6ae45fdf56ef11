// Readers of text, tspan, tref and altGlyph, and the release of their areas.
#pragma once
#include "svg/read_context.h"
#include "svg/text/text_areas.h"

class XmlElement;

int SvgReadText(SvgReadContext* context, XmlElement* element);
int SvgReadTSpan(SvgReadContext* context, XmlElement* element);
int SvgReadTRef(SvgReadContext* context, XmlElement* element);
int SvgReadAltGlyph(SvgReadContext* context, XmlElement* element);

void SvgReleaseText(SvgElementRecord* record);
void SvgReleaseTSpan(SvgElementRecord* record);
void SvgReleaseTRef(SvgElementRecord* record);
void SvgReleaseAltGlyph(SvgElementRecord* record);
