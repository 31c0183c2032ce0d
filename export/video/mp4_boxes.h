#pragma once

// ISO base media file format box headers, read from bytes with every size checked in unsigned
// 64-bit arithmetic so that no claimed size can wrap an offset.

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace thlm {

struct Mp4Box {
    QByteArray type;              // four characters
    std::uint64_t payloadStart = 0;
    std::uint64_t end = 0;        // one past the last byte of the box
};

// The box whose header starts `header` (8 to 16 bytes read at `offset`), in a container that ends
// at `containerEnd`. Empty when the header is malformed or the box runs past the container.
std::optional<Mp4Box> decodeMp4BoxHeader(const char* header, std::uint64_t headerBytes, std::uint64_t offset,
                                         std::uint64_t containerEnd);

// The boxes that follow each other from `begin` to `end` of `data`; the list stops at the first
// malformed box or one that runs past `end`.
std::vector<Mp4Box> listMp4Boxes(const QByteArray& data, std::uint64_t begin, std::uint64_t end);

// The first box of the type in the list, if any.
const Mp4Box* findMp4Box(const std::vector<Mp4Box>& boxes, const char* type);

// Big-endian fields at a payload offset; empty when the field does not lie inside the box.
std::optional<std::uint32_t> mp4U32(const QByteArray& data, const Mp4Box& box, std::uint64_t at);
std::optional<std::uint64_t> mp4U64(const QByteArray& data, const Mp4Box& box, std::uint64_t at);
std::optional<std::uint16_t> mp4U16(const QByteArray& data, const Mp4Box& box, std::uint64_t at);

inline std::uint64_t mp4PayloadSize(const Mp4Box& box) { return box.end - box.payloadStart; }

} // namespace thlm
