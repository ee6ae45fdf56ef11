// Format sniffing: accepts or refuses a stream before any parsing.
#pragma once

// 1 when the stream looks like SVG, else -9: its first markup, after a
// byte-order mark, blanks and comments within the first 4 KiB, is an XML
// declaration, an svg DOCTYPE or an svg tag. Leaves the stream positioned
// for the reader: past the byte-order mark, or past three bytes before
// "<?xml".
int FltSniffFormat(int handle);
