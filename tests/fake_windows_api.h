// A Windows API that records every call the volume device makes and fails
// the ones a test chooses, so that the device's own sequence shows.
#pragma once

#include "../src/platform/windows_api.h"

#include <cstdint>
#include <string>
#include <vector>

struct FakeWindowsApi {
    std::vector<std::string> calls;
    DWORD createError = 0;     // nonzero: CreateFileA fails with it
    DWORD lockError = 0;       // nonzero: FSCTL_LOCK_VOLUME fails with it
    bool controlsFail = false; // every other DeviceIoControl fails
    bool closeFails = false;
    bool flushFails = false;
    DWORD bytesMoved = 512;    // what ReadFile and WriteFile report
    // What the system tells of the disk; a negative size: the call fails.
    MEDIA_TYPE media = F3_720_512;
    bool geometryKnown = true;
    DWORD geometryError = ERROR_NOT_SUPPORTED;  // when the geometry is not known
    int64_t lengthInfo = -1;
    int64_t fileSize = -1;
    std::string keptReason;
    bool console = false;  // GetConsoleMode tells a console
    // What IOCTL_DISK_GET_MEDIA_TYPES lists; null: the call fails.
    const std::vector<MEDIA_TYPE>* mediaTypes = nullptr;
    std::vector<FORMAT_PARAMETERS> formats;  // each IOCTL_DISK_FORMAT_TRACKS
    DWORD formatError = 0;                   // nonzero: the format fails with it
    DWORD checkVerifyError = 0;  // nonzero: the check-verify controls fail with it
    // The file calls move and remove real files, and fail as chosen.
    DWORD moveExError = 0;  // nonzero: MoveFileExA fails with it
    DWORD moveError = 0;    // nonzero: MoveFileA fails with it
    DWORD reserveError = 0; // nonzero: ReserveFileSpace fails with it
};

extern FakeWindowsApi g_fakeApi;
extern const HANDLE kFakeVolume;
extern const HANDLE kFakeStream;  // what StreamHandle gives every stream
