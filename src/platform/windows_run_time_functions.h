// Functions of the system's DLLs looked up at run time rather than imported,
// so that the program still loads on a Windows 95 that lacks them.
#pragma once

#include "windows_api.h"

// Sets function to the library's function of that name; false when the
// library has none.
template <typename Function>
bool FindFunction(HMODULE library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return function != nullptr;
}
