/*
 * Checks a finished MP4 from its box structure and movie index alone. inspectMp4 first walks the
 * top-level boxes in the file, keeping the index bytes and the media-data ranges, then reads
 * duration, picture size and sample count from the index in memory. Both steps fill one
 * Mp4Inspection. The walk must come first, because the video's first chunk is checked against the
 * ranges it collected.
 */
#include "export/video/mp4_inspection.h"

#include "export/video/mp4_boxes.h"

#include <QFile>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace thlm {

namespace {

// No index this app writes comes near this; a larger one is not read into memory.
constexpr std::uint64_t kMaxIndexBytes = 64ull * 1024 * 1024;

// Two offset systems meet here: boxes found inside the index count from the start of its payload,
// while the media-data ranges count from the start of the file.
struct TopLevel {
    QByteArray index;                                            // the moov payload
    bool indexRead = false;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> mediaData;  // payload start, box end
};

bool isType(const Mp4Box& box, const char* type)
{
    return box.type == QByteArray(type, 4);
}

// Walks the file's top-level boxes. Returns false with the error set when the walk must stop the
// whole inspection.
bool walkTopLevel(QFile& file, TopLevel& top, Mp4Inspection& inspection)
{
    const std::uint64_t fileSize = std::uint64_t(file.size());
    std::uint64_t offset = 0;
    bool mediaDataSeen = false;
    while (offset <= fileSize && fileSize - offset >= 8) {
        if (!file.seek(qint64(offset)))
            break;
        char header[16];
        const qint64 got = file.read(header, sizeof header);
        if (got < 8)
            break;
        // Near the end of the file fewer than 16 bytes may have been read, so the count goes along
        // and a 64-bit size is refused when its bytes are absent.
        const std::optional<Mp4Box> box = decodeMp4BoxHeader(header, std::uint64_t(got), offset, fileSize);
        if (!box)
            break;
        // Only the first index is read; a later one is stepped over like an unknown box.
        if (isType(*box, "moov") && !top.indexRead) {
            const std::uint64_t payload = mp4PayloadSize(*box);
            // Tested before the read, because the claimed size decides how much memory is taken.
            if (payload > kMaxIndexBytes) {
                inspection.error = QStringLiteral("the movie index is larger than any this app writes");
                return false;
            }
            if (!file.seek(qint64(box->payloadStart)))
                break;
            top.index = file.read(qint64(payload));
            if (std::uint64_t(top.index.size()) != payload) {
                // A short read leaves indexRead false, so inspectMp4 reports a missing index
                // instead of parsing half of one.
                top.index.clear();
                break;
            }
            top.indexRead = true;
            inspection.indexAtFront = !mediaDataSeen;
        } else if (isType(*box, "mdat")) {
            mediaDataSeen = true;
            top.mediaData.emplace_back(box->payloadStart, box->end);
        }
        offset = box->end;
    }
    // Each early break leaves the offset short of the file size, as do 1 to 7 stray bytes at the
    // end, so this turns false without being an error here.
    inspection.boxesEndToEnd = offset == fileSize;
    return true;
}

std::vector<Mp4Box> childrenOf(const QByteArray& index, const Mp4Box& parent)
{
    return listMp4Boxes(index, parent.payloadStart, parent.end);
}

void readMovieDuration(const QByteArray& index, const Mp4Box& header, Mp4Inspection& inspection)
{
    // 32 bytes cover both layouts: version 1 has its 8-byte duration at 24, version 0 its 4-byte
    // one at 16. This also makes reading the version byte below valid.
    if (mp4PayloadSize(header) < 32)
        return;
    const bool version1 = static_cast<unsigned char>(index.at(qsizetype(header.payloadStart))) == 1;
    const std::optional<std::uint32_t> timeScale = mp4U32(index, header, version1 ? 20 : 12);
    const std::optional<std::uint64_t> duration =
        version1 ? mp4U64(index, header, 24) : std::optional<std::uint64_t>(mp4U32(index, header, 16).value_or(0));
    // A time scale of 1000 and a duration of 5000 give 5 s. A zero time scale leaves the duration
    // at -1, which inspectMp4 reports.
    if (timeScale && *timeScale != 0 && duration)
        inspection.durationS = double(*duration) / double(*timeScale);
}

// The tables differ in entry width: stco holds 32-bit offsets, co64 64-bit ones. In both the entry
// count is at 4 and the first entry at 8, hence the minimum of 12 or 16 bytes. An empty stco falls
// through to co64.
std::optional<std::uint64_t> firstChunkOffset(const QByteArray& index, const std::vector<Mp4Box>& table)
{
    if (const Mp4Box* stco = findMp4Box(table, "stco"); stco && mp4PayloadSize(*stco) >= 12) {
        if (mp4U32(index, *stco, 4).value_or(0) != 0)
            return mp4U32(index, *stco, 8);
    }
    if (const Mp4Box* co64 = findMp4Box(table, "co64"); co64 && mp4PayloadSize(*co64) >= 16) {
        if (mp4U32(index, *co64, 4).value_or(0) != 0)
            return mp4U64(index, *co64, 8);
    }
    return std::nullopt;
}

// Takes size, sample count and first chunk from the first video track that has a sample table.
void readVideoTrack(const QByteArray& index, const std::vector<Mp4Box>& movie, const TopLevel& top,
                    Mp4Inspection& inspection)
{
    for (const Mp4Box& track : movie) {
        if (!isType(track, "trak"))
            continue;
        const std::vector<Mp4Box> trackChildren = childrenOf(index, track);
        const Mp4Box* media = findMp4Box(trackChildren, "mdia");
        if (!media)
            continue;
        const std::vector<Mp4Box> mediaChildren = childrenOf(index, *media);
        const Mp4Box* handler = findMp4Box(mediaChildren, "hdlr");
        if (!handler || mp4PayloadSize(*handler) < 12 || mp4U32(index, *handler, 8) != 0x76696465u)  // "vide"
            continue;
        if (const Mp4Box* header = findMp4Box(trackChildren, "tkhd"); header && mp4PayloadSize(*header) >= 84) {
            const std::uint64_t size = mp4PayloadSize(*header);
            // Width and height are the last 8 bytes of the header in both of its versions, so
            // counting from the end avoids a version test. Each is 16.16 fixed point and only the
            // upper half is read: 0x07800000 gives 0x0780, or 1920.
            inspection.width = mp4U16(index, *header, size - 8).value_or(0);
            inspection.height = mp4U16(index, *header, size - 4).value_or(0);
        }
        const Mp4Box* mediaInfo = findMp4Box(mediaChildren, "minf");
        if (!mediaInfo)
            continue;
        const std::vector<Mp4Box> infoChildren = childrenOf(index, *mediaInfo);
        const Mp4Box* sampleTable = findMp4Box(infoChildren, "stbl");
        if (!sampleTable)
            continue;
        const std::vector<Mp4Box> table = childrenOf(index, *sampleTable);
        // The count sits at 8, after the version word and the common sample size. Without this box
        // it stays at -1, which inspectMp4 reports.
        if (const Mp4Box* sizes = findMp4Box(table, "stsz"); sizes && mp4PayloadSize(*sizes) >= 12)
            inspection.sampleCount = mp4U32(index, *sizes, 8).value_or(0);
        if (const std::optional<std::uint64_t> chunk = firstChunkOffset(index, table)) {
            for (const auto& [start, end] : top.mediaData) {
                // Chunk offsets count from the start of the file, so they compare directly with
                // the ranges; the end is exclusive.
                if (*chunk >= start && *chunk < end)
                    inspection.firstChunkInMediaData = true;
            }
        }
        return;
    }
}

} // namespace

Mp4Inspection inspectMp4(const QString& path)
{
    Mp4Inspection inspection;
    // Only plain files: a pipe or device would block or never end.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        inspection.error = QStringLiteral("cannot open %1").arg(path);
        return inspection;
    }
    TopLevel top;
    if (!walkTopLevel(file, top, inspection))
        return inspection;
    if (!top.indexRead) {
        inspection.error = QStringLiteral("no movie index (moov)");
        return inspection;
    }
    const QByteArray& index = top.index;
    const std::vector<Mp4Box> movie = listMp4Boxes(index, 0, std::uint64_t(index.size()));
    if (const Mp4Box* header = findMp4Box(movie, "mvhd"))
        readMovieDuration(index, *header, inspection);
    readVideoTrack(index, movie, top, inspection);
    // Catches both the untouched -1 and a stored duration of 0.
    if (!(inspection.durationS > 0.0))
        inspection.error = QStringLiteral("no movie duration in the index");
    else if (inspection.sampleCount < 0)
        inspection.error = QStringLiteral("no video track in the index");
    // The placement flags do not enter into this: a file whose index comes last can still be ok,
    // so a caller that cares must read them itself.
    inspection.ok = inspection.error.isEmpty();
    return inspection;
}

} // namespace thlm
