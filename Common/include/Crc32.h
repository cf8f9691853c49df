#pragma once
// CRC-32 of ISO-HDLC / zlib (reflected polynomial 0xEDB88320).

// Standard CRC-32: starts at 0xFFFFFFFF and inverts the result; 0 for len 0.
unsigned int crc32_standard(unsigned char* data, unsigned int len);

// One table step per byte from the given start value, with no inversion at either end;
// lets a caller chain several runs of bytes (and returns crc itself for len 0).
unsigned int crc32_custom(unsigned int crc, unsigned char* data, unsigned int len);

// Recomputes the lookup table. The table is valid from program start, so calling this is
// never needed; it is kept for callers that expect to initialise it.
void init_crc_table();
