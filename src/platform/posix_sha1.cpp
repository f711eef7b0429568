/*
 * Wraps a nettle SHA-1 context for hashing in pieces: Add may be called any number of times, then
 * Finish writes the digest and always returns true.
 */
#include "sha1_digest.h"

#include <nettle/sha1.h>

struct Sha1Digest::State {
    sha1_ctx context;
};

Sha1Digest::Sha1Digest() : state_(new State) { sha1_init(&state_->context); }

Sha1Digest::~Sha1Digest() = default;

void Sha1Digest::Add(const unsigned char* data, size_t size) { sha1_update(&state_->context, size, data); }

bool Sha1Digest::Finish(unsigned char digest[kSha1Bytes])
{
    sha1_digest(&state_->context, kSha1Bytes, digest);
    return true;
}
