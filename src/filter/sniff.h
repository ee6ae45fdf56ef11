// Format sniffing: accepts or refuses a stream before any parsing.
#pragma once

// 1 when the stream looks like SVG, else -9; leaves the stream positioned
// for the reader (past a three-byte mark before "<?xml").
int FltSniffFormat(int handle);
