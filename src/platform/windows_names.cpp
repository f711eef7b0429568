// File names in Unicode on the NT family. The command line is read again in
// Unicode there and every name is kept as UTF-8, so that a name may hold any
// letter whatever the ANSI code page; the calls that name files turn it back
// into UTF-16 for the system's Unicode functions. The 95 family keeps the
// ANSI code page and its ANSI functions. The Unicode functions are looked up
// at run time, so that the program loads on every Windows from 95 on.
#include "windows_api.h"

#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#undef GetFileAttributesA
#undef DeleteFileA
#undef MoveFileA
#undef MoveFileExA
#undef CreateFileA
#undef GetModuleFileNameA

namespace {

bool g_unicodeNames = false;

// A function of a system library, or null where the system lacks it.
template <typename Function>
Function SystemFunction(const char* library, const char* name)
{
    HMODULE module = GetModuleHandleA(library);
    if (module == nullptr)
        module = LoadLibraryA(library);
    return module == nullptr ? nullptr
                             : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::wstring Wide(const char* utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length : 1, L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], length);
    wide.resize(wide.size() - 1);
    return wide;
}

std::string Utf8(const wchar_t* wide)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(length > 0 ? length : 1, '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], length, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);
    return utf8;
}

UINT g_consoleCodePage = 0;

void RestoreConsoleCodePage() { SetConsoleOutputCP(g_consoleCodePage); }

// A console shows the UTF-8 of the messages as the letters they are; its
// code page is given back as the program ends.
void ShowUtf8OnConsole()
{
    DWORD mode;
    if (!GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode))
        return;
    g_consoleCodePage = GetConsoleOutputCP();
    if (g_consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit(RestoreConsoleCodePage);
}

}  // namespace

void UseUnicodeCommandLine(int& argc, char**& argv)
{
    // The high bit of the version is set on the 95 family.
    if ((GetVersion() & 0x80000000u) != 0)
        return;
    const auto commandLine = SystemFunction<LPWSTR(WINAPI*)()>("kernel32.dll", "GetCommandLineW");
    const auto split = SystemFunction<LPWSTR*(WINAPI*)(LPCWSTR, int*)>("shell32.dll", "CommandLineToArgvW");
    int count = 0;
    LPWSTR* words = commandLine != nullptr && split != nullptr ? split(commandLine(), &count) : nullptr;
    if (words == nullptr)
        return;
    static std::vector<std::string> kept;
    static std::vector<char*> pointers;
    for (int i = 0; i < count; ++i)
        kept.push_back(Utf8(words[i]));
    LocalFree(words);
    for (auto& word : kept)
        pointers.push_back(&word[0]);
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
    g_unicodeNames = true;
    ShowUtf8OnConsole();
}

std::FILE* OpenNamedFile(const char* name, const char* mode)
{
    const auto open = SystemFunction<std::FILE*(__cdecl*)(const wchar_t*, const wchar_t*)>("msvcrt.dll", "_wfopen");
    if (!g_unicodeNames || open == nullptr)
        return std::fopen(name, mode);
    return open(Wide(name).c_str(), Wide(mode).c_str());
}

DWORD NamedGetFileAttributes(LPCSTR name)
{
    const auto attributes = SystemFunction<DWORD(WINAPI*)(LPCWSTR)>("kernel32.dll", "GetFileAttributesW");
    return g_unicodeNames && attributes != nullptr ? attributes(Wide(name).c_str()) : GetFileAttributesA(name);
}

BOOL NamedDeleteFile(LPCSTR name)
{
    const auto remove = SystemFunction<BOOL(WINAPI*)(LPCWSTR)>("kernel32.dll", "DeleteFileW");
    return g_unicodeNames && remove != nullptr ? remove(Wide(name).c_str()) : DeleteFileA(name);
}

BOOL NamedMoveFile(LPCSTR from, LPCSTR to)
{
    const auto move = SystemFunction<BOOL(WINAPI*)(LPCWSTR, LPCWSTR)>("kernel32.dll", "MoveFileW");
    return g_unicodeNames && move != nullptr ? move(Wide(from).c_str(), Wide(to).c_str()) : MoveFileA(from, to);
}

BOOL NamedMoveFileEx(LPCSTR from, LPCSTR to, DWORD flags)
{
    const auto move = SystemFunction<BOOL(WINAPI*)(LPCWSTR, LPCWSTR, DWORD)>("kernel32.dll", "MoveFileExW");
    return g_unicodeNames && move != nullptr ? move(Wide(from).c_str(), Wide(to).c_str(), flags)
                                             : MoveFileExA(from, to, flags);
}

HANDLE NamedCreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
                       DWORD flags, HANDLE templateFile)
{
    const auto create = SystemFunction<HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                                                       HANDLE)>("kernel32.dll", "CreateFileW");
    if (!g_unicodeNames || create == nullptr)
        return CreateFileA(name, access, share, security, creation, flags, templateFile);
    return create(Wide(name).c_str(), access, share, security, creation, flags, templateFile);
}

// The name in UTF-8, cut to the size as GetModuleFileNameA cuts it.
DWORD NamedGetModuleFileName(HMODULE module, LPSTR name, DWORD size)
{
    const auto path = SystemFunction<DWORD(WINAPI*)(HMODULE, LPWSTR, DWORD)>("kernel32.dll", "GetModuleFileNameW");
    if (!g_unicodeNames || path == nullptr || size == 0)
        return GetModuleFileNameA(module, name, size);
    wchar_t wide[MAX_PATH + 1];
    const DWORD length = path(module, wide, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return 0;
    wide[length] = L'\0';
    const std::string utf8 = Utf8(wide);
    std::strncpy(name, utf8.c_str(), size);
    name[size - 1] = '\0';
    return static_cast<DWORD>(utf8.size() < size ? utf8.size() : size);
}

bool NamedTemporaryFile(const std::string& folder, const char* prefix, std::string& made)
{
    const auto temporary = SystemFunction<UINT(WINAPI*)(LPCWSTR, LPCWSTR, UINT, LPWSTR)>("kernel32.dll",
                                                                                          "GetTempFileNameW");
    if (!g_unicodeNames || temporary == nullptr) {
        char name[MAX_PATH + 1];
        if (GetTempFileNameA(folder.c_str(), prefix, 0, name) == 0)
            return false;
        made = name;
        return true;
    }
    wchar_t name[MAX_PATH + 1];
    if (temporary(Wide(folder.c_str()).c_str(), Wide(prefix).c_str(), 0, name) == 0)
        return false;
    made = Utf8(name);
    return true;
}
