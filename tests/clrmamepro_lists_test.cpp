// The reader of ClrMamePro's text form: what it takes, and the line and the
// reason of each way a list can break the form.
#include "../src/hashlists/clrmamepro_lists.h"

#include <gtest/gtest.h>

namespace {

const std::string kSha1 = "3f2a0102030405060708090a0b0c0d0e0f101112";

std::string Rom(const std::string& fields) { return "\trom ( name \"a.dsk\" " + fields + " )\n"; }

TEST(ClrMameProListTest, HeaderAndEntries)
{
    HashLists lists;
    std::string problem;
    const std::string text = "\xEF\xBB\xBF" "clrmamepro (\n\tname \"MSX2 - Games\"\n\tcategory TOSEC\n"
                             "\tversion 2025-01-15\n\tforcepacking unzip\n)\n"
                             "emulator ( name \"passed over\" )\n"
                             "game (\n\tname \"a\"\n" + Rom("size 737280 crc 24E3284E sha1 " + kSha1)
        + "\tsample x\n)\n"
          "game ( name \"b\" description \"B (Japan)\"\n"
        + Rom("size 368640 crc 00000001 md5 0123456789abcdef0123456789abcdef flags baddump") + ")\n"
          "game ( name \"c\"\n" + Rom("size 1000 crc 00000001 sha1 " + kSha1) + Rom("size 737280 status nodump")
        + ")\n";
    ASSERT_EQ(ReadClrMameProList(text, lists, problem), ListRead::Read) << problem;
    ASSERT_EQ(lists.lists.size(), 1u);
    EXPECT_EQ(lists.lists[0].name, "MSX2 - Games");
    EXPECT_EQ(lists.lists[0].edition, "TOSEC 2025-01-15");
    ASSERT_EQ(lists.entries.size(), 2u);
    EXPECT_EQ(lists.entries[0].name, "a.dsk");
    EXPECT_EQ(lists.entries[0].owner, "");
    EXPECT_EQ(lists.entries[0].size, 737280);
    EXPECT_EQ(lists.entries[0].crc, 0x24E3284Eul);
    EXPECT_EQ(lists.entries[0].sha1.size(), 20u);
    EXPECT_FALSE(lists.entries[0].badDump);
    EXPECT_EQ(lists.entries[1].owner, "B (Japan)");
    EXPECT_EQ(lists.entries[1].sha1, "");
    EXPECT_EQ(lists.entries[1].md5.size(), 16u);
    EXPECT_TRUE(lists.entries[1].badDump);
}

TEST(ClrMameProListTest, EachBreakOfTheFormHasItsLine)
{
    struct Case {
        std::string text;
        ListRead read;
        std::string problem;
    };
    const Case cases[] = {
        {"game ( name \"unclosed )\n", ListRead::Unreadable, "line 1: a quoted text is not closed"},
        {"game ( name )", ListRead::Unreadable, "line 1: name has no value"},
        {"game ( name", ListRead::Unreadable, "line 1: name has no value"},
        {"game (\n\tname \"x\"\n", ListRead::Unreadable, "line 3: a \"(\" is not closed"},
        {"game ( name \"x\" )\nrest", ListRead::Unreadable, "line 2: \"(\" is missing after rest"},
        {"game ( ( x ) )", ListRead::Unreadable, "line 1: a field's name is missing"},
        {"game ( \"name\" x )", ListRead::Unreadable, "line 1: a field's name is missing"},
        {"Hello, world ( x )", ListRead::NotAList, ""},
        {"game name", ListRead::NotAList, ""},
        {"", ListRead::NotAList, ""},
    };
    // Three rows have no "(" after a known block or no field at all; these return NotAList with an
    // empty problem rather than Unreadable.
    for (const Case& entry : cases) {
        HashLists lists;
        lists.lists.push_back({"kept", ""});
        std::string problem;
        EXPECT_EQ(ReadClrMameProList(entry.text, lists, problem), entry.read) << entry.text;
        EXPECT_EQ(problem, entry.problem) << entry.text;
        // A list that breaks the form adds nothing.
        EXPECT_EQ(lists.lists.size(), 1u) << entry.text;
    }
}

}  // namespace
