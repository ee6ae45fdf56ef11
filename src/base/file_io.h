// Redirected file I/O: every file the filter reads or writes goes through the
// calling thread's callbacks. Each call passes the callback's user value and
// hands the answer back; a missing callback answers failure.
#pragma once

int FltFileOpen(const char* name, int flags, int mode);
int FltFileRead(int handle, void* buffer, unsigned count);
int FltFileWrite(int handle, const void* buffer, unsigned count);
int FltFileSeek(int handle, long offset, int origin);
void FltFileClose(int handle);
