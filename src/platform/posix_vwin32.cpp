#include "posix_vwin32.h"

#include "posix_errors.h"

#include <set>

namespace {

Vwin32StandIn* g_vwin32StandIn = nullptr;
// Each handle that Create returned other than INVALID_HANDLE_VALUE, until CloseVwin32 erases it.
std::set<HANDLE> g_vwin32Handles;

}  // namespace

void InstallVwin32StandIn(Vwin32StandIn* standIn)
{
    g_vwin32StandIn = standIn;
    g_vwin32Handles.clear();
}

HANDLE CreateVwin32(DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flags,
                    HANDLE templateFile)
{
    if (g_vwin32StandIn == nullptr)
        return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    HANDLE handle = g_vwin32StandIn->Create(access, shareMode, security, creation, flags, templateFile);
    if (handle != INVALID_HANDLE_VALUE)
        g_vwin32Handles.insert(handle);
    return handle;
}

bool IsVwin32Handle(HANDLE handle) { return g_vwin32Handles.count(handle) != 0; }

BOOL ControlVwin32(HANDLE handle, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                   LPDWORD returned, LPOVERLAPPED overlapped)
{
    return g_vwin32StandIn->Control(handle, code, in, inSize, out, outSize, returned, overlapped);
}

BOOL CloseVwin32(HANDLE handle)
{
    g_vwin32Handles.erase(handle);
    return g_vwin32StandIn->Close(handle);
}
