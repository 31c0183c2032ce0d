#include "export/reports/report_document.h"

#include "platform/atomic_file.h"
#include "ui/font_fallbacks.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <new>

namespace thlm {

ReportDocument::ReportDocument() = default;
ReportDocument::~ReportDocument()
{
    // A report left by an exception (memory that ran out mid-page) still has its painter on the
    // writer. Ending the painter writes the rest of the PDF, which can fail the same way (Qt throws
    // nothing else, and starts no thread for it), and a failure thrown out of a destructor ends the
    // process. The scratch file is never put in place either way, so the earlier report stays.
    if (!painter || !painter->isActive())
        return;
    try {
        painter->end();
    } catch (const std::bad_alloc&) {
        // Half-ended, the painter and its writer can be neither ended nor destroyed safely: they are
        // let go, and the failure goes on to the report's caller.
        (void)painter.release();
        (void)writer.release();
    }
}

QString reportGenerationTimeText()
{
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dd MMM yyyy  hh:mm"));
}

bool openReportDocument(ReportDocument& document, const QString& path, QString& error)
{
    installFontFallbacks();
    document.path = path;
    document.file = std::make_unique<AtomicFileWriter>(path);
    QString openError;
    if (path.isEmpty() || !document.file->open(openError)) {
        const QString reason = path.isEmpty() ? QString() : document.file->failureReason();
        document.file.reset();
        error = reportStartFailedText(reason);
        return false;
    }
    document.writer = std::make_unique<QPdfWriter>(&document.file->device());
    document.writer->setPageSize(QPageSize(QPageSize::A4));
    document.writer->setResolution(144);
    document.painter = std::make_unique<QPainter>();
    if (!document.painter->begin(document.writer.get())) {
        document.painter.reset();
        document.writer.reset();
        document.file.reset();
        error = reportStartFailedText(QString());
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
    document.writer.reset();
    // Only a document the painter finished, whose every byte the disk took and which ends as a PDF
    // ends, is put in place; otherwise the earlier file stays. The ending is read before the
    // rename: checked after it, a torn file would already stand where the earlier one was.
    QString writeError;
    const bool committed = ended && document.file &&
                           document.file->commit(writeError, [](const QByteArray& tail) {
                               return reportPdfTailComplete(tail) ? QString()
                                                                  : QStringLiteral("the PDF has no end-of-file marker");
                           });
    const QString reason = document.file && !writeError.isEmpty() ? document.file->failureReason() : QString();
    document.file.reset();
    if (committed)
        return true;
    error = QStringLiteral("The PDF could not be written completely to %1.").arg(document.path);
    if (!reason.isEmpty())
        error += QLatin1Char(' ') + reason.left(1).toUpper() + reason.mid(1) + QLatin1Char('.');
    return false;
}

bool reportPdfTailComplete(const QByteArray& tail)
{
    return tail.trimmed().endsWith("%%EOF");
}

QString reportStartFailedText(const QString& reason)
{
    QString text = QString::fromUtf8(kReportStartFailedText);
    if (!reason.isEmpty())
        text += QStringLiteral(" The system's reason: %1.").arg(reason);
    return text;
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
