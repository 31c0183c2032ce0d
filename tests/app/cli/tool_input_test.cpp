// The JSON tools read their input to its end however it arrives, and refuse only what runs past
// the cap.
#include "app/cli/json_tool_support.h"

#include <gtest/gtest.h>

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

// A pipe as the reader sees it: sequential, and each read hands over at most one small piece.
class PiecewiseDevice : public QIODevice {
public:
    PiecewiseDevice(qint64 size, qint64 piece) : size_(size), piece_(piece) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min({maxSize, piece_, size_ - sent_});
        std::memset(data, 'x', size_t(n));
        sent_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 size_;
    qint64 piece_;
    qint64 sent_ = 0;
};

constexpr qint64 kCap = 64LL * 1024 * 1024;

}  // namespace

TEST(ToolInput, ReadsEveryPieceUpToTheCap)
{
    struct Case {
        const char* name;
        qint64 size;
        qint64 piece;
        bool oversized;
    };
    const Case cases[] = {
        {"empty", 0, 4096, false},
        {"one pipe buffer and a bit", 65536 + 1, 4096, false},
        {"340 kB in 4 kB pieces", 340 * 1024, 4096, false},
        {"exactly the cap", kCap, 1 << 22, false},
        {"one byte over the cap", kCap + 1, 1 << 22, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PiecewiseDevice device(c.size, c.piece);
        const thlm::ToolInput input = thlm::readToolInput(device);
        EXPECT_EQ(input.oversized, c.oversized);
        EXPECT_EQ(input.bytes.size(), c.oversized ? 0 : c.size);
    }
}
