// A SectorDevice over a disk in memory that fails the operations a test
// chooses, counts Open and Close, and logs every call in order. Its failures
// leave last-error values as a system's would.
#pragma once

#include "../src/sector/sector_device.h"
#include "test_files.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class FakeSectorDevice : public SectorDevice {
public:
    explicit FakeSectorDevice(uint32_t sectors = 1440) : disk(DiskPattern(sectors)) {}

    HANDLE Open(int drive, DWORD access) override;
    BOOL Close(HANDLE handle) override;
    BOOL WriteSector(HANDLE handle, int drive, DWORD sector, const BYTE* buffer) override;
    BOOL ReadSector(HANDLE handle, int drive, DWORD sector, BYTE* buffer) override;
    BOOL WriteSectors(HANDLE handle, int drive, DWORD first, DWORD count, const BYTE* buffer) override;
    BOOL ReadSectors(HANDLE handle, int drive, DWORD first, DWORD count, BYTE* buffer) override;
    void SetMediaGeometry(HANDLE handle, int drive, DWORD heads, DWORD sectorsPerTrack) override;
    DWORD DiskSectors(HANDLE handle, int drive) override;
    BOOL DiskPresent(HANDLE handle, int drive) override;
    BOOL FormatTrack(HANDLE handle, int drive, DWORD cylinder, DWORD head, const DiskFormat& format) override;
    DiskPresence DiskInDrive(int drive) override;

    Bytes disk;
    bool failOpen = false;
    bool readOnly = false;        // an Open for writing fails with ERROR_ACCESS_DENIED
    bool failReopen = false;      // every Open after the first fails
    bool writeProtected = false;  // every write fails with writeRefusal
    DWORD writeRefusal = ERROR_WRITE_PROTECT;
    bool silentPastEnd = false;   // a read past the end succeeds and fills nothing
    bool sizeKnown = true;        // DiskSectors tells the size of the disk in memory
    bool failFlush = false;       // Close reports that what was written is not out
    // Every call of more than one sector fails, as one that moves a short
    // count does, whatever the sectors it names.
    bool failTrackCalls = false;
    // Track sides (cylinder × 2 + head) whose format fails with formatError.
    std::set<DWORD> unformattable;
    DWORD formatError = ERROR_CRC;
    std::set<DWORD> unreadable;
    // What a sector that does not read leaves as last-error value: Wine's
    // NT family turns a bad sector's EIO into ERROR_NOT_READY.
    DWORD readError = ERROR_CRC;
    // Sectors whose first reads fail, that many of them (a track call that
    // holds one counts), as a worn disk's do that a retry reads.
    std::map<DWORD, int> failingReads;
    // The disk goes away as a transfer reaches this sector: from then on
    // every transfer fails with goneError, and DiskPresent says so.
    DWORD goneAt = UINT32_MAX;
    DWORD goneError = ERROR_NOT_READY;
    std::set<DWORD> unwritable;
    // Writes of these sectors report success, and the disk keeps nothing of
    // them, or keeps them with one bit changed.
    std::set<DWORD> droppedWrites;
    std::set<DWORD> corruptedWrites;
    std::function<void()> onClose;  // runs inside Close, while the command waits
    // What DiskInDrive answers, each in turn; none: Untold. Asked once more,
    // it throws, so that a wait that does not end fails a test.
    std::vector<DiskPresence> presences;
    int diskQuestions = 0;

    int opens = 0;  // that succeeded
    int closes = 0;
    int openedDrive = -1;
    DWORD openedAccess = 0;
    std::set<int> transferDrives;
    // "Open", "Close", "Read 5", "Write 0", "Read 9+9", "Present", "Format 79/1 2x9 F9 3"
    std::vector<std::string> calls;

    HANDLE handle() const { return reinterpret_cast<HANDLE>(0x5EC7); }

private:
    // Whether a transfer of these sectors finds the disk gone.
    bool Gone(DWORD first, DWORD count);
    // Whether this read of the sector fails, counting it.
    bool ReadFails(DWORD sector);
    bool gone_ = false;
};

// The reason that the test device leaves when it does not open, and what a
// command then prints.
constexpr char kOpenFailureReason[] = "Q: the test device does not open";
// The reason that the test device leaves when a read-only drive is opened
// for writing.
constexpr char kReadOnlyReason[] = "Q: the test device opens for reading alone";
constexpr char kOpenFailureLines[] = "Can't open Real disk.\nQ: the test device does not open\n";

// Installs a device as g_sectorDevice for the life of a test.
class InstalledDevice {
public:
    explicit InstalledDevice(SectorDevice& device) { g_sectorDevice = &device; g_diskHandle = nullptr; }
    ~InstalledDevice() { g_sectorDevice = nullptr; }
};
