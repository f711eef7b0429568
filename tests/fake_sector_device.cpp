/*
 * Serves a byte buffer as the disk: each call first logs itself in calls, then checks the test's
 * chosen faults in a fixed order, and either fails through Fail, leaving a last-error value, or
 * copies 512-byte sectors at offset sector × 512. State carries across calls in the sticky gone
 * flag and in the failingReads countdowns, and Open replaces the kept open-failure reason on every
 * call.
 */
#include "fake_sector_device.h"

#include "../src/platform/posix_errors.h"
#include "../src/sector/disk_numbering.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Sets the last-error value and returns FALSE, so each failing path is a single return.
BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

}  // namespace

bool FakeSectorDevice::Gone(DWORD first, DWORD count)
{
    // The flag is sticky: with goneAt 100, a call of 99+2 sets it and one of 98+2 does not.
    gone_ = gone_ || first + count > goneAt;
    return gone_;
}

bool FakeSectorDevice::ReadFails(DWORD sector)
{
    if (unreadable.count(sector) != 0)
        return true;
    const auto failing = failingReads.find(sector);
    // The post-decrement spends one failure per read: with a count of 2, the first two reads fail
    // and the third succeeds.
    return failing != failingReads.end() && failing->second-- > 0;
}

HANDLE FakeSectorDevice::Open(int drive, DWORD access)
{
    openedDrive = drive;
    openedAccess = access;
    calls.push_back("Open");
    // Clears any reason kept by an earlier Open.
    KeepOpenFailure("");
    // Checked before failOpen, so it wins when both are set.
    if (readOnly && (access & GENERIC_WRITE) != 0) {
        KeepOpenFailure(kReadOnlyReason);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // With failReopen only the first open succeeds, because opens counts successful opens alone.
    if (!failOpen && !(failReopen && opens > 0)) {
        ++opens;
        return handle();
    }
    KeepOpenFailure(kOpenFailureReason);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

// Close with a null handle does nothing, as on every device.
BOOL FakeSectorDevice::Close(HANDLE closed)
{
    if (closed == nullptr)
        return TRUE;
    ++closes;
    calls.push_back(closed == handle() ? "Close" : "Close of a stranger");
    if (onClose)
        onClose();
    // failFlush fails without setting a last-error value.
    return failFlush ? FALSE : TRUE;
}

BOOL FakeSectorDevice::WriteSector(HANDLE used, int drive, DWORD sector, const BYTE* buffer)
{
    calls.push_back("Write " + std::to_string(sector));
    transferDrives.insert(drive);
    // The checks run in this order: a gone disk, then write protection, then a wrong handle, an
    // unwritable sector or one past the end.
    if (Gone(sector, 1))
        return Fail(goneError);
    if (writeProtected)
        return Fail(writeRefusal);
    if (used != handle() || unwritable.count(sector) != 0 || (sector + 1) * 512 > disk.size())
        return Fail(ERROR_SECTOR_NOT_FOUND);
    // A sector in both sets keeps its old bytes with bit 0 of byte 100 flipped; for sector 3 that
    // is disk[1636].
    if (droppedWrites.count(sector) == 0)
        std::memcpy(disk.data() + sector * 512, buffer, 512);
    if (corruptedWrites.count(sector) != 0)
        disk[sector * 512 + 100] ^= 0x01;
    return TRUE;
}

// A track call fails whole when any of its sectors fails, as a drive's
// command does; a write has written the sectors before that one.
BOOL FakeSectorDevice::WriteSectors(HANDLE used, int drive, DWORD first, DWORD count, const BYTE* buffer)
{
    calls.push_back("Write " + std::to_string(first) + "+" + std::to_string(count));
    transferDrives.insert(drive);
    // Checked before Gone, so a refused track call never marks the disk gone.
    if (failTrackCalls && count > 1)
        return Fail(ERROR_SECTOR_NOT_FOUND);
    if (Gone(first, count))
        return Fail(goneError);
    if (writeProtected)
        return Fail(writeRefusal);
    for (DWORD i = 0; i < count; ++i) {
        const DWORD sector = first + i;
        if (used != handle() || unwritable.count(sector) != 0 || (sector + 1) * 512 > disk.size())
            return Fail(ERROR_SECTOR_NOT_FOUND);
        if (droppedWrites.count(sector) == 0)
            std::memcpy(disk.data() + sector * 512, buffer + i * 512, 512);
        if (corruptedWrites.count(sector) != 0)
            disk[sector * 512 + 100] ^= 0x01;
    }
    return TRUE;
}

BOOL FakeSectorDevice::ReadSectors(HANDLE used, int drive, DWORD first, DWORD count, BYTE* buffer)
{
    calls.push_back("Read " + std::to_string(first) + "+" + std::to_string(count));
    transferDrives.insert(drive);
    if (failTrackCalls && count > 1) {
        std::memset(buffer, 0xEE, count * 512);
        return Fail(ERROR_CRC);
    }
    if (Gone(first, count))
        return Fail(goneError);
    for (DWORD i = 0; i < count; ++i) {
        const DWORD sector = first + i;
        // This sector's part of the buffer is left untouched, and the call still succeeds.
        if (silentPastEnd && (sector + 1) * 512 > disk.size())
            continue;
        // A track call spends one failingReads count for each failing sector it holds; on failure
        // the whole buffer, sectors already copied included, becomes 0xEE.
        if (used != handle() || ReadFails(sector) || (sector + 1) * 512 > disk.size()) {
            std::memset(buffer, 0xEE, count * 512);
            return Fail(readError);
        }
        std::memcpy(buffer + i * 512, disk.data() + sector * 512, 512);
    }
    return TRUE;
}

// The disk in memory is numbered as the type, as an image of its size is.
void FakeSectorDevice::SetMediaGeometry(HANDLE, int, DWORD heads, DWORD sectorsPerTrack)
{
    g_mediaNumbering = {heads, sectorsPerTrack};
    calls.push_back("Geometry " + std::to_string(heads) + "x" + std::to_string(sectorsPerTrack));
}

// The default 1440-sector disk gives 737280 / 512 = 1440.
DWORD FakeSectorDevice::DiskSectors(HANDLE, int) { return sizeKnown ? static_cast<DWORD>(disk.size() / 512) : 0; }

BOOL FakeSectorDevice::DiskPresent(HANDLE, int)
{
    calls.push_back("Present");
    return gone_ ? Fail(goneError) : TRUE;
}

DiskPresence FakeSectorDevice::DiskInDrive(int)
{
    // The question is counted even when no answers are given, so diskQuestions tells how often the
    // drive was asked.
    const size_t asked = static_cast<size_t>(diskQuestions++);
    if (presences.empty())
        return DiskPresence::Untold;
    if (asked >= presences.size())
        throw std::runtime_error("the drive was asked once more than the test answers");
    return presences[asked];
}

// A format fills the track side with E5h where a disk of the format has it;
// its first track side makes the disk in memory that format's size.
BOOL FakeSectorDevice::FormatTrack(HANDLE used, int drive, DWORD cylinder, DWORD head, const DiskFormat& format)
{
    char call[64];
    std::snprintf(call, sizeof call, "Format %u/%u %ux%u %02X %u", cylinder, head, format.heads,
                  format.sectorsPerTrack, format.mediaDescriptor, format.sectorsPerFat);
    calls.push_back(call);
    transferDrives.insert(drive);
    if (writeProtected)
        return Fail(writeRefusal);
    // The index ignores format.heads: cylinder 5, head 1 is 11.
    if (used != handle() || unformattable.count(cylinder * 2 + head) != 0)
        return Fail(formatError);
    const size_t trackBytes = format.sectorsPerTrack * 512;
    if (cylinder == 0 && head == 0)
        disk.resize(kTracks * format.heads * trackBytes);
    // With 2 heads of 9 sectors, trackBytes is 4608, and cylinder 79, head 1 starts at 159 × 4608
    // = 732672.
    std::memset(disk.data() + (cylinder * format.heads + head) * trackBytes, 0xE5, trackBytes);
    return TRUE;
}

// A failed read leaves bytes of its own in the buffer, as a real drive may.
BOOL FakeSectorDevice::ReadSector(HANDLE used, int drive, DWORD sector, BYTE* buffer)
{
    calls.push_back("Read " + std::to_string(sector));
    transferDrives.insert(drive);
    if (Gone(sector, 1))
        return Fail(goneError);
    // Returns TRUE with the buffer untouched.
    if (silentPastEnd && (sector + 1) * 512 > disk.size())
        return TRUE;
    if (used != handle() || ReadFails(sector) || (sector + 1) * 512 > disk.size()) {
        std::memset(buffer, 0xEE, 512);
        return Fail(readError);
    }
    std::memcpy(buffer, disk.data() + sector * 512, 512);
    return TRUE;
}
