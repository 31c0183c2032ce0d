#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace thlm {

// Limits on an openMotor document: its length and how deeply its blocks and brackets may nest, so
// that a crafted file cannot exhaust memory or the stack.
inline constexpr int kRicMaxChars = 4 * 1024 * 1024;
inline constexpr int kRicMaxDepth = 100;

// One prepared line of a .ric document.
struct RicYamlLine {
    int indent = 0;  // leading U+0020 characters
    QString text;    // the rest, trimmed
    int lineNumber = 0;
};

// The state of one parse.
struct RicYamlParser {
    std::vector<RicYamlLine> lines;
    size_t next = 0;
    QString error;  // the first error only
    int depth = 0;  // nested block and bracket steps now open
};

// Parses the YAML subset that openMotor .ric files use into a tree of QVariantMap, QVariantList,
// QString scalars and null. On failure the value is null and error holds one message naming the
// line where it can (no final period); on success error is empty.
QVariant parseRicYaml(const QString& text, QString& error);

}  // namespace thlm
