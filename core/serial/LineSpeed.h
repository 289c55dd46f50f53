#pragma once
#include <cstdint>

// The speed of the generator's line: 19200 baud, a start bit, 8 data bits and a stop bit, so
// 10 bits a byte. The byte time is rounded up to the nanosecond, as the link paces its writes,
// so that the schedule never runs ahead of the line.
namespace line {

constexpr std::int64_t kBaud = 19200;
constexpr std::int64_t kBitsPerByte = 10;
constexpr std::int64_t kByteNs = (kBitsPerByte * 1000000000 + kBaud - 1) / kBaud;  // 520834

// How far ahead of the line the link writes: the driver holds the bytes until the line has
// carried those before them, so the writer's late wake-ups (up to this) leave no gap on the
// line. Stop drops what a counting driver holds; Pause, Hold and Skip come behind it.
constexpr std::int64_t kWriteAheadNs = 20000000;
constexpr std::int64_t kWriteAheadBytes = kWriteAheadNs / kByteNs;

}  // namespace line
