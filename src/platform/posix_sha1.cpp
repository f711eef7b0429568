#include "sha1_digest.h"

#include <nettle/sha1.h>

bool ComputeSha1(const unsigned char* data, size_t size, unsigned char digest[kSha1Bytes])
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, size, data);
    sha1_digest(&context, kSha1Bytes, digest);
    return true;
}
