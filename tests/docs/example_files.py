"""The files that the documented examples name, made alike for the Linux and
the Windows runners: a disk of a boot sector and sectors that tell apart,
and a hash list that names an image."""
import hashlib
import zlib


def disk(boot_sector, sectors):
    return boot_sector + bytes(range(256)) * 2 * (sectors - 1)


def datafile_naming(name, image):
    return ('<datafile><header><name>MSX2 - Games - [DSK]</name><category>TOSEC</category>'
            '<version>2025-01-15</version></header><game name="%s"><rom name="%s" size="%d" crc="%08x" sha1="%s"/>'
            '</game></datafile>\n' % (name, name, len(image), zlib.crc32(image), hashlib.sha1(image).hexdigest())).encode()


def hash_lists(image):
    """The hash lists of the examples with /Idats: one that names game.dsk,
    beside a file that is no list."""
    return {"dats/msx2.dat": datafile_naming("game.dsk", image), "dats/readme.txt": b"The lists.\n"}
