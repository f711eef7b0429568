/*
 * Computes the MD5 digest of one buffer in a single nettle pass, and always reports success.
 */
#include "md5_digest.h"

#include <nettle/md5.h>

bool ComputeMd5(const unsigned char* data, size_t size, unsigned char digest[kMd5Bytes])
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, size, data);
    md5_digest(&context, kMd5Bytes, digest);
    return true;
}
