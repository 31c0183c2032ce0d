#include "export/reports/report_document.h"

#include "ui/font_fallbacks.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace thlm {

namespace {

// Only a regular file the report wrote is removed; a device or a link is left alone.
void removePartialFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() && !info.isSymLink())
        QFile::remove(path);
}

}  // namespace

ReportDocument::ReportDocument() = default;
ReportDocument::~ReportDocument() = default;

QString reportGenerationTimeText()
{
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dd MMM yyyy  hh:mm"));
}

bool openReportDocument(ReportDocument& document, const QString& path, QString& error)
{
    installFontFallbacks();
    const bool existedBefore = QFileInfo::exists(path);
    document.path = path;
    document.writer = std::make_unique<QPdfWriter>(path);
    document.writer->setPageSize(QPageSize(QPageSize::A4));
    document.writer->setResolution(144);
    document.painter = std::make_unique<QPainter>();
    if (path.isEmpty() || QFileInfo(path).isDir() || !document.painter->begin(document.writer.get())) {
        document.painter.reset();
        document.writer.reset();
        if (!existedBefore)
            removePartialFile(path);
        error = QString::fromUtf8(kReportStartFailedText);
        return false;
    }
    document.painter->setRenderHint(QPainter::Antialiasing, true);
    document.painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    document.page = ReportPageContext{};
    document.page.painter = document.painter.get();
    document.page.writer = document.writer.get();
    document.page.pageHeight = document.writer->height();
    document.page.generatedAt = reportGenerationTimeText();
    document.page.y = kReportTopY;
    document.page.pageNumber = 1;
    return true;
}

bool closeReportDocument(ReportDocument& document, QString& error)
{
    bool ended = false;
    if (document.painter && document.painter->isActive()) {
        drawReportFooter(document.page);
        ended = document.painter->end();
    }
    document.painter.reset();
    document.writer.reset();  // closes the file
    if (ended && reportPdfFileComplete(document.path))
        return true;
    removePartialFile(document.path);
    error = QStringLiteral("The PDF could not be written completely to %1.").arg(document.path);
    return false;
}

bool reportPdfFileComplete(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size <= 0)
        return false;
    file.seek(std::max<qint64>(0, size - 64));
    return file.read(64).trimmed().endsWith("%%EOF");
}

}  // namespace thlm
