// SHA-1, from the system's own library where it has one: CryptoAPI on
// Windows, loaded at run time since the first Windows 95 lacks it; nettle,
// linked in, on Linux. The bytes come in pieces, as they are written, so
// that no whole image is held for its digest.
#pragma once

#include <cstddef>
#include <memory>

constexpr size_t kSha1Bytes = 20;

class Sha1Digest {
public:
    Sha1Digest();
    ~Sha1Digest();
    Sha1Digest(const Sha1Digest&) = delete;
    Sha1Digest& operator=(const Sha1Digest&) = delete;

    void Add(const unsigned char* data, size_t size);
    // Returns false where the system offers no SHA-1.
    bool Finish(unsigned char digest[kSha1Bytes]);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The digest of bytes all at hand; false where the system offers no SHA-1.
inline bool ComputeSha1(const unsigned char* data, size_t size, unsigned char digest[kSha1Bytes])
{
    Sha1Digest sha1;
    sha1.Add(data, size);
    return sha1.Finish(digest);
}
