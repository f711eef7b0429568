// V and I name images from hash lists that the tests make in each of the
// three forms (a TOSEC datafile, a MAME software list, ClrMamePro's text),
// holding entries made from images of the four media types.
#include "command_output.h"
#include "drive_fixture.h"
#include "../image_layout.h"

#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <zlib.h>

#include <filesystem>

namespace {

// Each byte becomes two lower-case hexadecimal digits, high nibble first, so a 20-byte SHA-1 gives
// 40 characters; the three-char buffer holds the pair plus snprintf's terminating zero.
std::string Hex(const unsigned char* bytes, size_t size)
{
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        hex += pair;
    }
    return hex;
}

// An image and the fields a list gives it, in lower-case hexadecimal.
struct Dump {
    // Kept so that a test can write the image as a file or a drive, and so that its size goes into
    // list entries and checksum lines.
    Bytes image;
    // Always eight digits, as DumpOf prints them; ChecksumLine and ClrMameProList upper-case it,
    // the XML forms keep it lower-case.
    std::string crc;
    std::string md5;
    std::string sha1;
};

// Hashes the whole image three times: zlib's crc32 started from its own initial value, then
// nettle's SHA-1 and MD5 contexts, each initialised, fed the full buffer and finished into a
// fixed-size digest.
Dump DumpOf(const Bytes& image)
{
    const unsigned long crc = crc32(crc32(0, Z_NULL, 0), image.data(), static_cast<uInt>(image.size()));
    char crcText[9];
    // %08lx keeps leading zeros, so a CRC of 0x1234 is written 00001234, the fixed width every
    // list form expects.
    std::snprintf(crcText, sizeof crcText, "%08lx", crc);
    unsigned char sha1[SHA1_DIGEST_SIZE];
    sha1_ctx sha1Context;
    sha1_init(&sha1Context);
    sha1_update(&sha1Context, image.size(), image.data());
    sha1_digest(&sha1Context, sizeof sha1, sha1);
    unsigned char md5[MD5_DIGEST_SIZE];
    md5_ctx md5Context;
    md5_init(&md5Context);
    md5_update(&md5Context, image.size(), image.data());
    md5_digest(&md5Context, sizeof md5, md5);
    // Brace order follows Dump's fields (image, crc, md5, sha1), not the order in which the
    // digests were computed.
    return {image, crcText, Hex(md5, sizeof md5), Hex(sha1, sizeof sha1)};
}

// The line of /H and I.
std::string ChecksumLine(const std::string& shown, const Dump& dump)
{
    // MD5 never appears here, only size, CRC32 and SHA-1, all upper-cased while the lists hold
    // them in lower case; e.g. a 737280-byte image shown as game.dsk begins "game.dsk: 737280
    // bytes, CRC32 ".
    return shown + ": " + std::to_string(dump.image.size()) + " bytes, CRC32 " + Upper(dump.crc) + ", SHA-1 "
        + Upper(dump.sha1) + "\n";
}

// The name of the disk of each media type: an entity, UTF-8 letters.
std::string TosecName(int mediaType)
{
    // The ampersand is why the XML forms pass this through Escaped; media type 0 gives "Disk 1 of
    // 4" and type 3 gives "Disk 4 of 4".
    return "Xak & Friends (1989)(\xE3\x83\x9E\xE3\x82\xA4\xE3\x82\xAF\xE3\x83\xAD)(Disk "
        + std::to_string(mediaType + 1) + " of 4).dsk";
}

// Only & and the double quote are replaced, the two characters these names and descriptions hold
// that would break an XML attribute or element; every other byte, UTF-8 included, passes
// unchanged.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (char c : text)
        escaped += c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
    return escaped;
}

// Cuts at the last dot, so ".dsk" goes; with no dot rfind gives npos and substr keeps the whole
// name.
std::string Stem(const std::string& name) { return name.substr(0, name.rfind('.')); }

// A TOSEC datafile: a comment, the list's name in a CDATA section, names
// with entities; an entry of a size no disk has and a "nodump" are not
// counted.
std::string DatafileList(const std::vector<Dump>& dumps)
{
    // The list's name sits in a CDATA section, so the reader must take its content verbatim; that
    // content and the version element are what TosecLine quotes.
    std::string list = "<?xml version=\"1.0\"?>\n"
                       "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
                       "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
                       "<datafile>\n"
                       "\t<!-- made by the tests -->\n"
                       "\t<header>\n\t\t<name><![CDATA[MSX2 - Games - [DSK]]]></name>\n"
                       "\t\t<description>MSX2 - Games - [DSK] (TOSEC-v2025-01-15)</description>\n"
                       "\t\t<category>TOSEC</category>\n\t\t<version>2025-01-15</version>\n\t</header>\n";
    // Entries are made in index order, so dumps[i] must be the image of media type i, as SetUp
    // builds them.
    for (size_t type = 0; type < dumps.size(); ++type) {
        const Dump& dump = dumps[type];
        const std::string name = Escaped(TosecName(static_cast<int>(type)));
        list += "\t<game name=\"" + Escaped(Stem(TosecName(static_cast<int>(type)))) + "\">\n\t\t<description>"
            + Escaped(Stem(TosecName(static_cast<int>(type)))) + "</description>\n\t\t<rom name=\"" + name
            + "\" size=\"" + std::to_string(dump.image.size()) + "\" crc=\"" + dump.crc + "\" md5=\"" + dump.md5
            + "\" sha1=\"" + dump.sha1 + "\"/>\n\t</game>\n";
    }
    // Two decoys: "Tape" carries the first dump's CRC32 and SHA-1 but a size of 1000, and "Lost"
    // has a disk's size but no hashes and nodump status; neither may yield a line or count among
    // the 12 disks of kNoneOfThree. dumps must not be empty, as dumps[0] is read.
    list += "\t<game name=\"Tape\"><rom name=\"tape.cas\" size=\"1000\" crc=\"" + dumps[0].crc + "\" sha1=\""
        + dumps[0].sha1 + "\"/></game>\n"
        "\t<game name=\"Lost\"><rom name=\"lost.dsk\" size=\"737280\" status=\"nodump\"/></game>\n"
        "</datafile>\n";
    return list;
}

// The rom name inside a software entry; SoftwareLine quotes it first.
std::string SoftwareName(int mediaType) { return "xak_" + std::to_string(mediaType + 1) + ".dsk"; }
std::string SoftwareDescription(int mediaType)
{
    return "Xak & Friends (Japan) (Disk " + std::to_string(mediaType + 1) + ")";
}

// A MAME software list, whose entries have no MD5.
std::string SoftwareList(const std::vector<Dump>& dumps)
{
    // The description holds &quot; already escaped; SoftwareLine expects it decoded to a plain
    // quote in "MSX2 3.5\" disk images".
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE softwarelist SYSTEM \"softwarelist.dtd\">\n"
                       "<softwarelist name=\"msx2_flop\" description=\"MSX2 3.5&quot; disk images\">\n";
    for (size_t type = 0; type < dumps.size(); ++type) {
        const Dump& dump = dumps[type];
        const int mediaType = static_cast<int>(type);
        // The software name xak1 to xak4 never reaches SoftwareLine; only the rom name, the
        // description and the list's own name and description do. No md5 attribute is written.
        list += "\t<software name=\"xak" + std::to_string(type + 1) + "\" supported=\"yes\">\n\t\t<description>"
            + Escaped(SoftwareDescription(mediaType)) + "</description>\n\t\t<year>1989</year>\n"
            "\t\t<part name=\"flop1\" interface=\"floppy_3_5\">\n\t\t\t<dataarea name=\"flop\" size=\""
            + std::to_string(dump.image.size()) + "\">\n\t\t\t\t<rom name=\"" + SoftwareName(mediaType) + "\" size=\""
            + std::to_string(dump.image.size()) + "\" crc=\"" + dump.crc + "\" sha1=\"" + dump.sha1
            + "\" offset=\"0\"/>\n\t\t\t</dataarea>\n\t\t</part>\n\t</software>\n";
    }
    return list + "</softwarelist>\n";
}

// The datafile's entries in ClrMamePro's text form, in upper case.
std::string ClrMameProList(const std::vector<Dump>& dumps)
{
    // Same header texts as the datafile, so TosecLine serves both, but without the decoys; hashes
    // are upper case, so the reader must compare without regard to case, and names are not escaped
    // since this form has no entities.
    std::string list = "clrmamepro (\n\tname \"MSX2 - Games - [DSK]\"\n"
                       "\tdescription \"MSX2 - Games - [DSK] (TOSEC-v2025-01-15)\"\n"
                       "\tcategory TOSEC\n\tversion 2025-01-15\n\tauthor \"the tests\"\n)\n\n";
    for (size_t type = 0; type < dumps.size(); ++type) {
        const Dump& dump = dumps[type];
        const std::string name = TosecName(static_cast<int>(type));
        list += "game (\n\tname \"" + Stem(name) + "\"\n\tdescription \"" + Stem(name) + "\"\n\trom ( name \"" + name
            + "\" size " + std::to_string(dump.image.size()) + " crc " + Upper(dump.crc) + " md5 " + Upper(dump.md5)
            + " sha1 " + Upper(dump.sha1) + " )\n)\n\n";
    }
    return list;
}

// Shared by the datafile and the text form, whose list name, version and rom names agree.
std::string TosecLine(int mediaType)
{
    return "It is \"" + TosecName(mediaType) + "\" in \"MSX2 - Games - [DSK]\" (TOSEC 2025-01-15).\n";
}

std::string SoftwareLine(int mediaType)
{
    // msx2_flop is the list's name attribute and the quoted text before it the list's decoded
    // description attribute.
    return "It is \"" + SoftwareName(mediaType) + "\" of \"" + SoftwareDescription(mediaType)
        + "\" in \"MSX2 3.5\" disk images\" (msx2_flop).\n";
}

// Binds a file name to the function that writes its text and the function giving the line expected
// on a match, so tests can loop over all three forms.
struct ListForm {
    const char* file;
    std::string (*write)(const std::vector<Dump>& dumps);
    std::string (*line)(int mediaType);
};

// The expected output of a folder's matches follows this order: datafile, software list, text
// form.
const ListForm kForms[] = {
    {"a-tosec.dat", DatafileList, TosecLine},
    {"b-msx2_flop.xml", SoftwareList, SoftwareLine},
    {"c-tosec_CM.dat", ClrMameProList, TosecLine},
};

// Twelve disks: four entries from each of the three forms; the datafile's decoys are not counted.
constexpr char kNoneOfThree[]
    = "It is in none of 3 hash lists (12 disks): a new dump, or a disk that was written to.\n";

class HashListTest : public DriveTest {
protected:
    // The second argument differs per type, giving four distinct images and hashes; dumps[i] is
    // type i, which every writer and line function assumes.
    void SetUp() override
    {
        for (int type = 0; type < 4; ++type)
            dumps.push_back(DumpOf(DiskOfMediaType(type, 40 + type)));
        // Most tests put their lists here; a few write a single list at the top of the run's
        // folder instead.
        std::filesystem::create_directory(Path("lists"));
    }

    void WriteList(const std::string& name, const std::string& text)
    {
        // The text is stored byte for byte, with no newline conversion.
        WriteFileBytes(Path(name), Bytes(text.begin(), text.end()));
    }

    void WriteAllForms()
    {
        for (const ListForm& form : kForms)
            WriteList("lists/" + std::string(form.file), form.write(dumps));
    }

    // A path under the run's folder as the program shows it.
    std::string Shown(const std::string& folder, const std::string& name) const
    {
        // Under Wine the program joins folder and name with a backslash; a nested folder is built
        // by calling Shown twice.
        return folder + (runner.underWine() ? "\\" : "/") + name;
    }

    std::vector<Dump> dumps;
};

std::string ImageName(int mediaType) { return "disk" + std::to_string(mediaType) + ".dsk"; }

TEST_F(HashListTest, IdentifyNamesEachMediaTypeFromEachForm)
{
    std::vector<std::string> args = {"I"};
    for (int type = 0; type < 4; ++type) {
        WriteFileBytes(Path(ImageName(type)), dumps[type].image);
        args.push_back(ImageName(type));
    }
    for (const ListForm& form : kForms) {
        WriteList(form.file, form.write(dumps));
        std::vector<std::string> formArgs = args;
        // /I takes its path with no space; here it names a single list file, not a folder.
        formArgs.push_back(std::string("/I") + form.file);
        const RunResult result = Run(formArgs);
        std::string expected = Start();
        for (int type = 0; type < 4; ++type)
            expected += ChecksumLine(ImageName(type), dumps[type]) + form.line(type);
        EXPECT_EQ(result.err, expected) << form.file;
        EXPECT_EQ(result.status, 0) << form.file;
    }
}

TEST_F(HashListTest, VNamesTheDiskItReadFromEveryList)
{
    WriteAllForms();
    // Indexed by media type: no geometry line is expected for type 0, while types 1 to 3 are
    // announced before copying.
    const char* told[] = {"", "The disk is 2DD, 8 sectors per track: 1280 sectors.\n",
                          "The disk is 1DD, 9 sectors per track: 720 sectors.\n",
                          "The disk is 1DD, 8 sectors per track: 640 sectors.\n"};
    for (int type = 0; type < 4; ++type) {
        // The one-sector image is then overwritten, so the drive holds the dump's bytes and size.
        const std::string drive = BackImage('A', 1, 0);
        WriteFileBytes(drive, dumps[type].image);
        const RunResult result = Run({"V", "A:", "v.dsk", "/Ilists"});
        // Each of the three lists names the disk, once per list, in the folder's file order.
        EXPECT_EQ(result.err, Start() + told[type] + kVProgress + ChecksumLine("v.dsk", dumps[type])
                                  + TosecLine(type) + SoftwareLine(type) + TosecLine(type))
            << "media type " << type;
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadFileBytes(Path("v.dsk")), dumps[type].image);
    }
    // /I implies /H, whose single V leaves its line, with the name, in the log.
    const std::vector<std::string> lines = LinesOf(Path("v.log"));
    // One header line plus one line for each of the four V runs, so the log keeps earlier runs'
    // lines.
    ASSERT_EQ(lines.size(), 5u);
    for (int type = 0; type < 4; ++type)
        EXPECT_EQ(Split(lines[type + 1], '\t').back(),
                  TosecName(type) + "; " + SoftwareName(type) + " of " + SoftwareDescription(type));
}

// A box with the lists: they are read once for the whole run (the line of
// the file passed over comes once), each disk is named, and the log records
// each name, or "in no list".
TEST_F(HashListTest, ABoxNamesEachDiskAndLogsTheName)
{
    WriteAllForms();
    // Reported only once, though the run reads two disks with the lists.
    WriteList("lists/readme.txt", "These are the lists.\n");
    Bytes changed = dumps[1].image;
    // Flipping the lowest bit of one byte changes every hash but keeps the size, so the second
    // disk matches no entry.
    changed[5000] ^= 0x01;
    const std::string drive = BackImage('A', 1, 0);
    WriteFileBytes(drive, dumps[1].image);
    // At the second prompt the drive's contents are swapped for the changed image before Enter is
    // sent; at the third, q ends the box.
    runner.AnswerInput({{EnterPrompt(2), [&](pid_t) { WriteFileBytes(drive, changed); }, "\n"},
                        {EnterPrompt(3), nullptr, "q\n"}});
    // The ## becomes a two-digit number, giving box-01.dsk and box-02.dsk.
    const RunResult result = Run({"V", "A:", "box-##.dsk", "/D", "/Ilists"});
    const char told[] = "The disk is 2DD, 8 sectors per track: 1280 sectors.\n";
    EXPECT_EQ(result.err, Start() + "Passed over " + Shown("lists", "readme.txt") + ": not a hash list.\n" + told
                              + kVProgress + ChecksumLine("box-01.dsk", dumps[1]) + TosecLine(1) + SoftwareLine(1)
                              + TosecLine(1) + EnterPrompt(2) + told + kVProgress
                              + ChecksumLine("box-02.dsk", DumpOf(changed)) + kNoneOfThree + EnterPrompt(3)
                              + "2 disks: box-01.dsk to box-02.dsk; 2 whole.\n");
    EXPECT_EQ(result.status, 0);
    // The log's name is the pattern's part before the number; its three lines are a header and one
    // per disk.
    const std::vector<std::string> lines = LinesOf(Path("box.log"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Split(lines[0], '\t').back(), "listed as");
    EXPECT_EQ(Split(lines[1], '\t').back(), TosecName(1) + "; " + SoftwareName(1) + " of " + SoftwareDescription(1));
    EXPECT_EQ(Split(lines[2], '\t').back(), "in no list");
}

TEST_F(HashListTest, OneByteChangedIsInNone)
{
    WriteAllForms();
    Bytes changed = dumps[0].image;
    changed[5000] ^= 0x01;
    const std::string drive = BackImage('A', 1, 0);
    WriteFileBytes(drive, changed);
    RunResult result = Run({"V", "A:", "v.dsk", "/Ilists"});
    EXPECT_EQ(result.err, Start() + kVProgress + ChecksumLine("v.dsk", DumpOf(changed)) + kNoneOfThree);
    EXPECT_EQ(result.status, 0);
    result = Run({"I", "v.dsk", "/Ilists"});
    EXPECT_EQ(result.err, Start() + ChecksumLine("v.dsk", DumpOf(changed)) + kNoneOfThree);
    EXPECT_EQ(result.status, 0);
}

// How an entry is matched: size, CRC32 and SHA-1 (MD5 where the entry has
// no SHA-1) must all agree; a bad dump is said to be one.
TEST_F(HashListTest, AnEntryMatchesOnlyWhenEveryHashAgrees)
{
    // Each case writes a one-entry datafile for this same image and varies only the hash
    // attributes.
    const Dump& dump = dumps[0];
    const Dump other = DumpOf(dumps[1].image);
    struct Case {
        const char* what;
        std::string fields;
        std::string line;
    };
    // 737280 is dumps[0]'s image size, so size always agrees and only the hashes decide.
    const std::string size = " size=\"737280\"";
    const std::string named = "It is \"game.dsk\" in \"Tests\".\n";
    // With one list the wording becomes "the hash list (1 disk)".
    const std::string none = "It is not in the hash list (1 disk): a new dump, or a disk that was written to.\n";
    // MD5 alone suffices when there is no SHA-1; a disagreeing MD5 rejects despite size and CRC32;
    // a wrong SHA-1 rejects even when MD5 agrees.
    const Case cases[] = {
        {"all agree", size + " crc=\"" + dump.crc + "\" sha1=\"" + dump.sha1 + "\"", named},
        {"MD5 alone", size + " crc=\"" + dump.crc + "\" md5=\"" + dump.md5 + "\"", named},
        {"another SHA-1", size + " crc=\"" + dump.crc + "\" md5=\"" + dump.md5 + "\" sha1=\"" + other.sha1 + "\"",
         none},
        {"another CRC32", size + " crc=\"" + other.crc + "\" sha1=\"" + dump.sha1 + "\"", none},
        {"another MD5", size + " crc=\"" + dump.crc + "\" md5=\"" + other.md5 + "\"", none},
        {"a bad dump", size + " crc=\"" + dump.crc + "\" sha1=\"" + dump.sha1 + "\" status=\"baddump\"",
         "It is \"game.dsk\" in \"Tests\", which the list marks as a bad dump.\n"},
    };
    WriteFileBytes(Path("game.dsk"), dump.image);
    for (const Case& entry : cases) {
        // No DOCTYPE and no version, so the expected line names the list with no parenthesis after
        // it.
        WriteList("list.xml", "<datafile><header><name>Tests</name></header><game name=\"game\"><rom name=\"game.dsk\""
                                  + entry.fields + "/></game></datafile>");
        const RunResult result = Run({"I", "game.dsk", "/Ilist.xml"});
        EXPECT_EQ(result.err, Start() + ChecksumLine("game.dsk", dump) + entry.line) << entry.what;
        EXPECT_EQ(result.status, 0) << entry.what;
    }
}

TEST_F(HashListTest, AFolderWithABrokenListAndAnotherFileStillNames)
{
    WriteAllForms();
    WriteList("lists/broken.xml", "<datafile>\n<game name=\"x\">\n</datafile>\n");
    std::filesystem::create_directory(Path("lists/more"));
    WriteList("lists/more/broken_CM.dat", "clrmamepro (\n\tname \"Broken\"\n)\ngame (\n\tname \"x\"\n");
    WriteList("lists/readme.txt", "These are the lists.\n");
    WriteFileBytes(Path("game.dsk"), dumps[2].image);
    const RunResult result = Run({"I", "game.dsk", "/Ilists"});
    // MSXML words its reasons in its own way.
    const std::string brokenXml = "Passed over " + Shown("lists", "broken.xml") + ": line ";
    // Under Wine the reason is taken from the output itself, up to and including its newline, so
    // only the rest of the output is checked.
    std::string reason = "3: mismatched tag.\n";
    const size_t said = result.err.find(brokenXml);
    if (runner.underWine() && said != std::string::npos) {
        const size_t start = said + brokenXml.size();
        reason = result.err.substr(start, result.err.find('\n', start) + 1 - start);
    }
    // Broken files are passed over and the good lists still name the image, with status 0.
    EXPECT_EQ(result.err, Start() + brokenXml + reason
                              + "Passed over " + Shown(Shown("lists", "more"), "broken_CM.dat")
                              + ": line 6: a \"(\" is not closed.\n"
                              + "Passed over " + Shown("lists", "readme.txt") + ": not a hash list.\n"
                              + ChecksumLine("game.dsk", dumps[2]) + TosecLine(2) + SoftwareLine(2) + TosecLine(2));
    EXPECT_EQ(result.status, 0);
}

TEST_F(HashListTest, AnImageOrEveryListUnreadableFailsI)
{
    WriteAllForms();
    WriteFileBytes(Path("game.dsk"), dumps[0].image);
    // The missing image gets its own failure lines, the next image is still named, and the failure
    // alone makes the status 2.
    RunResult result = Run({"I", "missing.dsk", "game.dsk", "/Ilists"});
    EXPECT_EQ(result.err, Start() + "Can't open input Virtual disk file\nmissing.dsk: " + NotFound() + "\n"
                              + ChecksumLine("game.dsk", dumps[0]) + TosecLine(0) + SoftwareLine(0) + TosecLine(0));
    EXPECT_EQ(result.status, 2);

    WriteList("notes.txt", "no list here\n");
    // The one file named is passed over, and because no list at all could be read the run fails.
    result = Run({"I", "game.dsk", "/Inotes.txt"});
    EXPECT_EQ(result.err, Start() + "Passed over notes.txt: not a hash list.\n"
                                    "No hash list could be read from notes.txt.\n");
    EXPECT_EQ(result.status, 2);

    // V stops before it reads the disk.
    BackImage('A', 1440, 3);
    // V checks its lists before the drive, so no v.dsk is created.
    result = Run({"V", "A:", "v.dsk", "/Inotes.txt"});
    EXPECT_EQ(result.err, Start() + "Passed over notes.txt: not a hash list.\n"
                                    "No hash list could be read from notes.txt.\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_FALSE(FileExists(Path("v.dsk")));

    result = Run({"I", "game.dsk"});
    EXPECT_EQ(result.err, Start() + "I names images from your hash lists: give their file or folder with /I.\n");
    EXPECT_EQ(result.status, 2);
}

// A Windows without MSXML (the first Windows 95; here Wine with its own
// turned off): each XML list has a line that says so, and the text form
// still names the image.
TEST_F(HashListTest, WithoutMsxmlTheTextFormStillNames)
{
    if (!runner.underWine())
        GTEST_SKIP() << "MSXML is Windows' own";
    WriteAllForms();
    WriteFileBytes(Path("game.dsk"), dumps[3].image);
    // Wine's DLL overrides disable msxml3 and msxml6; the two XML forms are passed over and the
    // text form alone names the image.
    const RunResult result = Run({"I", "game.dsk", "/Ilists"}, {{"WINEDLLOVERRIDES", "msxml3,msxml6=d"}});
    const std::string missing = ": this system has no MSXML, which reads XML lists.\n";
    EXPECT_EQ(result.err, Start() + "Passed over " + Shown("lists", kForms[0].file) + missing + "Passed over "
                              + Shown("lists", kForms[1].file) + missing + ChecksumLine("game.dsk", dumps[3])
                              + TosecLine(3));
    EXPECT_EQ(result.status, 0);
}

// Without SHA-1 (or MD5) an entry of the image's size and CRC32 cannot be
// told to be the dump: the line says so, and the log says "not checked".
TEST_F(HashListTest, WithoutSha1TheLogSaysNotChecked)
{
    if (!runner.underWine())
        GTEST_SKIP() << "only a Windows system may lack SHA-1";
    WriteList("lists/" + std::string(kForms[2].file), kForms[2].write(dumps));
    WriteFileBytes(BackImage('A', 1, 0), dumps[0].image);
    // With rsaenh disabled the expected line reports neither SHA-1 nor MD5; only the text form is
    // written, whose entry for dumps[0] agrees in size and CRC32.
    const RunResult result = Run({"V", "A:", "v.dsk", "/Ilists"}, {{"WINEDLLOVERRIDES", "rsaenh=d"}});
    EXPECT_EQ(result.err, Start() + kVProgress + "v.dsk: 737280 bytes, CRC32 " + Upper(dumps[0].crc)
                              + "; this system has no SHA-1.\n"
                              + "Its size and CRC32 are in a hash list, but this system has no SHA-1 or MD5 to tell "
                                "whether it is that dump.\n");
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> lines = LinesOf(Path("v.log"));
    // A header and the single run's line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Split(lines[1], '\t').back(), "not checked");
}

TEST_F(HashListTest, VldkGivesTheLists)
{
    WriteAllForms();
    WriteFileBytes(Path("game.dsk"), dumps[1].image);
    // Options in the VLDK environment variable count as if typed on the command line.
    const RunResult result = Run({"I", "game.dsk"}, {{"VLDK", "/Ilists"}});
    EXPECT_EQ(result.err, Start() + ChecksumLine("game.dsk", dumps[1]) + TosecLine(1) + SoftwareLine(1) + TosecLine(1));
    EXPECT_EQ(result.status, 0);
}

}  // namespace
