/*
 * Splits bytes into MP4 boxes and reads big-endian numbers out of their payloads. A header is
 * decoded against the end of its container, so a listed box always lies inside it, and the field
 * readers check each offset again before touching the data. Malformed input ends in an empty
 * optional, a null pointer or a shorter list.
 */
#include "export/video/mp4_boxes.h"

#include <algorithm>
#include <cstring>

namespace thlm {

namespace {

std::uint64_t bigEndian(const char* bytes, int count)
{
    std::uint64_t value = 0;
    // The unsigned cast matters: a byte of 0xFF in a signed char would otherwise spread ones over
    // the higher bits.
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// `count` bytes at payload offset `at` of the box, when they lie inside both the box and the data.
const char* fieldBytes(const QByteArray& data, const Mp4Box& box, std::uint64_t at, std::uint64_t count)
{
    const std::uint64_t size = mp4PayloadSize(box);
    // Compares with the room left instead of adding, since at + count could wrap. The first test
    // keeps size - at from going below zero.
    if (at > size || count > size - at)
        return nullptr;
    const std::uint64_t start = box.payloadStart + at;
    if (start > std::uint64_t(data.size()) || count > std::uint64_t(data.size()) - start)
        return nullptr;
    return data.constData() + start;
}

} // namespace

std::optional<Mp4Box> decodeMp4BoxHeader(const char* header, std::uint64_t headerBytes, std::uint64_t offset,
                                         std::uint64_t containerEnd)
{
    if (headerBytes < 8 || offset > containerEnd)
        return std::nullopt;
    const std::uint64_t room = containerEnd - offset;
    const std::uint64_t size32 = bigEndian(header, 4);
    std::uint64_t size = 0;
    std::uint64_t headerSize = 8;
    // A 32-bit size of 1 means the real size follows in 8 more bytes; 0 means the box reaches to
    // the end of its container.
    if (size32 == 1) {
        if (headerBytes < 16)
            return std::nullopt;
        size = bigEndian(header + 8, 8);
        headerSize = 16;
        if (size < 16)
            return std::nullopt;
    } else {
        size = size32 == 0 ? room : size32;
        // The size counts the header too, so a smaller one would put the end before the payload
        // and make mp4PayloadSize wrap.
        if (size < 8)
            return std::nullopt;
    }
    if (size > room)
        return std::nullopt;
    Mp4Box box;
    box.type = QByteArray(header + 4, 4);
    // A plain header at offset 100 with size 20 gives a payload from 108 to 120.
    box.payloadStart = offset + headerSize;
    box.end = offset + size;
    return box;
}

std::vector<Mp4Box> listMp4Boxes(const QByteArray& data, std::uint64_t begin, std::uint64_t end)
{
    std::vector<Mp4Box> boxes;
    const std::uint64_t available = std::uint64_t(data.size());
    // Headers are read straight from the data, so the range must not reach past it.
    if (end > available)
        end = available;
    std::uint64_t offset = begin;
    while (offset <= end && end - offset >= 8) {
        const std::uint64_t headerBytes = std::min<std::uint64_t>(16, end - offset);
        const std::optional<Mp4Box> box = decodeMp4BoxHeader(data.constData() + offset, headerBytes, offset, end);
        if (!box)
            break;
        boxes.push_back(*box);
        // Each accepted box is at least 8 bytes long, so the offset always advances and the loop
        // ends.
        offset = box->end;
    }
    return boxes;
}

// The result points into the list, so it holds only while that list lives unchanged.
const Mp4Box* findMp4Box(const std::vector<Mp4Box>& boxes, const char* type)
{
    for (const Mp4Box& box : boxes) {
        if (box.type.size() == 4 && std::memcmp(box.type.constData(), type, 4) == 0)
            return &box;
    }
    return nullptr;
}

std::optional<std::uint32_t> mp4U32(const QByteArray& data, const Mp4Box& box, std::uint64_t at)
{
    const char* bytes = fieldBytes(data, box, at, 4);
    if (!bytes)
        return std::nullopt;
    return static_cast<std::uint32_t>(bigEndian(bytes, 4));
}

std::optional<std::uint64_t> mp4U64(const QByteArray& data, const Mp4Box& box, std::uint64_t at)
{
    const char* bytes = fieldBytes(data, box, at, 8);
    if (!bytes)
        return std::nullopt;
    return bigEndian(bytes, 8);
}

std::optional<std::uint16_t> mp4U16(const QByteArray& data, const Mp4Box& box, std::uint64_t at)
{
    const char* bytes = fieldBytes(data, box, at, 2);
    if (!bytes)
        return std::nullopt;
    return static_cast<std::uint16_t>(bigEndian(bytes, 2));
}

} // namespace thlm
