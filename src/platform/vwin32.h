// The VWIN32 system device of the Windows 95/98/Me family. Its definitions
// come with the driver kit, not with <windows.h>, so we carry them here.
#pragma once

#include <cstdint>

// Register block that VWIN32 loads before it runs a DOS service and stores
// after it; the field order is the device's. Every field is 32 bits wide, as
// on the 32-bit Windows that has this device.
struct DIOC_REGISTERS {
    uint32_t reg_EBX;
    uint32_t reg_EDX;
    uint32_t reg_ECX;
    uint32_t reg_EAX;
    uint32_t reg_EDI;
    uint32_t reg_ESI;
    uint32_t reg_Flags;
};
static_assert(sizeof(DIOC_REGISTERS) == 28, "VWIN32 expects a 28-byte register block");

// What INT 21h function 440Dh minor 60h (get device parameters) fills in:
// the drive's kind and the BIOS parameter block of its disk.
#pragma pack(push, 1)
struct DEVICEPARAMS {
    uint8_t dpSpecFunc;
    uint8_t dpDevType;
    uint16_t dpDevAttr;
    uint16_t dpCylinders;
    uint8_t dpMediaType;
    uint16_t dpBytesPerSec;
    uint8_t dpSecPerClust;
    uint16_t dpResSectors;
    uint8_t dpFATs;
    uint16_t dpRootDirEnts;
    uint16_t dpSectors;
    uint8_t dpMedia;
    uint16_t dpFATsecs;
    uint16_t dpSecPerTrack;
    uint16_t dpHeads;
    uint32_t dpHiddenSecs;
    uint32_t dpHugeSectors;
    uint8_t dpReserved[6];
};

// What minor 40h (set device parameters) takes for a format: the
// parameters, then the track layout, each sector's number and size.
struct TRACKLAYOUTENTRY {
    uint16_t tklSectorNum;
    uint16_t tklSectorSize;
};

struct FORMATDEVICEPARAMS {
    DEVICEPARAMS params;
    uint16_t tklSectors;
    TRACKLAYOUTENTRY tklSector[9];
};

// What minor 42h (format and verify track) takes.
struct FVBLOCK {
    uint8_t fvSpecFunc;
    uint16_t fvHead;
    uint16_t fvCylinder;
    uint16_t fvTracks;
};
#pragma pack(pop)
static_assert(sizeof(DEVICEPARAMS) == 38, "DOS fills 38 bytes of device parameters");
static_assert(sizeof(FORMATDEVICEPARAMS) == 38 + 2 + 9 * 4, "a track layout follows the parameters");
static_assert(sizeof(FVBLOCK) == 7, "DOS reads 7 bytes of a format block");

constexpr uint32_t VWIN32_DIOC_DOS_IOCTL = 1;  // INT 21h function 4400h to 4411h
constexpr uint32_t VWIN32_DIOC_DOS_INT25 = 2;  // absolute disk read
constexpr uint32_t VWIN32_DIOC_DOS_INT26 = 3;  // absolute disk write
constexpr uint32_t VWIN32_DIOC_DOS_INT13 = 4;  // the BIOS's disk services
