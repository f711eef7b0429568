/*
 * Gives tests their temporary folders, whole-file byte reads and writes, and sector contents that
 * differ by sector number and seed. DiskPattern lays SectorPattern sectors end to end, and
 * SectorOf cuts one back out, so a test can compare a written image sector by sector. Split and
 * LinesOf turn a text file the program wrote into lines and fields.
 */
#include "test_files.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "veldisk-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the pattern needs a writable buffer; the folder is
    // created before it returns.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code error;
    // The error_code form keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(path_, error);
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty bytes.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

Bytes SectorPattern(uint32_t sector, uint32_t seed)
{
    Bytes bytes(512);
    // Each sector and seed starts its own state, and each byte takes the top 8 bits of the next
    // step.
    uint32_t state = sector * 2654435761u + seed * 40503u + 1;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

Bytes DiskPattern(uint32_t sectors, uint32_t seed)
{
    Bytes disk;
    for (uint32_t sector = 0; sector < sectors; ++sector) {
        Bytes one = SectorPattern(sector, seed);
        disk.insert(disk.end(), one.begin(), one.end());
    }
    return disk;
}

Bytes SectorOf(const Bytes& image, uint32_t sector)
{
    // For a 1024-byte image, sector 1 ends at byte 1024 and is returned; sector 2 would end at
    // 1536, so it is empty.
    if ((sector + 1) * 512 > image.size())
        return {};
    return Bytes(image.begin() + sector * 512, image.begin() + (sector + 1) * 512);
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // "a,,b" gives "a", "" and "b"; an empty text gives one empty part.
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string> LinesOf(const std::string& path)
{
    const Bytes bytes = ReadFileBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    // Drops the final byte as the closing line break, so "x\ny\n" gives "x" and "y".
    return text.empty() ? std::vector<std::string>() : Split(text.substr(0, text.size() - 1), '\n');
}

bool IsUtcTime(const std::string& text)
{
    const std::string form = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != form.size())
        return false;
    for (size_t i = 0; i < form.size(); ++i)
        if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != form[i])
            return false;
    return true;
}

int OpenDescriptorCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}
