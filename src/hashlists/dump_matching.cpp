/*
 * Decides whether an image is a dump that a loaded hash list names, and prints what it finds. The
 * CRC32 is computed once up front; an entry whose size and CRC32 agree then asks for its SHA-1, or
 * its MD5 where it has none. Each Digest computes its hash at most once per image, however many
 * entries need it. Each match prints a line and adds its name to the log text. With no match, the
 * result tells an image that no list holds apart from one whose digest the system could not
 * compute.
 */
#include "dump_matching.h"

#include "../platform/md5_digest.h"
#include "../platform/sha1_digest.h"

#include <zlib.h>

#include <cstdio>

namespace {

// A digest of the image, computed once it is first needed.
struct Digest {
    // compute writes bytes bytes of digest into the buffer it is given and returns whether it
    // could compute them.
    Digest(bool (*compute)(const unsigned char*, size_t, unsigned char*), size_t bytes) : compute(compute), bytes(bytes)
    {
    }

    bool (*compute)(const unsigned char* data, size_t size, unsigned char* digest);
    size_t bytes;
    // computed and available keep the outcome: once computed is set, a failed compute is not
    // retried, and Matches returns false for every later entry.
    bool computed = false;
    bool available = false;
    std::string value;

    // Whether the image's digest is known and is that one.
    bool Matches(const std::string& expected, const unsigned char* image, size_t size)
    {
        if (!computed) {
            computed = true;
            // value is sized to the digest first so compute writes straight into it; entries hold
            // raw bytes, not hex, so the comparison is byte for byte.
            value.assign(bytes, '\0');
            available = compute(image, size, reinterpret_cast<unsigned char*>(&value[0]));
        }
        return available && value == expected;
    }
};

// "4,851"
std::string WithThousands(size_t number)
{
    std::string digits = std::to_string(number);
    // Commas go in from the right so that the earlier positions stay valid: "1234567" gets one at
    // 4, giving "1234,567", then one at 1, giving "1,234,567".
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

// The entry's name, with its owner's where it has one, each in the quotes.
std::string EntryName(const HashEntry& entry, const char* quote)
{
    std::string name = quote + entry.name + quote;
    if (!entry.owner.empty())
        name += " of " + (quote + entry.owner + quote);
    return name;
}

void PrintMatch(const HashLists& lists, const HashEntry& entry)
{
    const HashList& list = lists.lists[entry.list];
    std::string line = "It is " + EntryName(entry, "\"") + " in \"" + list.name + "\"";
    if (!list.edition.empty())
        line += " (" + list.edition + ")";
    if (entry.badDump)
        line += ", which the list marks as a bad dump";
    std::fprintf(stderr, "%s.\n", line.c_str());
}

// Adds the entry as a log records it, "xak1.dsk of Xak (Japan) (bad dump)",
// unless another list gave the same already.
void AddListedName(std::string& listed, const HashEntry& entry)
{
    const std::string name = EntryName(entry, "") + (entry.badDump ? " (bad dump)" : "");
    // Wrapping both sides in "; " makes the search match whole names only: with "xa.dsk" listed,
    // "a.dsk" is still added.
    if (("; " + listed + "; ").find("; " + name + "; ") == std::string::npos)
        listed += (listed.empty() ? "" : "; ") + name;
}

}  // namespace

bool PrintImageIdentity(const HashLists& lists, const unsigned char* image, size_t size, std::string* listedAs)
{
    std::string listed;
    // crc32(0, Z_NULL, 0) gives zlib's starting value, and size is cast to uInt, zlib's length
    // type.
    const unsigned long crc = crc32(crc32(0, Z_NULL, 0), image, static_cast<uInt>(size));
    Digest sha1(ComputeSha1, kSha1Bytes);
    Digest md5(ComputeMd5, kMd5Bytes);
    for (const HashEntry& entry : lists.entries) {
        // Size and CRC32 are checked first, so a digest is computed only when some entry gets this
        // far.
        if (static_cast<size_t>(entry.size) != size || entry.crc != crc)
            continue;
        // An entry with a SHA-1 is judged by it alone; its MD5 is used only where the SHA-1 is
        // empty.
        if (!entry.sha1.empty() ? sha1.Matches(entry.sha1, image, size) : md5.Matches(entry.md5, image, size)) {
            PrintMatch(lists, entry);
            AddListedName(listed, entry);
        }
    }
    // This holds only when some entry passed size and CRC32 but its digest could not be computed,
    // because Matches sets computed only then.
    const bool noDigest = (sha1.computed && !sha1.available) || (md5.computed && !md5.available);
    if (listedAs != nullptr)
        *listedAs = !listed.empty() ? listed : noDigest ? kNotChecked : "in no list";
    // Any match counts as checked, even if another candidate's digest was unavailable.
    if (!listed.empty())
        return true;
    if (noDigest) {
        std::fprintf(stderr, "Its size and CRC32 are in a hash list, but this system has no SHA-1 or MD5 to "
                             "tell whether it is that dump.\n");
        return false;
    }
    const size_t count = lists.lists.size();
    const size_t disks = lists.entries.size();
    // The count is of entries: 4851 gives " (4,851 disks)", and 1 gives " (1 disk)".
    const std::string held = " (" + WithThousands(disks) + (disks == 1 ? " disk)" : " disks)");
    if (count == 1)
        std::fprintf(stderr, "It is not in the hash list%s: a new dump, or a disk that was written to.\n",
                     held.c_str());
    else
        std::fprintf(stderr, "It is in none of %s hash lists%s: a new dump, or a disk that was written to.\n",
                     WithThousands(count).c_str(), held.c_str());
    // The image was checked and is in no list.
    return true;
}
