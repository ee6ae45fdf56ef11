// Hooks for tests of the GDI layer: a call journal per DC, test windows with
// their own 24-bit surface, the screen's resolution and a live-object count.
#pragma once
#include <string>
#include <vector>

#include "platform/win_types.h"

// The platform library is built with hidden symbols; what this header
// declares is its interface.
#pragma GCC visibility push(default)

// Starts recording the calls made on the DC ("LineTo(3,4)", one a line).
void GdiJournalStart(HDC dc);
// The calls recorded since the start or the last take; recording goes on.
std::vector<std::string> GdiJournalTake(HDC dc);
// Records every GDI call made on this thread, object calls included
// ("ExtCreatePen(...)", "DeleteObject(h)"), until the take that stops it.
void GdiThreadJournalStart();
std::vector<std::string> GdiThreadJournalTake(bool stop = true);
// A window whose DC draws into a white width x height surface; 0 on failure.
HWND GdiTestCreateWindow(int width, int height);
void GdiTestDestroyWindow(HWND window);
void GdiTestSetScreenDpi(int x, int y);
// Objects and DCs in the table that are not stock objects.
long GdiLiveObjects();

#pragma GCC visibility pop
