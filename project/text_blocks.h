#pragma once

// The text of a long table made in blocks of rows on several threads and handed on in row order,
// so that a file of millions of rows is the same byte for byte as one written row by row, while
// the writing of one block overlaps the making of the next ones.

#include <QByteArray>

#include <functional>

namespace thlm {

// Appends the text of rows [first, last) to `block` (which arrives empty).
using TextBlockMaker = std::function<void(QByteArray& block, qsizetype first, qsizetype last)>;
// Takes one block of text; false stops the making and writing (the write failed).
using TextBlockSink = std::function<bool(const QByteArray& block)>;

// Makes the text of `rows` rows in blocks of `rowsPerBlock` and hands the blocks to `sink` in
// order, on the calling thread. The blocks are made on up to `threads` threads (the hardware
// threads when below 1), at most a few blocks ahead of the sink; without threads to be had they
// are made on the calling thread. Returns false when the sink refused a block.
bool makeTextInBlocks(qsizetype rows, qsizetype rowsPerBlock, const TextBlockMaker& make, const TextBlockSink& sink,
                      int threads = 0);

}  // namespace thlm
