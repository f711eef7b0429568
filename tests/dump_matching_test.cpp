// What a log records of an image that the hash lists name: each entry once,
// however many lists hold it, with its owner and a bad dump said to be one;
// "in no list" for an image that none holds.
#include "test_files.h"
#include "../src/hashlists/dump_matching.h"
#include "../src/platform/sha1_digest.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

HashEntry EntryOf(const Bytes& image, const std::string& name, const std::string& owner, bool badDump, size_t list)
{
    std::string sha1(kSha1Bytes, '\0');
    EXPECT_TRUE(ComputeSha1(image.data(), image.size(), reinterpret_cast<unsigned char*>(&sha1[0])));
    const unsigned long crc = crc32(crc32(0, Z_NULL, 0), image.data(), static_cast<uInt>(image.size()));
    return {name, owner, static_cast<long>(image.size()), crc, sha1, "", badDump, list};
}

TEST(DumpMatching, WhatTheLogRecords)
{
    const Bytes image = DiskPattern(1440, 1);
    Bytes other = image;
    other[5000] ^= 0x01;
    HashLists lists;
    lists.lists = {{"MSX2 - Games - [DSK]", "TOSEC 2025-01-15"}, {"MSX2 3.5\" disk images", "msx2_flop"},
                   {"MSX2 - Games - [DSK]", "TOSEC 2025-01-15"}};
    lists.entries = {EntryOf(image, "Xak (1989).dsk", "", false, 0), EntryOf(image, "xak1.dsk", "Xak (Japan)", true, 1),
                     EntryOf(image, "Xak (1989).dsk", "", false, 2)};
    std::string listedAs;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(PrintImageIdentity(lists, image.data(), image.size(), &listedAs));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "It is \"Xak (1989).dsk\" in \"MSX2 - Games - [DSK]\" (TOSEC 2025-01-15).\n"
              "It is \"xak1.dsk\" of \"Xak (Japan)\" in \"MSX2 3.5\" disk images\" (msx2_flop), which the list "
              "marks as a bad dump.\n"
              "It is \"Xak (1989).dsk\" in \"MSX2 - Games - [DSK]\" (TOSEC 2025-01-15).\n");
    EXPECT_EQ(listedAs, "Xak (1989).dsk; xak1.dsk of Xak (Japan) (bad dump)");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(PrintImageIdentity(lists, other.data(), other.size(), &listedAs));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(listedAs, "in no list");
}

}  // namespace
