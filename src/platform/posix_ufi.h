// The commands of USB floppy drives (UFI) that format a disk, as bytes:
// what SG_IO sends to the drive and what the drive answers.
#pragma once

#include "posix_windows.h"

#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kUfiCommandSize = 12;
// The most that READ FORMAT CAPACITIES answers: a header and 31 descriptors.
constexpr size_t kFormatCapacitiesSize = 4 + 31 * 8;

// FORMAT UNIT of one track side: the command and its parameter list, a
// defect list header that names the side and one format descriptor, of
// that many 512-byte blocks on the whole disk.
struct UfiFormatUnit {
    BYTE command[kUfiCommandSize];
    BYTE parameters[12];
};
UfiFormatUnit UfiFormatTrack(DWORD track, DWORD side, DWORD blocks);

// INQUIRY, asking for the kInquirySize bytes of the standard answer.
constexpr size_t kInquirySize = 36;
void UfiInquiry(BYTE command[kUfiCommandSize]);

// Whether the answer to INQUIRY is that of a removable direct-access device
// (peripheral device type 0, RMB set): a floppy drive, and never a fixed
// disk.
bool IsRemovableDirectAccess(const BYTE* answer, size_t size);

// READ FORMAT CAPACITIES, asking for kFormatCapacitiesSize bytes.
void UfiReadFormatCapacities(BYTE command[kUfiCommandSize]);

// The capacities in 512-byte blocks that the answer lists as formattable,
// after the one that describes the disk in the drive.
std::vector<DWORD> FormattableBlocks(const BYTE* answer, size_t size);

// Why a drive that gave that answer cannot format a disk of that many
// blocks: the capacities it lists instead. Empty when it lists that one, or
// none at all (it is then left to try).
std::string UnlistedCapacity(const BYTE* answer, size_t size, DWORD blocks);
