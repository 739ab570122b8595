// CRC-32 (reflected 0xEDB88320, as zlib) and CRC-16/ARC (reflected 0xA001).
#pragma once

#include <cstddef>
#include <cstdint>

// Runs the table update from `crc` and returns the complement of the result: started with
// 0xFFFFFFFF on a whole block it gives the standard CRC-32.
uint32_t CommonCRC32Update(const unsigned char* data, size_t length, uint32_t crc);
// Updates the low 16 bits; the upper 16 pass through; no final complement.
uint32_t CommonCRC16Update(const unsigned char* data, size_t length, uint32_t crc);
