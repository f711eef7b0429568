/*
 * Test helpers for Linux: attach an image file to a loop device through the losetup command,
 * report once whether loop devices can be used at all, and make a file read-only. Without root
 * that is done by chmod, and as root through a read-only bind mount of the file's folder. Each
 * helper undoes its setup in its destructor.
 */
#include "block_devices.h"

#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the command's standard output without trailing newlines or spaces, or an empty string when
// the command exits nonzero.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        while (fgets(chunk, sizeof chunk, pipe) != nullptr)
            text += chunk;
        if (pclose(pipe) != 0)
            return "";
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

// losetup -f --show prints the free device it picked, and that device name becomes path_.
LoopDevice::LoopDevice(const std::string& image, bool readOnly)
    : path_(Output(std::string("losetup -f --show ") + (readOnly ? "-r " : "") + "'" + image + "' 2>/dev/null"))
{
}

LoopDevice::~LoopDevice()
{
    if (attached())
        Output("losetup -d '" + path_ + "' 2>/dev/null");
}

namespace {

std::string ProbeLoopDevices()
{
    // An empty result means loop devices work; otherwise it holds the reason.
    if (geteuid() != 0)
        return "loop devices need root";
    // A name of its own, as tests running side by side probe at once.
    std::string image = (std::filesystem::temp_directory_path() / "veldisk-loop-probe-XXXXXX").string();
    const int fd = mkstemp(image.data());
    // 512 * 16 bytes: sixteen sectors.
    const bool made = fd >= 0 && ftruncate(fd, 512 * 16) == 0;
    if (fd >= 0)
        close(fd);
    if (!made)
        return "no probe image for a loop device";
    bool attached;
    {
        // The inner scope detaches the probe before the image is removed.
        LoopDevice probe(image);
        attached = probe.attached();
    }
    std::filesystem::remove(image);
    return attached ? "" : "losetup cannot attach a loop device on this machine";
}

}  // namespace

// Probed once: the answer does not change while the tests run.
std::string LoopDevicesUnavailable()
{
    static const std::string why = ProbeLoopDevices();
    return why;
}

ReadOnlyFile::ReadOnlyFile(const std::string& folder, const std::string& name)
{
    // Root ignores mode bits, so chmod alone could not stop root from writing.
    if (geteuid() != 0) {
        path_ = folder + "/" + name;
        readOnly_ = chmod(path_.c_str(), 0444) == 0;
        return;
    }
    mountPoint_ = folder + "/read-only";
    std::filesystem::create_directory(mountPoint_);
    // The read-only flag takes effect only on a remount of the bind mount; if the bind fails,
    // readOnly_ stays unset.
    if (mount(folder.c_str(), mountPoint_.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return;
    readOnly_ = mount(nullptr, mountPoint_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    path_ = mountPoint_ + "/" + name;
}

ReadOnlyFile::~ReadOnlyFile()
{
    // MNT_DETACH unmounts even while the mount is still busy.
    if (!mountPoint_.empty())
        umount2(mountPoint_.c_str(), MNT_DETACH);
}
