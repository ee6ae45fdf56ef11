// The @font-face rules of style elements: fonts embedded as base64 data.
#pragma once

struct SvgReadContext;

struct SvgEmbeddedFont {
    char* family;
    char* base64Data;
};

// A style element's text: 1 when it holds no rule, else the font of the
// first @font-face rule that embeds data joins the read's fonts (rules that
// name a font by reference are passed over).
int CssParseFontFace(SvgReadContext* context, const char* text);
