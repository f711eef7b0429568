#include "md5_digest.h"
#include "sha1_digest.h"

#include "windows_api.h"
#include "windows_run_time_functions.h"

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

bool FindCryptoApi(CryptoApi& api)
{
    const HMODULE library = LoadLibraryA("ADVAPI32.DLL");
    return library != nullptr && FindFunction(library, "CryptAcquireContextA", api.acquireContext)
        && FindFunction(library, "CryptCreateHash", api.createHash)
        && FindFunction(library, "CryptHashData", api.hashData)
        && FindFunction(library, "CryptGetHashParam", api.getHashParam)
        && FindFunction(library, "CryptDestroyHash", api.destroyHash)
        && FindFunction(library, "CryptReleaseContext", api.releaseContext);
}

// A hash of the algorithm, open from its making to its end: the bytes come
// in pieces. hashing stays true while every piece so far went into it.
struct CryptoHash {
    CryptoApi api;
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    bool hashing = false;

    explicit CryptoHash(ALG_ID algorithm)
    {
        hashing = FindCryptoApi(api)
            && api.acquireContext(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)
            && api.createHash(provider, algorithm, 0, 0, &hash);
    }
    ~CryptoHash()
    {
        if (hash != 0)
            api.destroyHash(hash);
        if (provider != 0)
            api.releaseContext(provider, 0);
    }
    CryptoHash(const CryptoHash&) = delete;
    CryptoHash& operator=(const CryptoHash&) = delete;

    void Add(const unsigned char* data, size_t size)
    {
        hashing = hashing && api.hashData(hash, data, static_cast<DWORD>(size), 0);
    }
    bool Finish(unsigned char* digest, DWORD bytes)
    {
        DWORD length = bytes;
        return hashing && api.getHashParam(hash, HP_HASHVAL, digest, &length, 0) && length == bytes;
    }
};

}  // namespace

struct Sha1Digest::State : CryptoHash {
    State() : CryptoHash(CALG_SHA1) {}
};

Sha1Digest::Sha1Digest() : state_(new State) {}

Sha1Digest::~Sha1Digest() = default;

void Sha1Digest::Add(const unsigned char* data, size_t size) { state_->Add(data, size); }

bool Sha1Digest::Finish(unsigned char digest[kSha1Bytes]) { return state_->Finish(digest, kSha1Bytes); }

bool ComputeMd5(const unsigned char* data, size_t size, unsigned char digest[kMd5Bytes])
{
    CryptoHash md5(CALG_MD5);
    md5.Add(data, size);
    return md5.Finish(digest, kMd5Bytes);
}
