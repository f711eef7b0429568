#include "sha1_digest.h"

#include "windows_api.h"

#include <wincrypt.h>

namespace {

// CryptoAPI came to the 95 family with later releases of the system: its
// functions are looked up, not imported, so that the program still loads
// where ADVAPI32 lacks them.
struct CryptoApi {
    decltype(&CryptAcquireContextA) acquireContext;
    decltype(&CryptCreateHash) createHash;
    decltype(&CryptHashData) hashData;
    decltype(&CryptGetHashParam) getHashParam;
    decltype(&CryptDestroyHash) destroyHash;
    decltype(&CryptReleaseContext) releaseContext;
};

template <typename Function>
bool Find(HMODULE library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return function != nullptr;
}

bool FindCryptoApi(CryptoApi& api)
{
    const HMODULE library = LoadLibraryA("ADVAPI32.DLL");
    return library != nullptr && Find(library, "CryptAcquireContextA", api.acquireContext)
        && Find(library, "CryptCreateHash", api.createHash) && Find(library, "CryptHashData", api.hashData)
        && Find(library, "CryptGetHashParam", api.getHashParam) && Find(library, "CryptDestroyHash", api.destroyHash)
        && Find(library, "CryptReleaseContext", api.releaseContext);
}

}  // namespace

struct Sha1Digest::State {
    CryptoApi api;
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    bool hashing = false;  // every piece so far went into the hash
};

Sha1Digest::Sha1Digest() : state_(new State)
{
    State& state = *state_;
    state.hashing = FindCryptoApi(state.api)
        && state.api.acquireContext(&state.provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)
        && state.api.createHash(state.provider, CALG_SHA1, 0, 0, &state.hash);
}

Sha1Digest::~Sha1Digest()
{
    if (state_->hash != 0)
        state_->api.destroyHash(state_->hash);
    if (state_->provider != 0)
        state_->api.releaseContext(state_->provider, 0);
}

void Sha1Digest::Add(const unsigned char* data, size_t size)
{
    state_->hashing = state_->hashing && state_->api.hashData(state_->hash, data, static_cast<DWORD>(size), 0);
}

bool Sha1Digest::Finish(unsigned char digest[kSha1Bytes])
{
    DWORD length = kSha1Bytes;
    return state_->hashing && state_->api.getHashParam(state_->hash, HP_HASHVAL, digest, &length, 0)
        && length == kSha1Bytes;
}
