#pragma once

// The PDF document of one report: the writer on the destination path, the painter active on it and
// the page cursor. A report opens it, draws from y = 60 on page 1, and closes it; nothing outlives
// the report call.

#include "export/reports/report_page_kit.h"

#include <QString>

#include <memory>

class QPainter;
class QPdfWriter;

namespace thlm {

class AtomicFileWriter;

struct ReportDocument {
    ReportDocument();
    ~ReportDocument();
    ReportDocument(const ReportDocument&) = delete;
    ReportDocument& operator=(const ReportDocument&) = delete;

    QString path;
    // The PDF is written beside the target and put in place only when whole: a failed or
    // interrupted report keeps the earlier one. Declared first, so it outlives the writer.
    std::unique_ptr<AtomicFileWriter> file;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    ReportPageContext page;
};

inline constexpr char kReportStartFailedText[] =
    "Unable to start PDF export. Check the destination path and permissions.";

// The start-failure text, followed by the system's reason when it is known ("The system's reason:
// Permission denied.").
QString reportStartFailedText(const QString& reason);

// A4 at 144 dpi with the writer's default margins, antialiased, generation time now. False with
// the start-failure text, and the path untouched, when the file or the painter cannot start.
bool openReportDocument(ReportDocument& document, const QString& path, QString& error);

// Draws the footer of the last page, ends the painter and puts the file in place. When it did not
// come out whole (the painter could not finish, a write failed or was taken in part, or the file
// lacks its end-of-file marker) the call returns false with "The PDF could not be written
// completely to %1." (and the system's reason where there is one) and the earlier file at the path
// is kept: nothing is renamed over it.
bool closeReportDocument(ReportDocument& document, QString& error);

// Whether the file at path is a non-empty PDF that ends with its "%%EOF" marker.
bool reportPdfFileComplete(const QString& path);
// The same for the last bytes of a PDF being written.
bool reportPdfTailComplete(const QByteArray& tail);

// "dd MMM yyyy  hh:mm" in English, the generation time of every report.
QString reportGenerationTimeText();

}  // namespace thlm
