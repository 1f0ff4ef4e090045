/*
 * Hashes with OpenSSL's EVP interface, reusing one algorithm object for the process and one digest
 * context per thread, then writes the digest as hexadecimal.
 */
#include "core/shared/hashing.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace kalvento::core::shared {
namespace {

// Fetched once: the implicit fetch behind EVP_sha256() costs more than hashing a short text,
// and an import hashes several texts per record.
const EVP_MD* sha256_algorithm() {
  // Initialisation of a function-local static is thread-safe and runs once; a fetch that returns
  // null is kept too, so every later hash throws.
  static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> algorithm(
      EVP_MD_fetch(nullptr, "SHA256", nullptr), &EVP_MD_free);
  return algorithm.get();
}

// A context holds the state of a running digest, so threads must not share one.
EVP_MD_CTX* thread_context() {
  thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(
      EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  return context.get();
}

}  // namespace

std::string sha256_hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_length = 0;
  EVP_MD_CTX* context = thread_context();
  const EVP_MD* algorithm = sha256_algorithm();
  // The init call starts the context afresh, so nothing of an earlier digest carries over.
  if (context == nullptr || algorithm == nullptr ||
      EVP_DigestInit_ex(context, algorithm, nullptr) != 1 ||
      EVP_DigestUpdate(context, data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(context, digest, &digest_length) != 1) {
    throw std::runtime_error("SHA-256 digest failed");
  }
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest_length);
  for (unsigned int i = 0; i < digest_length; ++i) {
    // High half first: byte 0xa7 gives "a", then "7".
    hex.push_back(kHexDigits[digest[i] >> 4]);
    hex.push_back(kHexDigits[digest[i] & 0x0f]);
  }
  return hex;
}

}  // namespace kalvento::core::shared
