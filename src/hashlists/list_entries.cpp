/*
 * Turns the fields that a list reader finds into HashLists entries. A reader calls AddList for
 * each list, AddRom for each rom, and NameList once the header is known. It calls ForgetListsSince
 * to undo a file that failed. AddRom turns the hex CRC and digests into raw bytes, and it drops a
 * rom that could never be matched.
 */
#include "list_entries.h"

#include "../image/media_type.h"

#include <cstdlib>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes that the hexadecimal digits give, when there are exactly that
// many; else empty.
std::string BytesOfHex(const std::string& hex, size_t bytes)
{
    if (hex.size() != 2 * bytes)
        return "";
    std::string value(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return "";
        // Two digits pack into a byte: "a1" gives 10 * 16 + 1 = 161.
        value[i] = static_cast<char>(high << 4 | low);
    }
    return value;
}

// Digits alone, or -1.
long NumberOf(const std::string& text)
{
    // At most nine digits keeps strtol inside a 32-bit long: 999999999 fits.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::strtol(text.c_str(), nullptr, 10);
}

// The name without what follows its last dot.
std::string WithoutExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

size_t AddList(HashLists& lists)
{
    lists.lists.emplace_back();
    return lists.lists.size() - 1;
}

void NameList(HashList& list, const std::string& name, const std::string& description, const std::string& category,
              const std::string& version)
{
    list.name = name.empty() ? description : name;
    // A space goes between category and version only when both are present: "TOSEC" and
    // "2025-01-15" give "TOSEC 2025-01-15", and either one alone stands as it is.
    list.edition = category.empty() || version.empty() ? category + version : category + " " + version;
}

void AddRom(HashLists& lists, size_t list, const RomFields& rom, const std::string& owner)
{
    const long size = NumberOf(rom.size);
    const std::string crc = BytesOfHex(rom.crc, 4);
    // A size that is not a digit string gives -1 from NumberOf and is dropped here, as is any CRC
    // that is not exactly eight hex digits.
    if (MediaTypeOfImageSize(size) < 0 || crc.empty())
        return;
    HashEntry entry;
    entry.sha1 = BytesOfHex(rom.sha1, 20);
    entry.md5 = BytesOfHex(rom.md5, 16);
    if (entry.sha1.empty() && entry.md5.empty())
        return;
    entry.name = rom.name;
    // The owner is dropped when the rom is named after it: owner "Xak" with rom "Xak.dsk" gives no
    // owner, so only the file name is printed.
    entry.owner = owner == WithoutExtension(rom.name) ? "" : owner;
    entry.size = size;
    entry.crc = 0;
    // The CRC bytes are read big-endian, as written: "0A0B0C0D" gives 0x0A0B0C0D.
    for (char byte : crc)
        entry.crc = entry.crc << 8 | static_cast<unsigned char>(byte);
    entry.badDump = rom.status == "baddump";
    entry.list = list;
    lists.entries.push_back(std::move(entry));
}

void ForgetListsSince(HashLists& lists, size_t listCount, size_t entryCount)
{
    // Resizing to the earlier counts drops only what was appended since then.
    lists.lists.resize(listCount);
    lists.entries.resize(entryCount);
}
