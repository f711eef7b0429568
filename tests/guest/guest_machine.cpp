/*
 * Boots a Linux guest under QEMU so that veldisk runs against real kernel drive drivers, and
 * gathers what it reports. MakeInitramfs uses Initramfs to pack the guest's init, busybox,
 * veldisk, the kernel modules, and the boot's steps and files into a cpio archive. BootGuest
 * writes that archive, builds the QEMU command with the floppy and an optional SCSI disk, and runs
 * it under a timeout. Meanwhile a DriveMonitor thread watches the console file and sends monitor
 * commands when their trigger text appears. Afterwards ReadReports turns the console's VLDK- lines
 * into the GuestRun. GuestUnavailable checks once whether everything a boot needs is present.
 */
#include "guest_machine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// These paths come from the build configuration; an empty program path makes GuestUnavailable
// report the guest as missing.
const std::string kKernelFolder = VELDISK_GUEST_KERNEL_DIR;
const std::string kProgram = VELDISK_GUEST_PROGRAM;
const std::string kBusybox = "/bin/busybox";
// The floppy driver; the SCSI disk driver and scsi_debug; vfat with the code
// page and character set that its mount asks for; virtio-scsi for QEMU's own
// SCSI disk.
const char kModules[] = "floppy sd_mod scsi_debug vfat nls_cp437 nls_ascii virtio_pci virtio_scsi";
// A boot that has not powered off by then has failed: one takes 8 to 25 s.
constexpr int kBootSeconds = 120;

// Single quotes keep the shell from splitting or expanding paths in the commands below.
std::string Quoted(const std::string& word) { return "'" + word + "'"; }

// std::system returns 0 only when the shell command exits with status 0.
bool Succeeds(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string FileText(const std::string& path)
{
    const Bytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The initramfs as an uncompressed cpio archive in the "newc" format, which
// the kernel unpacks over its root before it starts /init.
class Initramfs {
public:
    // Parent folders are added first, so the kernel creates them before it unpacks the file into
    // them.
    void AddFile(const std::string& path, const Bytes& data, unsigned mode = 0644)
    {
        AddParents(path);
        Add(path, S_IFREG | mode, data);
    }
    void AddDirectory(const std::string& path)
    {
        AddParents(path);
        // The set adds each folder only once, so "bin/busybox" and "bin/veldisk" share a single
        // "bin" entry; files are not deduplicated.
        if (directories_.insert(path).second)
            Add(path, S_IFDIR | 0755, {});
    }
    void AddCharacterDevice(const std::string& path, unsigned major, unsigned minor)
    {
        AddParents(path);
        Add(path, S_IFCHR | 0600, {}, major, minor);
    }
    Bytes Finish()
    {
        // The kernel stops unpacking at an entry with this name, so it must come last; Finish is
        // meant to be called once.
        Add("TRAILER!!!", 0, {});
        return archive_;
    }

private:
    void AddParents(const std::string& path)
    {
        // The recursion climbs one folder per call, so "modules/x.ko" adds "modules" and then
        // stops at the first name that has no slash. Paths are relative, with no leading "/".
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos)
            AddDirectory(path.substr(0, slash));
    }
    void Add(const std::string& name, unsigned mode, const Bytes& data, unsigned major = 0, unsigned minor = 0)
    {
        // These are the thirteen newc fields in order: inode, mode, uid, gid, nlink, mtime, file
        // size, dev major, dev minor, rdev major, rdev minor, name size including its NUL, and
        // check. A device's numbers go in the rdev fields, and folders get two links.
        const unsigned fields[] = {++inode_, mode, 0, 0, S_ISDIR(mode) ? 2u : 1u, 0,
                                   static_cast<unsigned>(data.size()), 0, 0, major, minor,
                                   static_cast<unsigned>(name.size() + 1), 0};
        std::string header = "070701";
        for (unsigned field : fields) {
            char hex[9];
            // Each field is eight hex digits, plus one byte for snprintf's NUL, which makes the
            // header 6 + 13 × 8 = 110 bytes before the name.
            std::snprintf(hex, sizeof hex, "%08X", field);
            header += hex;
        }
        header += name;
        header += '\0';
        archive_.insert(archive_.end(), header.begin(), header.end());
        // The name and the data each end on a four-byte boundary counted from the start of the
        // archive: the first entry, 110 + "dev\0" = 114 bytes, is padded to 116.
        Pad();
        archive_.insert(archive_.end(), data.begin(), data.end());
        Pad();
    }
    // Rounds the size up to a multiple of four with zero bytes: 114 becomes 116, and 116 stays
    // 116.
    void Pad() { archive_.resize((archive_.size() + 3) / 4 * 4, 0); }

    Bytes archive_;
    std::set<std::string> directories_;
    unsigned inode_ = 0;
};

Bytes MakeInitramfs(const GuestBoot& boot)
{
    Initramfs initramfs;
    for (const char* folder : {"dev", "proc", "sys", "tmp"})
        initramfs.AddDirectory(folder);
    // Character device 5,1 is Linux's /dev/console.
    initramfs.AddCharacterDevice("dev/console", 5, 1);
    initramfs.AddFile("init", ReadFileBytes(VELDISK_SOURCE_DIR "/tests/guest/init"), 0755);
    initramfs.AddFile("bin/busybox", ReadFileBytes(kBusybox), 0755);
    initramfs.AddFile("bin/veldisk", ReadFileBytes(kProgram), 0755);
    // The order file lists the module names; each one is packed as modules/NAME.ko next to a copy
    // of the list itself.
    const std::string order = FileText(kKernelFolder + "/order");
    initramfs.AddFile("modules/order", Bytes(order.begin(), order.end()));
    std::istringstream modules(order);
    for (std::string module; modules >> module;)
        initramfs.AddFile("modules/" + module + ".ko", ReadFileBytes(kKernelFolder + "/modules/" + module + ".ko"));
    for (const auto& [module, options] : boot.moduleOptions)
        initramfs.AddFile("modules/" + module + ".options", Bytes(options.begin(), options.end()));
    // The boot's steps are placed at /steps and its files at their own relative paths,
    // "data/fd-1.img" for example.
    initramfs.AddFile("steps", Bytes(boot.steps.begin(), boot.steps.end()));
    for (const auto& [path, data] : boot.files)
        initramfs.AddFile(path, data);
    return initramfs.Finish();
}

// Reads the guest's lines for the host, which begin with "VLDK-" anywhere
// in a console line: the first one follows the terminal codes of the BIOS.
void ReadReports(GuestRun& run)
{
    // The first word is the kind and the second the step name. One space after the name is dropped
    // and the rest is kept, so "VLDK-STATUS fd 0" gives status 0 for step "fd".
    std::istringstream console(run.console);
    bool ended = false;
    for (std::string line; std::getline(console, line);) {
        const size_t start = line.find("VLDK-");
        if (start == std::string::npos)
            continue;
        std::istringstream report(line.substr(start));
        std::string kind, name;
        report >> kind >> name;
        std::string rest;
        std::getline(report, rest);
        if (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
        if (kind == "VLDK-STATUS")
            run.steps[name].status = std::atoi(rest.c_str());
        else if (kind == "VLDK-ERR")
            run.steps[name].err += rest + "\n";
        else if (kind == "VLDK-FILE")
            run.files[name] = rest;
        else if (kind == "VLDK-FAILED")
            run.failures.push_back(name + " " + rest);
        else if (kind == "VLDK-END")
            ended = true;
    }
    // A run counts as finished only when QEMU exited successfully and the guest printed VLDK-END.
    run.finished = run.finished && ended;
}

// Sends one command line to QEMU's monitor at the socket.
void SendToMonitor(const std::string& socketPath, const std::string& command)
{
    // A failed socket or connect sends nothing and reports no error. After a complete write it
    // waits 300 ms before closing, and the descriptor is closed whichever path is taken.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // snprintf cuts a socket path that is longer than sun_path allows.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string line = command + "\n";
        if (write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()))
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    if (fd >= 0)
        close(fd);
}

// Watches the console while QEMU runs and does what the boot asks of the
// monitor, until QEMU has ended.
void DriveMonitor(const GuestBoot& boot, const std::string& consolePath, const std::string& socketPath,
                  const bool& ended)
{
    // The monitor entries are handled in order. Each search starts after the previous match, so a
    // repeated trigger text must appear again later in the console.
    size_t from = 0;
    for (const auto& [text, commands] : boot.monitor) {
        size_t found = std::string::npos;
        // Polls every 50 ms by rereading the whole console file, until the text appears or QEMU
        // has ended.
        while (!ended && (found = FileText(consolePath).find(text, from)) == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // If QEMU ended before the text appeared, this entry and all later ones are skipped.
        if (found == std::string::npos)
            return;
        from = found + text.size();
        for (const std::string& command : commands) {
            // Waits 1.5 s before each command, so that "eject" and "change" are sent 1.5 s apart.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            SendToMonitor(socketPath, command);
        }
    }
}

}  // namespace

std::string GuestUnavailable()
{
    // The static lambda runs the checks only once per process. An empty reason means a boot can
    // run; otherwise the first missing piece, in the order checked, is the reason given.
    static const std::string why = [] () -> std::string {
        if (kProgram.empty() || !FileExists(kProgram))
            return "no statically linked veldisk (configure with -DVELDISK_GUEST_PROGRAM=PATH)";
        if (!Succeeds("command -v qemu-system-x86_64 >/dev/null"))
            return "no qemu-system-x86_64 (Debian package qemu-system-x86)";
        if (!Succeeds("dpkg-query -W -f='${Status}' busybox-static 2>/dev/null | grep -q 'ok installed'"))
            return "no statically linked busybox (Debian package busybox-static)";
        if (!Succeeds(VELDISK_SOURCE_DIR "/tests/guest/fetch-kernel " + Quoted(kKernelFolder) + " " + kModules))
            return "the kernel package could not be fetched";
        return "";
    }();
    return why;
}

std::string GuestKernelPackage()
{
    // Reads the "Package: " and "Version: " lines, both nine-character prefixes; a missing field
    // leaves its part empty.
    std::istringstream fields(FileText(kKernelFolder + "/package"));
    std::string package, version;
    for (std::string line; std::getline(fields, line);) {
        if (line.rfind("Package: ", 0) == 0)
            package = line.substr(9);
        else if (line.rfind("Version: ", 0) == 0)
            version = line.substr(9);
    }
    return package + " " + version;
}

GuestRun BootGuest(const GuestBoot& boot)
{
    TempDir dir;
    WriteFileBytes(dir / "initramfs.cpio", MakeInitramfs(boot));
    // With a drive type, the drive is declared without an interface and attached through a floppy
    // device of that type; otherwise QEMU's default floppy interface is used.
    std::string floppy = "format=raw,file=" + boot.floppy;
    if (boot.floppyReadOnly)
        floppy += ",readonly=on";
    std::string floppyDevice;
    if (boot.floppyDriveType.empty()) {
        floppy += ",if=floppy";
    } else {
        floppy += ",if=none,id=f0";
        floppyDevice = " -device floppy,unit=0,drive=f0,drive-type=" + boot.floppyDriveType;
    }
    // The id h0 is the name that monitor commands use for the SCSI disk. It is attached only when
    // a disk path is given, and it is marked removable when the boot asks for that.
    const std::string scsiDisk = boot.scsiDisk.empty() ? ""
        : " -device virtio-scsi-pci,id=s0 -drive " + Quoted("if=none,id=h0,format=raw,file=" + boot.scsiDisk)
            + " -device scsi-hd,drive=h0,bus=s0.0" + (boot.scsiRemovable ? ",removable=on" : "");
    // KVM is not used: its guests hang at boot on these machines.
    const std::string command = "timeout " + std::to_string(kBootSeconds) +
        " qemu-system-x86_64 -accel tcg -m 256 -nographic -no-reboot -nic none"
        " -monitor " + (boot.monitor.empty() ? std::string("none") : Quoted("unix:" + (dir / "monitor") + ",server,nowait")) +
        " -serial " + Quoted("file:" + (dir / "console.txt")) +
        " -kernel " + Quoted(kKernelFolder + "/vmlinuz") +
        " -initrd " + Quoted(dir / "initramfs.cpio") +
        " -append 'console=ttyS0 quiet loglevel=1 panic=-1'" +
        " -drive " + Quoted(floppy) + floppyDevice + scsiDisk + " >" + Quoted(dir / "qemu.txt") + " 2>&1";
    // The monitor socket exists only when the boot has monitor entries. The timeout ends a boot
    // that hangs, making its exit status non-zero.
    GuestRun run;
    const auto start = std::chrono::steady_clock::now();
    bool ended = false;
    // The thread is started before QEMU so that it watches the console from the start, and it
    // reads ended through a reference so that it sees the flag once QEMU exits.
    std::thread monitor(DriveMonitor, std::cref(boot), dir / "console.txt", dir / "monitor", std::cref(ended));
    // This blocks until QEMU powers off or the timeout kills it.
    run.finished = Succeeds(command);
    // Ended is set before the join; otherwise a thread still waiting for trigger text would poll
    // forever.
    ended = true;
    monitor.join();
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Carriage returns are dropped so that reports and errors compare as plain "\n" lines; QEMU's
    // own output follows the guest's console.
    for (char c : FileText(dir / "console.txt") + FileText(dir / "qemu.txt"))
        if (c != '\r')
            run.console += c;
    ReadReports(run);
    return run;
}
