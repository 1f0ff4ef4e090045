/*
 * Draws 16 bytes from OpenSSL's generator and spells them in hexadecimal, throwing when the
 * generator fails.
 */
#include "platform/random_token.h"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace kalvento::platform {

std::string random_token() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random source for token");
  std::string token;
  // Padding to two digits keeps the length fixed: 10 becomes "0a".
  for (unsigned char byte : bytes) token += fmt::format("{:02x}", byte);
  return token;
}

}  // namespace kalvento::platform
