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

// The digest of the algorithm, of that many bytes.
bool ComputeDigest(ALG_ID algorithm, const unsigned char* data, size_t size, unsigned char* digest, DWORD bytes)
{
    CryptoApi api;
    HCRYPTPROV provider;
    if (!FindCryptoApi(api) || !api.acquireContext(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        return false;
    HCRYPTHASH hash = 0;
    DWORD length = bytes;
    const bool hashed = api.createHash(provider, algorithm, 0, 0, &hash)
        && api.hashData(hash, data, static_cast<DWORD>(size), 0)
        && api.getHashParam(hash, HP_HASHVAL, digest, &length, 0) && length == bytes;
    if (hash != 0)
        api.destroyHash(hash);
    api.releaseContext(provider, 0);
    return hashed;
}

}  // namespace

bool ComputeSha1(const unsigned char* data, size_t size, unsigned char digest[kSha1Bytes])
{
    return ComputeDigest(CALG_SHA1, data, size, digest, kSha1Bytes);
}

bool ComputeMd5(const unsigned char* data, size_t size, unsigned char digest[kMd5Bytes])
{
    return ComputeDigest(CALG_MD5, data, size, digest, kMd5Bytes);
}
