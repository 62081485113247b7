// Little-endian 16- and 32-bit numbers in byte buffers: the byte order of the
// record manager's positions, of the record files' binary fields and of the
// work files' pointers and lengths. One place for the shifts, so that every
// reader and writer agrees on the order.
#ifndef QAV_PLATFORM_BYTES_H_
#define QAV_PLATFORM_BYTES_H_

#include <cstdint>
#include <string>

namespace qav {

// The number in the 2 (4) bytes at `bytes`, lowest byte first. The caller
// guarantees that the bytes are there.
inline uint16_t ReadLittleEndian16(const void* bytes) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

inline uint32_t ReadLittleEndian32(const void* bytes) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// Writes the number into the 2 (4) bytes at `bytes`, lowest byte first.
inline void WriteLittleEndian16(uint16_t value, void* bytes) {
  auto* b = static_cast<unsigned char*>(bytes);
  b[0] = static_cast<unsigned char>(value & 0xFF);
  b[1] = static_cast<unsigned char>(value >> 8);
}

inline void WriteLittleEndian32(uint32_t value, void* bytes) {
  auto* b = static_cast<unsigned char*>(bytes);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

// Appends the number's 2 (4) bytes to `out`, lowest byte first.
inline void AppendLittleEndian16(uint16_t value, std::string* out) {
  char b[2];
  WriteLittleEndian16(value, b);
  out->append(b, 2);
}

inline void AppendLittleEndian32(uint32_t value, std::string* out) {
  char b[4];
  WriteLittleEndian32(value, b);
  out->append(b, 4);
}

}  // namespace qav

#endif  // QAV_PLATFORM_BYTES_H_
