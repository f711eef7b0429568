// The VWIN32 device, which Linux does not have: "\\.\vwin32" is not found,
// unless a test has installed a stand-in, which then gets the calls on the
// handles it gave out.
#pragma once

#include "posix_windows.h"

HANDLE CreateVwin32(DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flags,
                    HANDLE templateFile);
bool IsVwin32Handle(HANDLE handle);
BOOL ControlVwin32(HANDLE handle, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                   LPDWORD returned, LPOVERLAPPED overlapped);
BOOL CloseVwin32(HANDLE handle);
