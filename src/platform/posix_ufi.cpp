/*
 * Builds and parses UFI command blocks for USB floppy drives: FORMAT UNIT for one track of one
 * side, INQUIRY, and READ FORMAT CAPACITIES. Multi-byte fields are big-endian, written by
 * PutBigEndian and read by BigEndian. FormattableBlocks takes the 512-byte capacities out of a
 * READ FORMAT CAPACITIES answer. UnlistedCapacity turns a block count the drive does not list into
 * a reason.
 */
#include "posix_ufi.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE kFormatUnit = 0x04;
constexpr BYTE kReadFormatCapacities = 0x23;
constexpr BYTE kInquiry = 0x12;
// FmtData: a parameter list follows; defect list format 7, as UFI has it.
constexpr BYTE kFormatWithParameters = 0x17;
// Defect list header: FOV (the options are valid), DCRT (no certification)
// and SingleTrack (only the track in the command), with the side in bit 0.
constexpr BYTE kOneTrackOfSide = 0xB0;
constexpr BYTE kDescriptorBytes = 8;
constexpr DWORD kBlockSize = 512;

// Reads count bytes, most significant first; for example, 00 02 00 gives 512.
DWORD BigEndian(const BYTE* bytes, int count)
{
    DWORD value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Fills from the last byte back, so only the low count bytes of value are kept.
void PutBigEndian(BYTE* bytes, int count, DWORD value)
{
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes[i] = static_cast<BYTE>(value);
}

}  // namespace

UfiFormatUnit UfiFormatTrack(DWORD track, DWORD side, DWORD blocks)
{
    UfiFormatUnit format = {};
    format.command[0] = kFormatUnit;
    format.command[1] = kFormatWithParameters;
    format.command[2] = static_cast<BYTE>(track);
    // Bytes 7 and 8 of the command give the length of the parameter list that follows.
    PutBigEndian(format.command + 7, 2, sizeof format.parameters);
    format.parameters[1] = static_cast<BYTE>(kOneTrackOfSide | (side & 1));
    format.parameters[3] = kDescriptorBytes;
    // The descriptor holds the block count in bytes 4 to 7 and the block length in bytes 9 to 11;
    // byte 8 stays zero.
    PutBigEndian(format.parameters + 4, 4, blocks);
    PutBigEndian(format.parameters + 9, 3, kBlockSize);
    return format;
}

void UfiInquiry(BYTE command[kUfiCommandSize])
{
    std::memset(command, 0, kUfiCommandSize);
    command[0] = kInquiry;
    command[4] = static_cast<BYTE>(kInquirySize);
}

bool IsRemovableDirectAccess(const BYTE* answer, size_t size)
{
    constexpr BYTE kDirectAccess = 0x00;
    constexpr BYTE kRemovableMedium = 0x80;
    // The device type is in the low five bits of byte 0, and the removable-medium bit is in byte
    // 1.
    return size >= 2 && (answer[0] & 0x1F) == kDirectAccess && (answer[1] & kRemovableMedium) != 0;
}

void UfiReadFormatCapacities(BYTE command[kUfiCommandSize])
{
    std::memset(command, 0, kUfiCommandSize);
    command[0] = kReadFormatCapacities;
    PutBigEndian(command + 7, 2, kFormatCapacitiesSize);
}

std::vector<DWORD> FormattableBlocks(const BYTE* answer, size_t size)
{
    std::vector<DWORD> blocks;
    if (size < 4)
        return blocks;
    // answer[3] is the length of the capacity list; end is clipped to size, so a short answer is
    // read only as far as it arrived.
    const size_t end = std::min(size, 4 + static_cast<size_t>(answer[3]));
    // Starts past the header and the first descriptor, the current or maximum capacity, so only
    // the formattable descriptors are read.
    for (size_t at = 4 + kDescriptorBytes; at + kDescriptorBytes <= end; at += kDescriptorBytes) {
        if (BigEndian(answer + at + 5, 3) == kBlockSize)
            blocks.push_back(BigEndian(answer + at, 4));
    }
    return blocks;
}

std::string UnlistedCapacity(const BYTE* answer, size_t size, DWORD blocks)
{
    std::string capacities;
    for (DWORD capacity : FormattableBlocks(answer, size)) {
        // The result is empty both when blocks is listed and when nothing is listed; with a list
        // of 2880 and a request for 1440, it reads "the drive formats 2880 blocks of 512 bytes,
        // not 1440".
        if (capacity == blocks)
            return "";
        capacities += (capacities.empty() ? "" : ", ") + std::to_string(capacity);
    }
    if (capacities.empty())
        return "";
    return "the drive formats " + capacities + " blocks of 512 bytes, not " + std::to_string(blocks);
}
